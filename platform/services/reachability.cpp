/*
 * Judges reachability from local state, without sending a packet. On Linux it gathers the names of
 * running interfaces, then looks for a default route on one of them; elsewhere it answers true.
 * The forced-offline flag is tested first in both builds.
 */
#include "platform/services/reachability.h"

#if defined(__linux__)
#include <ifaddrs.h>
#include <net/if.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/services/route_table.h"
#else
#include <atomic>

#include "platform/log/log.h"
#endif

namespace ll {

#if defined(__linux__)
namespace {

// The names are copied into the set, so they outlive freeifaddrs, and an interface listed once per
// address appears once. If getifaddrs fails the set is empty, which reachable() takes as offline.
std::set<std::string, std::less<>> upInterfaces() {
  std::set<std::string, std::less<>> names;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return names;
  constexpr unsigned kWanted = IFF_UP | IFF_RUNNING;
  for (const ifaddrs* a = list; a; a = a->ifa_next) {
    if (!a->ifa_name || (a->ifa_flags & IFF_LOOPBACK)) continue;
    if ((a->ifa_flags & kWanted) == kWanted) names.emplace(a->ifa_name);
  }
  ::freeifaddrs(list);
  return names;
}

std::string readAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool SystemReachability::reachable() const {
  if (forcedOffline_) return false;
  const auto up = upInterfaces();
  if (up.empty()) return false;
  return hasDefaultRouteV4(readAll("/proc/net/route"), up) ||
         hasDefaultRouteV6(readAll("/proc/net/ipv6_route"), up);
}

#else

bool SystemReachability::reachable() const {
  if (forcedOffline_) return false;
  static std::atomic<bool> warned{false};
  // exchange hands back the old value, so one caller alone logs, even when several threads ask at
  // once.
  if (!warned.exchange(true)) {
    log::warning("reachability: this system cannot be asked; treating the internet as reachable");
  }
  return true;
}

#endif

}  // namespace ll
