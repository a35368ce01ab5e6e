// The renderer's start-up (every picture and both fonts, or an error naming the file) and the
// bleed and bars on screens whose shape differs from the camera's.
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/log/log.h"
#include "platform/render/sdl_text_cache.h"
#include "render_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

using ScreenShapes = EngineFixture;

TEST_F(ScreenShapes, OtherShapesShowMoreWorldUpToTheWidestAndTallestAndBarsBeyond) {
  struct Case {
    int w, h;
    SDL_Point bar;   // a pixel in a bar ({-1, -1}: none)
    SDL_Point view;  // the view's centre
    float ppu;       // the safe frame's pixels per unit
  };
  // A 2 x 2 unit red square at the origin: its size in pixels follows the safe frame (15 x 10).
  const Case cases[] = {
      {400, 200, {-1, -1}, {200, 100}, 20},   // 2 : 1, within 21 : 9: filled, more world at the sides
      {500, 200, {4, 100}, {250, 100}, 20},   // 2.5 : 1, wider than 21 : 9: thin bars at the sides
      {400, 300, {-1, -1}, {200, 150}, 26.667f},  // 4 : 3: filled, more world above and below
      {300, 300, {150, 10}, {150, 150}, 20},  // 1 : 1, taller than 4 : 3: bars above and below
      {150, 100, {-1, -1}, {75, 50}, 10},     // the safe frame's own shape
  };
  makeCamera();
  GameObject& o = make("red");
  Sprite& s = o.addComponent<Sprite>();
  s.image = "white";
  s.color = {1, 0, 0, 1};
  s.size = {2, 2};
  GameObject& wide = make("wide", nullptr, {0, -4, 0});  // wider than any view: cut at the drawn edges
  Sprite& ws = wide.addComponent<Sprite>();
  ws.image = "white";
  ws.color = {0, 0, 1, 1};
  ws.size = {40, 1};
  const SDL_Color ink{0x2B, 0x2D, 0x42, 255};
  for (const Case& c : cases) {
    OffscreenRenderer r(c.w, c.h, builtAssetDir());
    ASSERT_TRUE(r.ok()) << r.error();
    host.setScreenSize(static_cast<float>(c.w), static_cast<float>(c.h));
    host.frame();
    r.drawFrame();
    SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
    if (c.bar.x >= 0) {
      EXPECT_TRUE(near(r.pixel(c.bar.x, c.bar.y), ink, 2)) << show(r.pixel(c.bar.x, c.bar.y));
    }
    const int edge = static_cast<int>(c.ppu) - 1;  // inside the square's edge, unstretched
    EXPECT_TRUE(near(r.pixel(c.view.x, c.view.y), {255, 0, 0, 255}));
    EXPECT_TRUE(near(r.pixel(c.view.x + edge, c.view.y - edge), {255, 0, 0, 255}))
        << show(r.pixel(c.view.x + edge, c.view.y - edge));
    EXPECT_FALSE(near(r.pixel(c.view.x + edge + 3, c.view.y), {255, 0, 0, 255}));
    // The strip reaches the drawn area's edges, and is cut there.
    const Viewport v = fillView(1.5f, static_cast<float>(c.w), static_cast<float>(c.h));
    const int stripY = static_cast<int>(c.view.y + 4 * c.ppu);
    EXPECT_TRUE(near(r.pixel(static_cast<int>(v.x) + 1, stripY), {0, 0, 255, 255}));
    EXPECT_TRUE(near(r.pixel(static_cast<int>(v.x + v.w) - 2, stripY), {0, 0, 255, 255}));
    if (v.x > 0) {
      EXPECT_TRUE(near(r.pixel(static_cast<int>(v.x) - 2, stripY), ink, 2));
    }
  }
}

// A scratch asset folder made from a few built files, to spoil one file at a time.
struct ScratchAssets {
  // Named after the running test: CTest runs the tests of this file side by side.
  ScratchAssets()
      : dir(fs::path(::testing::TempDir()) /
            ("ll_assets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(++count))) {
    fs::remove_all(dir);
    fs::create_directories(dir / "art");
    fs::create_directories(dir / "fonts");
    const fs::path built = builtAssetDir();
    for (const char* name : {"white.png", "title.png"}) fs::copy_file(built / "art" / name, dir / "art" / name);
    for (const char* name : {"Quicksand-Bold.ttf", "Quicksand-Medium.ttf"})
      fs::copy_file(built / "fonts" / name, dir / "fonts" / name);
  }
  ~ScratchAssets() { fs::remove_all(dir); }
  void write(const fs::path& rel, const std::string& bytes) const {
    std::ofstream(dir / rel, std::ios::binary) << bytes;
  }
  fs::path dir;
  static inline int count = 0;
};

TEST(RendererStartUp, LoadsEveryPictureOfTheFolderByName) {
  ScratchAssets assets;
  OffscreenRenderer r(60, 40, assets.dir);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.renderer()->textures().size(), 2u);
  const TextureInfo* title = r.renderer()->textures().find("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->width, 800);
  EXPECT_EQ(title->height, 260);
}

TEST(RendererStartUp, ABadPictureOrFontIsAnErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(const ScratchAssets&)> spoil;
    const char* named;
  };
  const Case cases[] = {
      {"broken picture", [](const ScratchAssets& a) { a.write("art/train9.png", "not a png at all"); }, "art/train9.png"},
      {"empty picture", [](const ScratchAssets& a) { a.write("art/empty.png", ""); }, "art/empty.png"},
      {"missing bold font", [](const ScratchAssets& a) { fs::remove(a.dir / "fonts/Quicksand-Bold.ttf"); },
       "fonts/Quicksand-Bold.ttf"},
      {"broken font", [](const ScratchAssets& a) { a.write("fonts/Quicksand-Medium.ttf", "garbage"); },
       "fonts/Quicksand-Medium.ttf"},
      {"no art folder", [](const ScratchAssets& a) { fs::remove_all(a.dir / "art"); }, "art"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchAssets assets;
    c.spoil(assets);
    OffscreenRenderer r(60, 40, assets.dir);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error().find(c.named), std::string::npos) << r.error();
  }
}


// Fonts are opened when a text first needs one, so one broken past its tag is found then: it is
// warned about once and its texts are not drawn, while the other font's are.
TEST(RendererStartUp, AFontBrokenPastItsTagIsWarnedAboutOnceWhenFirstNeeded) {
  ScratchAssets assets;
  assets.write("fonts/Quicksand-Medium.ttf", std::string("\0\1\0\0", 4) + "garbage");
  OffscreenRenderer r(60, 40, assets.dir);
  ASSERT_TRUE(r.ok()) << r.error();
  SdlTextCache cache(r.renderer()->sdl());
  ASSERT_EQ(cache.loadFonts(assets.dir / "fonts"), "");
  log::clear();
  EXPECT_EQ(cache.get("Hello", 20, 0, false, TextAlign::Center), nullptr);
  EXPECT_EQ(cache.get("Again", 24, 0, false, TextAlign::Left), nullptr);
  EXPECT_NE(cache.get("Hello", 20, 0, true, TextAlign::Center), nullptr);
  int warned = 0;
  for (const std::string& m : log::engineMessages()) warned += m.find("fonts/Quicksand-Medium.ttf") != std::string::npos;
  EXPECT_EQ(warned, 1);
}

}  // namespace
}  // namespace ll::test
