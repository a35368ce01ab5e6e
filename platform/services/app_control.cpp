#include "platform/services/app_control.h"

#include <array>
#include <cstdio>

#include "platform/log/log.h"

namespace ll {
namespace {

constexpr std::array<std::string_view, 4> kAllowedSchemes = {"http", "https", "market", "mailto"};

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameScheme(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != b[i]) return false;
  }
  return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;  // spaces and control characters
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
  const std::string_view scheme = url.substr(0, colon);
  for (std::string_view allowed : kAllowedSchemes) {
    if (sameScheme(scheme, allowed)) return true;
  }
  return false;
}

bool acceptOpenableUrl(std::string_view url) {
  if (isOpenableUrl(url)) return true;
  log::warning("refused to open the address \"" + log::printable(url) + "\"");
  return false;
}

bool RecordingAppControl::openUrl(std::string_view url) {
  if (!acceptOpenableUrl(url)) return false;
  openedUrls_.emplace_back(url);
  return true;
}

void RecordingAppControl::reset() {
  quitRequested_ = false;
  openedUrls_.clear();
}

}  // namespace ll
