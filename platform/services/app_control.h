#pragma once
// Application services the scripts call: quit (ends the frame loop cleanly) and open an
// address in the system's browser or store. Addresses are checked before anything opens them.

#include <string>
#include <string_view>
#include <vector>

namespace ll {

// An address that may be opened: at most kMaxUrlBytes of printable ASCII (no spaces), a scheme
// from the allowed list ("http", "https", "market", "mailto"), then ':' and at least one more
// character; a mailto address is a plain local@domain, without ?query. Anything else (a local
// file, a bare word that a launcher could read as an option) is refused.
inline constexpr std::size_t kMaxUrlBytes = 2048;
bool isOpenableUrl(std::string_view url);
// isOpenableUrl, plus a log warning naming a refused address (control bytes shown escaped).
bool acceptOpenableUrl(std::string_view url);

class AppControl {
 public:
  virtual ~AppControl() = default;
  virtual void quit() = 0;
  virtual bool quitRequested() const = 0;
  // True when the address was handed to the system; false (with a log warning) otherwise.
  virtual bool openUrl(std::string_view url) = 0;
};

// The tests' fake: remembers the quit and the addresses it accepted; refuses the same
// addresses the real one refuses.
class RecordingAppControl final : public AppControl {
 public:
  void quit() override { quitRequested_ = true; }
  bool quitRequested() const override { return quitRequested_; }
  bool openUrl(std::string_view url) override;

  const std::vector<std::string>& openedUrls() const { return openedUrls_; }
  void reset();

 private:
  bool quitRequested_ = false;
  std::vector<std::string> openedUrls_;
};

}  // namespace ll
