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

// A plain mail address: local@domain of letters, digits and . _ + - (and no ?query, which could
// ask the mail program to attach a file, set headers or fill in a body).
bool isPlainMailAddress(std::string_view a) {
  const std::size_t at = a.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= a.size() || a.find('@', at + 1) != std::string_view::npos)
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i];
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '-' || (i < at && (c == '_' || c == '+'));
    if (!plain && i != at) return false;
  }
  return true;
}

}  // namespace

bool isOpenableUrl(std::string_view url) {
  if (url.size() > kMaxUrlBytes) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Spaces, control characters and anything not ASCII: a real address writes those as %XX,
    // and raw ones (a right-to-left override, say) can make it read as another.
    if (u <= 0x20 || u >= 0x7f) return false;
  }
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon + 1 >= url.size()) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (sameScheme(scheme, "mailto")) return isPlainMailAddress(url.substr(colon + 1));
  for (std::string_view allowed : kAllowedSchemes) {
    if (sameScheme(scheme, allowed)) return true;
  }
  return false;
}

bool acceptOpenableUrl(std::string_view url) {
  if (isOpenableUrl(url)) return true;
  log::warning("refused to open the address \"" + log::printable(url, 100) + "\"");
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
