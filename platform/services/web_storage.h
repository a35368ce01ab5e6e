#pragma once
// The browser build's settings slot: one key of the page's local storage (window.localStorage),
// whose setItem replaces the whole value in one step. Storage that is missing or refuses access
// (private browsing, storage turned off) reads as empty and refuses writes; a full quota
// refuses the write and leaves the old value in place.

#include <string>

#include "platform/services/slot_settings.h"

namespace ll {

class WebStorageSlot final : public SettingsSlot {
 public:
  explicit WebStorageSlot(std::string key) : key_(std::move(key)) {}

  std::optional<std::string> read() override;
  bool write(const std::string& text) override;
  void setAside(const std::string& text) override;  // under "<key>.damaged"

 private:
  std::string key_;
};

}  // namespace ll
