/*
 * Searches the text of the kernel's routing tables for a default route that can carry traffic.
 * Each table is cut into lines and each line into fields, and a check specific to IPv4 or IPv6
 * then tests the fields by position. The search stops at the first match; empty text has none.
 */
#include "platform/services/route_table.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace ll {
namespace {

// Route flags as the kernel writes them (linux/route.h, linux/ipv6_route.h).
constexpr std::uint32_t kRouteUp = 0x0001;
constexpr std::uint32_t kRouteReject = 0x0200;

std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The whole text must be hex digits that fit 32 bits: "0003" gives 3, while "3x", an empty field
// or nine significant digits fail.
bool hex(std::string_view text, std::uint32_t& out) {
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, 16);
  return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

// An empty field is not zero, so a missing value cannot pass as a default destination.
bool allZero(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c != '0') return false;
  }
  return true;
}

// Flags 0003 pass, having the up bit; 0201 is up too but carries the reject bit, so it fails.
bool usable(std::string_view flagsText) {
  std::uint32_t flags = 0;
  return hex(flagsText, flags) && (flags & kRouteUp) && !(flags & kRouteReject);
}

template <class Check>
bool anyLine(std::string_view table, bool skipHeader, Check check) {
  std::size_t pos = 0;
  bool first = true;
  while (pos < table.size()) {
    std::size_t end = table.find('\n', pos);
    if (end == std::string_view::npos) end = table.size();
    const std::string_view line = table.substr(pos, end - pos);
    // After a last line without a newline this lands past the end, which ends the loop.
    pos = end + 1;
    if (first && skipHeader) {
      first = false;
      continue;
    }
    first = false;
    if (check(fields(line))) return true;
  }
  return false;
}

}  // namespace

bool hasDefaultRouteV4(std::string_view table, const std::set<std::string, std::less<>>& up) {
  // Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT
  return anyLine(table, true, [&](const std::vector<std::string_view>& f) {
    // The size test comes first because the mask is read from index 7.
    return f.size() >= 8 && up.contains(f[0]) && allZero(f[1]) && usable(f[3]) && allZero(f[7]);
  });
}

bool hasDefaultRouteV6(std::string_view table, const std::set<std::string, std::less<>>& up) {
  // destination prefix-length source prefix-length next-hop metric refcount use flags iface
  return anyLine(table, false, [&](const std::vector<std::string_view>& f) {
    return f.size() >= 10 && f[0].size() == 32 && allZero(f[0]) && allZero(f[1]) && usable(f[8]) &&
           up.contains(f[9]);
  });
}

}  // namespace ll
