#pragma once
// The one place scripts get their platform services from. Hosts and tests fill it at start;
// the services themselves are owned by whoever filled it and must outlive their use.

#include "platform/services/advertising.h"
#include "platform/services/app_control.h"
#include "platform/services/reachability.h"
#include "platform/services/settings.h"

namespace ll {

struct Services {
  SettingsStore* settings = nullptr;
  AdService* ads = nullptr;
  AppControl* app = nullptr;
  Reachability* reachability = nullptr;
};

// Process-wide; empty until a host or a test fills it.
Services& services();

}  // namespace ll
