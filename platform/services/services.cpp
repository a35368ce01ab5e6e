/*
 * Holds the single Services object, built on the first call.
 */
#include "platform/services/services.h"

namespace ll {

Services& services() {
  static Services s;
  return s;
}

}  // namespace ll
