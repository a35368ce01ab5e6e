// The text tables when they are at fault, the keys scene files name, and the language the game
// starts in (stored choice, device, English) and the grown-ups' panel's choice of another.
#include <filesystem>
#include <fstream>

#include "game/little_hands/grown_ups_corner.h"
#include "game/state/language.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/render/ui.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/text_table.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

// The process id keeps test runs going on side by side apart, and clearing first drops what an
// earlier run with the same id left behind. The caller removes the folder.
fs::path scratch(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("ll-texts-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}
// The stream is a temporary, so it is flushed and closed when the statement ends, before the
// tables are loaded.
void write(const fs::path& f, const std::string& text) { std::ofstream(f, std::ios::binary) << text; }

TEST(TextTables, AFaultyTableFallsBackToEnglishWithOneWarningNamingTheFileAndKeys) {
  const fs::path dir = scratch("faults");
  write(dir / "en.json", R"({"a": "Apple", "b": "Bus", "c": "Car"})");
  write(dir / "de.json", R"({"a": "Apfel", "zz": "Zug"})");  // lacks b and c; zz is no key of English
  write(dir / "fr.json", R"({"a": "Pomme", )");              // damaged
  write(dir / "it.json", R"({"a": 7, "b": "Bus", "c": "Auto"})");  // a is not a text
  // nl.json is missing
  TextTables t;
  const std::vector<std::string> w = t.load(dir, {"en", "de", "fr", "it", "nl"});
  // Counts the warnings that hold both parts. The two counts of 1 for de.json, together with four
  // warnings for four faulty files, show that its lacking keys and its extra key share one
  // warning.
  auto said = [&](const std::string& file, const std::string& part) {
    return std::count_if(w.begin(), w.end(), [&](const std::string& s) {
      return s.find(file) != std::string::npos && s.find(part) != std::string::npos;
    });
  };
  EXPECT_EQ(said("de.json", "lacks \"b\", \"c\""), 1);
  EXPECT_EQ(said("de.json", "\"zz\""), 1) << "in the same warning";
  EXPECT_EQ(said("fr.json", "damaged"), 1);
  EXPECT_EQ(said("it.json", "lacks \"a\""), 1) << "a number is no text";
  EXPECT_EQ(said("nl.json", "missing"), 1);
  EXPECT_EQ(w.size(), 4u) << "one warning per file at fault";

  struct Case {
    const char* code;
    const char* a;
    const char* b;
  };
  // Falling back goes key by key where the file can be read: German keeps its own "Apfel" and
  // borrows only "Bus". A damaged file is dropped whole, so French shows "Apple" although "Pomme"
  // stands before the damage.
  for (const Case& c : {Case{"en", "Apple", "Bus"}, Case{"de", "Apfel", "Bus"}, Case{"fr", "Apple", "Bus"},
                        Case{"it", "Apple", "Bus"}, Case{"nl", "Apple", "Bus"}}) {
    ASSERT_TRUE(t.choose(c.code)) << c.code;
    EXPECT_EQ(t.get("a"), c.a) << c.code;
    EXPECT_EQ(t.get("b"), c.b) << c.code;
  }
  EXPECT_FALSE(t.choose("xx"));
  // The loop above ended on nl, so a refused choice leaves the language as it was.
  EXPECT_EQ(t.language(), "nl");
  EXPECT_TRUE(t.has("c"));
  EXPECT_FALSE(t.has("zz")) << "only the fallback's keys are keys";
  fs::remove_all(dir);
}

TEST(TextTables, ATextWithAPlaceFillsIt) {
  TextTables t;
  // Only the braces and the name between them are replaced, so each language puts its percent sign
  // where it wants: 42 gives "42%" in English and "%42" in Turkish.
  t.set({{"en", {{"p", "Loading: {percent}%"}}}, {"tr", {{"p", "Yükleniyor: %{percent}"}}}});
  EXPECT_EQ(t.format("p", "percent", "42"), "Loading: 42%");
  t.choose("tr");
  EXPECT_EQ(t.format("p", "percent", "42"), "Yükleniyor: %42");
}

// The fixture loads the shipped tables, so the panel keys used here are real ones.
class SceneKeys : public EngineFixture {};

TEST_F(SceneKeys, AKeyNoTableHasIsALoadErrorNamingItAndAKnownOneIsShown) {
  const std::string scene = R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
      {"name": "Known", "components": [{"type": "Text", "key": "panel.music"}]},
      {"name": "Unknown", "components": [{"type": "Text", "key": "panel.musik"}]}]}]})";
  const SceneBuild bad = loadSceneText("Keys", scene, {});
  EXPECT_FALSE(bad.scene);
  EXPECT_NE(bad.error.find("Unknown"), std::string::npos) << bad.error;
  EXPECT_NE(bad.error.find("\"panel.musik\""), std::string::npos) << bad.error;
  // The search minds capitals, so the "known" inside "Unknown" does not match; only an error about
  // the sound object would.
  EXPECT_EQ(bad.error.find("Known:"), std::string::npos) << bad.error;

  texts().choose("pl");
  std::string good = scene;
  // 11 is the length of "panel.musik", so the whole faulty key is swapped and the rest of the
  // scene stays the same.
  good.replace(good.find("panel.musik"), 11, "panel.sounds");
  const SceneBuild built = loadSceneText("Keys", good, {});
  ASSERT_TRUE(built.scene) << built.error;
  world::loadScene("Keys");
}

TEST(Locale, TheStrongestSetVariableComesFirstAndNamesReduceToLanguages) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", {"de_DE.UTF-8"}},
      {"fr_FR.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8", {"fr_FR.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8"}},
      {"", "pl_PL", "en_GB", {"pl_PL", "en_GB"}},  // empty is unset
      {nullptr, nullptr, nullptr, {}},
  };
  // Weaker variables stay in the list behind the strongest, so a later one can still supply a
  // language when the game lacks the first.
  for (const Case& c : cases) EXPECT_EQ(game::localeLanguages(c.lcAll, c.lcMessages, c.lang), c.want);

  const std::pair<const char*, const char*> names[] = {
      {"de_DE.UTF-8", "de"}, {"pt-BR", "pt"}, {"tr_TR.ISO-8859-9@euro", "tr"}, {"NL", "nl"},
      {"C", "en"},           {"POSIX", "en"}, {"C.UTF-8", "en"},             {"", ""}};
  // An empty name gives an empty code, not English; only the untranslated locales C and POSIX
  // count as English.
  for (const auto& [name, code] : names) EXPECT_EQ(game::languageOfLocale(name), code) << name;
}

class Language : public EngineFixture {
 protected:
  // The device languages are not part of the fixture, so they are cleared here or they would carry
  // over into the next test.
  ~Language() override { game::setDeviceLanguages({}); }
};

TEST_F(Language, TheStoredChoiceWinsThenTheFirstShippedDeviceLanguageThenEnglish) {
  struct Case {
    std::vector<std::string> device;
    int stored;  // 0: none
    const char* want;
  };
  const Case cases[] = {
      {{}, 0, "en"},
      {{"ja_JP.UTF-8", "sv_SE.UTF-8", "de_DE.UTF-8"}, 0, "sv"},  // the first the game has
      {{"ja-JP", "zh-CN"}, 0, "en"},
      {{"C", "de_DE"}, 0, "en"},                                   // the untranslated locale is English
      {{"fr-CA"}, 8, "pl"},                                        // the grown-ups chose Polish
      {{"fr-CA"}, 99, "fr"},                                       // a damaged choice is none
  };
  for (const Case& c : cases) {
    // Written in every case, even as 0, because the settings live through the whole loop and would
    // keep the choice of the case before.
    settings.setInt(game::keys::kLanguage, c.stored);  // 0 is no choice
    game::setDeviceLanguages(c.device);
    // The language is picked during this reset, so the stored choice and the device list must both
    // be set before it.
    resetRunState();
    EXPECT_EQ(texts().language(), c.want) << (c.device.empty() ? "" : c.device.front()) << ", stored " << c.stored;
  }
}

TEST_F(Language, ChoosingOneStoresItAndRetranslatesTheLiveTexts) {
  GameObject& canvas = makeCanvas();
  Text& t = make("Label", &canvas).addComponent<Text>();
  t.key = "panel.music";
  t.text = "Music";
  Text& own = make("Count", &canvas).addComponent<Text>();
  own.text = "42";  // a script's text, no key: left alone
  game::chooseLanguage("tr");
  EXPECT_EQ(t.text, "Müzik");
  EXPECT_EQ(own.text, "42");
  // The stored number is the language's place counted from 1, which leaves 0 free for no choice:
  // Turkish is tenth and stores 10, Polish is eighth and stores 8.
  EXPECT_EQ(settings.getInt(game::keys::kLanguage), 10);
  game::setDeviceLanguages({"de_DE.UTF-8"});
  // Stands for a restart: the run state starts anew while the settings keep the 10, which wins
  // over the German device.
  resetRunState();
  EXPECT_EQ(texts().language(), "tr") << "the choice outlives the app's restart and the device";
  game::chooseLanguage("xx");
  EXPECT_EQ(texts().language(), "tr") << "an unknown code changes nothing";
}

TEST_F(Language, ThePanelsButtonGoesRoundEveryLanguageShowingItsName) {
  const std::string scene = R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"},
      {"script": "GrownUpsCorner", "panel": "./Panel", "languageChoice": "./Panel/Language"}], "children": [
      {"name": "Panel", "children": [{"name": "Language", "children": [
        {"name": "Label", "components": [{"type": "Text", "key": "language.name"}]}]}]}]}]})";
  // The same scene is served whatever name is asked for, so "Panel" below is only a label.
  host.useScenes([scene](std::string_view name) { return loadSceneText(name, scene, {}); });
  world::loadScene("Panel");
  host.frames(1);
  auto* corner = world::find("UI")->get<game::GrownUpsCorner>();
  ASSERT_NE(corner, nullptr);
  const Text* label = world::find("UI/Panel/Language/Label")->get<Text>();
  // Starts with the name shown before any press. Ten presses then make eleven names, and English
  // at both ends shows that the round closes.
  std::vector<std::string> seen{label->text};
  for (std::size_t i = 0; i < game::kLanguages.size(); ++i) {
    corner->NextLanguage();
    // Read with no frame in between, so the press itself has to change the label.
    seen.push_back(label->text);
  }
  const std::vector<std::string> want{"English", "Deutsch", "Français", "Español", "Italiano", "Português",
                                      "Nederlands", "Polski", "Svenska", "Türkçe", "English"};
  EXPECT_EQ(seen, want);
}

}  // namespace
}  // namespace ll::test
