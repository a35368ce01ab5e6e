#pragma once
// The browser build's reachability: the browser's own word (navigator.onLine), which it keeps
// from the device's network state without sending anything.

#include "platform/services/reachability.h"

namespace ll {

class WebReachability final : public Reachability {
 public:
  bool reachable() const override;
};

}  // namespace ll
