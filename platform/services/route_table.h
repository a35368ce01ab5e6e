#pragma once
// Reading Linux's routing tables (/proc/net/route and /proc/net/ipv6_route) for a usable default
// route. Plain text in, answer out, so the rules can be checked without the machine's network.

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace ll {

// True when the IPv4 table has a route to 00000000 with mask 00000000 that is up (RTF_UP) and
// not a reject route, on one of upInterfaces. The first line of the table is its column header.
bool hasDefaultRouteV4(std::string_view procNetRoute, const std::set<std::string, std::less<>>& upInterfaces);

// The same for the IPv6 table (no header line): destination ::/0, up, not a reject route, on
// one of upInterfaces.
bool hasDefaultRouteV6(std::string_view procNetIpv6Route,
                       const std::set<std::string, std::less<>>& upInterfaces);

}  // namespace ll
