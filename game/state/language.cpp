/*
 * Picks the language for the grown-ups' words and keeps the live texts in step with it.
 * startLanguage() resolves the stored choice, the device's list and the English fallback;
 * showStartLanguage() and chooseLanguage() hand a language to the text tables and then rewrite the
 * texts already in the scene. The device list has to be set before loadTextTables() if it is to
 * count in the first choice, since that call ends by showing the start language.
 */
#include "game/state/language.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/world.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"
#include "platform/scene/text_table.h"
#include "platform/services/services.h"

namespace ll::game {

namespace {
// A function-local static is built on first use, so it is ready even for a call made during static
// initialisation.
std::vector<std::string>& device() {
  static std::vector<std::string> d;
  return d;
}

bool shipped(std::string_view code) {
  return std::find(kLanguages.begin(), kLanguages.end(), code) != kLanguages.end();
}

// The stored choice, or empty: an absent, damaged or unknown value is no choice.
std::string storedLanguage() {
  const SettingsStore* s = services().settings;
  if (!s || !s->hasKey(keys::kLanguage)) return {};
  const int place = s->getInt(keys::kLanguage);
  // Valid places are 1 to 10; a stored 3 gives index 2, "fr".
  if (place < 1 || place > static_cast<int>(kLanguages.size())) return {};
  return std::string(kLanguages[static_cast<std::size_t>(place - 1)]);
}
}  // namespace

void showStartLanguage() {
  // If choose() returns false for the start language, the first entry, English, is tried instead.
  if (!texts().choose(startLanguage())) texts().choose(kLanguages.front());
  retranslateLiveTexts();
}

void loadTextTables(const std::filesystem::path& assetDir) {
  const std::vector<std::string> codes(kLanguages.begin(), kLanguages.end());
  for (const std::string& w : texts().load(assetDir / "texts", codes)) log::warning(w);
  showStartLanguage();
}

std::string languageOfLocale(std::string_view name) {
  if (name.empty()) return {};
  // "C", "POSIX", "C.UTF-8": the untranslated locale, whose words are English.
  if (name == "C" || name == "POSIX" || name.rfind("C.", 0) == 0) return "en";
  std::string out;
  for (char c : name) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // tolower is undefined for negative values other than EOF, hence the cast to unsigned char.
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::vector<std::string> localeLanguages(const char* lcAll, const char* lcMessages, const char* lang) {
  std::vector<std::string> out;
  for (const char* v : {lcAll, lcMessages, lang})
    if (v && *v) out.emplace_back(v);
  return out;
}

std::vector<std::string> environmentLanguages() {
  return localeLanguages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

void setDeviceLanguages(std::vector<std::string> preferred) { device() = std::move(preferred); }
const std::vector<std::string>& deviceLanguages() { return device(); }

std::string startLanguage() {
  if (std::string stored = storedLanguage(); !stored.empty()) return stored;
  // Walks the preferences in order and skips those not shipped: "ja_JP" then "de_AT" gives "de".
  for (const std::string& name : device())
    if (std::string code = languageOfLocale(name); shipped(code)) return code;
  return std::string(kLanguages.front());
}

void chooseLanguage(std::string_view code) {
  const auto it = std::find(kLanguages.begin(), kLanguages.end(), code);
  // An unknown code changes nothing, neither the store nor the display.
  if (it == kLanguages.end()) return;
  if (SettingsStore* s = services().settings) s->setInt(keys::kLanguage, static_cast<int>(it - kLanguages.begin()) + 1);
  texts().choose(code);
  retranslateLiveTexts();
}

std::string nextLanguage() {
  const auto it = std::find(kLanguages.begin(), kLanguages.end(), texts().language());
  // The last language and one not in the list both go to the first.
  if (it == kLanguages.end() || it + 1 == kLanguages.end()) return std::string(kLanguages.front());
  return std::string(*(it + 1));
}

void retranslateLiveTexts() {
  world::visitAll([](GameObject& o) {
    // Texts without a key keep their words.
    if (Text* t = o.get<Text>(); t && !t->key.empty()) t->text = texts().get(t->key);
  });
}

namespace {
const bool registered = [] {
  // A fresh run shows the stored or the device's language (the app sets the store up first).
  registerRunStateReset([] { showStartLanguage(); });
  registerRunValue("Language.shown", [] { return texts().language(); });
  return true;
}();
}  // namespace

}  // namespace ll::game
