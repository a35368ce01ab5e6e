#pragma once
// Which language the grown-ups' words are shown in: the grown-ups' own choice when they made
// one (stored), else the first of the device's languages the game has, else English. The
// words themselves are in the text tables (assets/texts/<code>.json, platform/scene/text_table.h).

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ll::game {

namespace keys {
// The chosen language as its place in kLanguages plus one; absent or 0: the device's.
inline constexpr const char* kLanguage = "GrownUpsLanguage";
}  // namespace keys

// The languages the game ships, English (the fallback) first. The order is stored (keys::
// kLanguage): new languages go at the end.
inline constexpr std::array<std::string_view, 10> kLanguages{"en", "de", "fr", "es", "it",
                                                           "pt", "nl", "pl", "sv", "tr"};

// Reads every language's table from <assetDir>/texts; each fault is logged as one warning.
void loadTextTables(const std::filesystem::path& assetDir);

// The language part of a locale name or a language tag, lower case: "de_DE.UTF-8" -> "de",
// "pt-BR" -> "pt", "C" and "POSIX" -> "en"; empty for an empty name.
std::string languageOfLocale(std::string_view name);
// The device's languages from its locale variables, strongest first (LC_ALL, LC_MESSAGES,
// LANG; unset or empty ones left out). Null pointers are unset variables.
std::vector<std::string> localeLanguages(const char* lcAll, const char* lcMessages, const char* lang);
// The same read from this process's environment.
std::vector<std::string> environmentLanguages();

// What the device prefers, best first ("de", "pt-BR" ...), as the program found it at start.
void setDeviceLanguages(std::vector<std::string> preferred);
const std::vector<std::string>& deviceLanguages();

// The language to show now: the stored choice, else the first of the device's the game has,
// else English.
std::string startLanguage();
// Shows startLanguage() (the app's start; a fresh run does it too).
void showStartLanguage();
// Chooses `code`, stores it as the grown-ups' choice and shows every live text in it.
void chooseLanguage(std::string_view code);
// The language after the shown one in kLanguages, round to the first.
std::string nextLanguage();
// Shows the chosen language's words in every text of the live scene that names a key.
void retranslateLiveTexts();

}  // namespace ll::game
