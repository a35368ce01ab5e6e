/*
 * Turns the slot's text into two maps through parseSettingsText at construction, and back through
 * renderSettingsText after each accepted change. Lookups use values_ alone, so a key whose stored
 * value was unreadable reads as absent. The slot is held by reference and must outlive the store.
 */
#include "platform/services/slot_settings.h"

#include "platform/log/log.h"

namespace ll {

SlotSettings::SlotSettings(SettingsSlot& slot) : slot_(slot) {
  const std::optional<std::string> text = slot_.read();
  if (!text) return;  // first visit, or no storage
  SettingsText parsed = parseSettingsText(*text);
  if (parsed.fault.empty()) {
    values_ = std::move(parsed.values);
    unreadable_ = std::move(parsed.unreadable);
    if (!unreadable_.empty()) log::warning("settings: " + unreadableSettingsWarning(unreadable_));
    return;
  }
  slot_.setAside(*text);
  log::warning("settings: the stored settings are damaged (" + parsed.fault +
               "); set aside; starting from empty settings");
}

int SlotSettings::getInt(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? 0 : it->second;
}

bool SlotSettings::hasKey(std::string_view key) const { return values_.contains(key); }

void SlotSettings::setInt(std::string_view key, int value) {
  if (!isValidSettingsKey(key)) {
    // Same refusal as the other stores (they assert in a debug build).
    log::error("settings: refused to set the key \"" + log::printable(key, 40) +
               "\": keys are letters, digits, '_', '-' and '.' only");
    return;
  }
  values_.insert_or_assign(std::string(key), value);
  // Left here, the key would go to renderSettingsText in both maps, its old text beside the new
  // value.
  if (auto it = unreadable_.find(key); it != unreadable_.end()) unreadable_.erase(it);
  save();
}

void SlotSettings::apply(const SettingsChange& change) {
  if (applySettingsChange(change, values_, unreadable_)) save();
}

void SlotSettings::save() {
  const bool ok = slot_.write(renderSettingsText(values_, unreadable_));
  // saved_ still holds the previous outcome, so writes that go ok, fail, fail, ok, fail warn
  // twice.
  if (!ok && saved_)
    log::warning("settings: the browser's storage refused the settings; they are kept for this visit");
  saved_ = ok;
}

}  // namespace ll
