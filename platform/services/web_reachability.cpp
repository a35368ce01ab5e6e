/*
 * Asks the browser on each call; a missing navigator or an undefined onLine counts as reachable.
 */
#include "platform/services/web_reachability.h"

#include <emscripten.h>

namespace ll {

namespace {
EM_JS(int, ll_web_online, (), { return (typeof navigator === "undefined" || navigator.onLine !== false) ? 1 : 0; });
}  // namespace

bool WebReachability::reachable() const { return ll_web_online() != 0; }

}  // namespace ll
