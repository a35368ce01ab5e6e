/*
 * Tests the answer to "is there a network": a fixed one for use in tests, the system's own with
 * its offline override, and the two parsers that look for a default route. The parsers take the
 * route table as text and the set of interfaces that are up, so the cases need no real network. A
 * table counts only if some default route in it is usable and its interface is in that set.
 */
#include "platform/services/reachability.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/services/route_table.h"

namespace ll {
namespace {

using Names = std::set<std::string, std::less<>>;

TEST(ReachabilityTest, FixedReachabilityAnswersWhatItIsSet) {
  FixedReachability online;
  EXPECT_TRUE(online.reachable());
  FixedReachability net(false);
  EXPECT_FALSE(net.reachable());
  net.set(true);
  EXPECT_TRUE(net.reachable());
}

// The machine running the tests may be online or not; only the forced answer is certain.
TEST(ReachabilityTest, SystemReachabilityAnswersAndCanBeForcedOffline) {
  SystemReachability system;
  (void)system.reachable();
  system.forceOffline(true);
  EXPECT_FALSE(system.reachable());
  system.forceOffline(false);
  EXPECT_FALSE(system.forcedOffline());
}

const std::string kV4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouteTableTest, FindsAnIpv4DefaultRouteOnlyOnAnUpInterface) {
  struct Case {
    const char* what;
    std::string table;
    Names up;
    bool expected;
  };
  // Rows follow the Linux IPv4 route table, whose addresses are hex words in little-endian byte
  // order: the mask 00FFFFFF below is 255.255.255.0. A zero destination with a zero mask is the
  // default route. Flags are hex bits: 0003 is up (1) plus gateway (2), and 0201 in the reject
  // case is up plus reject (200).
  const std::string defaultViaEth0 = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
  const std::string localNet = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
  // One case puts a route-like row on the first line, where the heading belongs, and it must not
  // count. The last table has no final newline, yet its last row must be found.
  const Case cases[] = {
      {"default route on eth0", kV4Header + defaultViaEth0 + localNet, {"eth0"}, true},
      {"eth0 is down", kV4Header + defaultViaEth0 + localNet, {"wlan0"}, false},
      {"only a local network", kV4Header + localNet, {"eth0"}, false},
      {"route not up", kV4Header + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n", {"eth0"}, false},
      {"reject route", kV4Header + "eth0\t00000000\t00000000\t0201\t0\t0\t0\t00000000\t0\t0\t0\n", {"eth0"}, false},
      {"header only", kV4Header, {"eth0"}, false},
      {"header is not a route", "eth0\t00000000\t0\t0003\t0\t0\t0\t00000000\n", {"eth0"}, false},
      {"unreadable table", "", {"eth0"}, false},
      {"truncated line", kV4Header + "eth0\t00000000\t010200C0\n", {"eth0"}, false},
      {"second interface", kV4Header + localNet + "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0",
       {"eth0", "wlan0"}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(hasDefaultRouteV4(c.table, c.up), c.expected) << c.what;
}

TEST(RouteTableTest, FindsAnIpv6DefaultRouteButNotTheLoopbackRejectRoute) {
  const std::string zero = "00000000000000000000000000000000";
  const std::string viaEth0 = zero + " 00 " + zero + " 00 fd000000000000000000000000000001 00000400 00000002 "
                              "00000000 00000003     eth0\n";
  // By destination this is a default route too, zero with prefix length 00, but its flags 00200200
  // carry the reject bit 200 and lack the up bit 1.
  const std::string rejectOnLo = zero + " 00 " + zero + " 00 " + zero + " ffffffff 00000001 00000000 00200200       lo\n";
  // Prefix lengths are hex, so 40 means 64 bits: a route to one network, not a default route.
  const std::string prefix = "fd000000000000000000000000000000 40 " + zero + " 00 " + zero +
                             " 00000100 00000001 00000000 00000001     eth0\n";
  struct Case {
    const char* what;
    std::string table;
    Names up;
    bool expected;
  };
  // In the reject row lo is listed as up, so the false answer cannot be put down to its interface
  // being down.
  const Case cases[] = {
      {"default route on eth0", prefix + viaEth0 + rejectOnLo, {"eth0"}, true},
      {"eth0 is down", prefix + viaEth0 + rejectOnLo, {"wlan0"}, false},
      {"only the loopback reject route", prefix + rejectOnLo, {"eth0", "lo"}, false},
      {"only a prefix route", prefix, {"eth0"}, false},
      {"empty", "", {"eth0"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(hasDefaultRouteV6(c.table, c.up), c.expected) << c.what;
}

}  // namespace
}  // namespace ll
