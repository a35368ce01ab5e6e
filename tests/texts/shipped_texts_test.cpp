// The shipped text tables and the scenes that show them: every language has every key and
// every letter in both fonts; each scene text names a key; and every text of the notice, the
// policy, the grown-ups' panel, the gate and the loading screen fits its box in all ten
// languages on every screen shape (its drawn pixels inside the box, shrunk if need be but
// never below its floor).
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/flow/shell/parental_gate.h"
#include "game/state/language.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/render/sdl_renderer.h"
#include "platform/render/ui.h"
#include "platform/scene/scene_file.h"
#include "platform/scene/text_table.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(LL_BUILD_DIR) / "assets";
const fs::path kScenes = fs::path(LL_SOURCE_DIR) / "scenes";

std::vector<std::string> languages() { return {game::kLanguages.begin(), game::kLanguages.end()}; }

// The code points of UTF-8 text (the tables are checked as valid UTF-8 by the JSON reader).
std::vector<std::uint32_t> codePoints(const std::string& s) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(cp);
    i += n;
  }
  return out;
}

TEST(ShippedTexts, EveryLanguageHasEveryKeyAndEachDigitAWordOfItsOwn) {
  TextTables t;
  const std::vector<std::string> warnings = t.load(kAssets / "texts", languages());
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  ASSERT_EQ(t.languages().size(), 10u);
  const std::vector<std::string> keys = t.keys();
  for (const std::string& code : t.languages()) {
    std::vector<std::string> words;
    for (int d = 0; d <= 9; ++d) {
      const std::string& w = t.get(code, game::ParentalGate::digitKey(d));
      EXPECT_EQ(w.find(' '), std::string::npos) << code << ": \"" << w << "\" is more than one word";
      EXPECT_EQ(std::count(words.begin(), words.end(), w), 0) << code << ": \"" << w << "\" stands for two digits";
      words.push_back(w);
    }
    for (const std::string& k : keys) EXPECT_FALSE(t.get(code, k).empty()) << code << ": " << k << " is empty";
    if (code != "en") {
      EXPECT_NE(t.get(code, "notice.message"), t.get("en", "notice.message")) << code << " is not translated";
    }
    EXPECT_NE(t.get(code, "loading.percent").find("{percent}"), std::string::npos) << code;
  }
}

TEST(ShippedTexts, EveryLetterOfEveryTableIsInBothFonts) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  TextTables t;
  t.load(kAssets / "texts", languages());
  for (const char* file : {"Quicksand-Bold.ttf", "Quicksand-Medium.ttf"}) {
    TTF_Font* font = TTF_OpenFont((kAssets / "fonts" / file).string().c_str(), 24);
    ASSERT_NE(font, nullptr) << file << ": " << TTF_GetError();
    for (const std::string& code : t.languages())
      for (const std::string& k : t.keys())
        for (std::uint32_t cp : codePoints(t.get(code, k)))
          EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp)) << file << " has no U+" << std::hex << cp << " (" << code << ", " << k << ")";
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

// Each Text in a shipped scene or prefab names a key; a literal text holds no letters (the
// digit pad's "1" ... "0", the entry's "_ _ _").
TEST(ShippedTexts, SceneFilesNameKeysForEveryWord) {
  std::vector<fs::path> files;
  for (const fs::path& dir : {kScenes, kScenes / "prefabs"})
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().extension() == ".json") files.push_back(e.path());
  ASSERT_GT(files.size(), 10u);
  for (const fs::path& f : files) {
    std::ifstream in(f);
    const nlohmann::json j = nlohmann::json::parse(in);
    std::vector<const nlohmann::json*> stack{&j};
    while (!stack.empty()) {
      const nlohmann::json* n = stack.back();
      stack.pop_back();
      if (n->is_object() && n->value("type", "") == "Text" && n->contains("text")) {
        const std::string text = (*n)["text"].get<std::string>();
        EXPECT_TRUE(std::none_of(text.begin(), text.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || (c & 0x80); }))
            << f.filename() << ": \"" << text << "\" is words in a scene file; name a key of assets/texts instead";
      }
      if (n->is_structured())
        for (const auto& child : *n) stack.push_back(&child);
    }
  }
}

class TextsFit : public EngineFixture {
 protected:
  TextsFit() {
    catalog = AssetCatalog::fromFolder(kAssets);
    host.useScenes(fileSceneProvider({kScenes, &catalog}));
  }
  // Every object of the scene active, so every text is drawn (hidden pop-ups included).
  static void showEverything() {
    world::visitAll([](GameObject& o) { o.setActive(true); });
  }
  static Text* textAt(const char* path) {
    GameObject* o = world::find(path);
    return o ? o->get<Text>() : nullptr;
  }
  // Draws the frame and checks every text's pixels lie in its box; names what does not.
  void expectAllFit(OffscreenRenderer& r, const std::string& what) {
    r.renderer()->buildFrame();  // the draw list is enough: where each text goes
    const auto& placed = r.renderer()->lastTextPlacements();
    ASSERT_FALSE(placed.empty()) << what;
    for (const SdlRenderer::TextPlacement& p : placed) {
      constexpr float kSlack = 1.0f;  // rounding of the box's edges to pixels
      const bool inside = p.drawn.x >= p.box.x - kSlack && p.drawn.y >= p.box.y - kSlack &&
                          p.drawn.x + p.drawn.w <= p.box.x + p.box.w + kSlack &&
                          p.drawn.y + p.drawn.h <= p.box.y + p.box.h + kSlack;
      EXPECT_TRUE(inside) << what << ": " << p.text->object().name() << " \"" << p.text->text << "\" is drawn "
                          << p.drawn.w << " x " << p.drawn.h << " at its floor (" << p.lineHeight << " of "
                          << p.fullLineHeight << " px lines) in a box of " << p.box.w << " x " << p.box.h;
    }
  }
  // The digit whose word in the chosen language is widest in the bold font.
  static char widestDigit() {
    static TTF_Font* font = [] {
      TTF_Init();
      return TTF_OpenFont((kAssets / "fonts" / "Quicksand-Bold.ttf").string().c_str(), 48);
    }();
    char widest = '0';
    int most = -1;
    for (int d = 0; d <= 9; ++d) {
      int w = 0, h = 0;
      if (font) TTF_SizeUTF8(font, texts().get(game::ParentalGate::digitKey(d)).c_str(), &w, &h);
      if (w > most) {
        most = w;
        widest = static_cast<char>('0' + d);
      }
    }
    return widest;
  }
  AssetCatalog catalog;
};

struct Shape {
  int w, h;
};
// Tablets, the design's 3:2, phones old and new, and a small low-resolution phone.
constexpr Shape kShapes[] = {{1024, 768}, {1500, 1000}, {1280, 720}, {1560, 720}, {640, 360}};

TEST_F(TextsFit, EveryTextFitsItsBoxInEveryLanguageOnEveryShape) {
  for (const Shape& s : kShapes) {
    host.setScreenSize(static_cast<float>(s.w), static_cast<float>(s.h));
    OffscreenRenderer r(s.w, s.h, kAssets.string());
    ASSERT_TRUE(r.ok()) << r.error();
    for (const std::string& code : languages()) {
      ASSERT_TRUE(texts().choose(code));
      const std::string where = code + " at " + std::to_string(s.w) + " x " + std::to_string(s.h);
      // The notice, the policy, the panel (its switches on, then off) and the exit question.
      world::loadScene("MainMenu");
      host.frames(2);
      showEverything();
      expectAllFit(r, where + ", main menu");
      for (const char* label : {"GrownUpsUI/Panel/Music/Label", "GrownUpsUI/Panel/Sounds/Label"})
        if (Text* t = textAt(label)) t->text = texts().get("panel.off");
      expectAllFit(r, where + ", main menu, switches off");
      // The gate asking the widest digit's word three times: the widest question there is.
      Text* question = textAt("GrownUpsUI/Gate/Question");
      ASSERT_NE(question, nullptr);
      question->text = game::ParentalGate::inWords(std::string(3, widestDigit()));
      expectAllFit(r, where + ", gate \"" + question->text + "\"");
      // The loading screen's two lines and its count at its longest.
      world::loadScene("LoadingScene");
      host.frames(2);
      showEverything();
      if (Text* t = textAt("UI/Percentage")) t->text = texts().format("loading.percent", "percent", "100");
      expectAllFit(r, where + ", loading screen");
      if (HasFailure()) return;  // one shape and language at a time is enough to read
    }
  }
}

// The check above can fail: a long text in a small box shrinks to fit, and one that may not
// shrink is drawn over its box's edges.
TEST_F(TextsFit, ALongTextShrinksToItsBoxAndOneThatMayNotOverflows) {
  host.setScreenSize(300, 200);
  OffscreenRenderer r(300, 200, kAssets.string());
  ASSERT_TRUE(r.ok()) << r.error();
  GameObject& cam = makeCamera();
  (void)cam;
  Text& t = make("long", &makeCanvas()).addComponent<Text>();
  t.text = "Datenschutzerklärung und Einstellungen";
  t.size = {6, 0.9f};  // 120 x 18 pixels: two lines of 12 px do not fit
  t.fontSize = 0.6f;
  t.minFontScale = 0.4f;
  host.frame();
  r.renderer()->buildFrame();
  ASSERT_EQ(r.renderer()->lastTextPlacements().size(), 1u);
  SdlRenderer::TextPlacement p = r.renderer()->lastTextPlacements().front();
  EXPECT_LT(p.lineHeight, p.fullLineHeight);
  EXPECT_LE(p.drawn.y + p.drawn.h, p.box.y + p.box.h + 1);
  EXPECT_GE(p.drawn.y, p.box.y - 1);
  t.minFontScale = 1;
  r.renderer()->buildFrame();
  p = r.renderer()->lastTextPlacements().front();
  EXPECT_EQ(p.lineHeight, p.fullLineHeight);
  EXPECT_GT(p.drawn.h, p.box.h) << "two lines of 12 px in an 18 px box";
}

}  // namespace
}  // namespace ll::test
