#pragma once
// Stored settings kept as one whole text in a storage slot that replaces its value in one step
// (the browser's storage: one key holds the whole settings text). Writing the whole text at
// once is what makes a set atomic: the slot holds the old text or the new one, never half.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/settings.h"

namespace ll {

class SettingsSlot {
 public:
  virtual ~SettingsSlot() = default;
  // The stored text; nothing when the slot is empty or cannot be read (no storage at all).
  virtual std::optional<std::string> read() = 0;
  // Replaces the stored text whole; false when refused (no storage, quota full).
  virtual bool write(const std::string& text) = 0;
  // Keeps a damaged text where a person can find it; best effort.
  virtual void setAside(const std::string& text) = 0;
};

// Reads the slot once (a damaged text is set aside with one warning and the store starts empty)
// and writes the whole text on every set. Values always live in memory as well, so a slot that
// refuses writes (private browsing, a full quota) costs nothing but persistence: one warning
// when writing starts to fail, and the next set that succeeds saves everything.
class SlotSettings final : public SettingsStore {
 public:
  explicit SlotSettings(SettingsSlot& slot);

  int getInt(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) const override;
  void apply(const SettingsChange& change) override;

  // False after a write that the slot refused and until one succeeds.
  bool saved() const { return saved_; }

 private:
  SettingsSlot& slot_;
  void save();

  std::map<std::string, int, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> unreadable_;  // kept as they stood, as FileSettings does
  bool saved_ = true;
};

}  // namespace ll
