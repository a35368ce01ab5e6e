// Pictures loaded as they are needed: the first scene's decoded on worker threads before the
// window is up, every other in the frame that first draws it (and drawn in it), and those the
// current scene does not name let go once no longer drawn. A picture that turns out broken later is drawn as missing, never a crash.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <cstring>
#include <set>

#include "platform/log/log.h"
#include "platform/render/sdl_texture_store.h"
#include "render_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string, std::less<>>;

// A surface in memory and SDL's software renderer over it, let go in the right order.
struct SoftwareTarget {
  SoftwareTarget(int w, int h)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
        sdl(SDL_CreateSoftwareRenderer(surface)) {}
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;
  ~SoftwareTarget() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* sdl;
};

// An art folder of three built pictures and a broken one, and a software renderer to load into.
struct ArtFolder : ::testing::Test {
  ArtFolder()
      : dir(fs::path(::testing::TempDir()) /
            ("ll_art_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()))) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const char* name : {"white", "title", "dim"})
      fs::copy_file(fs::path(builtAssetDir()) / "art" / (std::string(name) + ".png"), dir / (std::string(name) + ".png"));
    std::ofstream(dir / "broken.png", std::ios::binary) << "not a picture";
    log::clear();
  }
  ~ArtFolder() override { fs::remove_all(dir); }
  fs::path dir;
  SoftwareTarget target{64, 64};
  SDL_Renderer* sdl = target.sdl;
};

TEST_F(ArtFolder, AnIndexedFolderLoadsAPictureOnFirstUseAndABrokenOneOnceAsMissing) {
  SdlTextureStore store(sdl);
  ASSERT_EQ(store.index(dir), "");
  EXPECT_EQ(store.size(), 0u);
  const TextureInfo* title = store.acquire("title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->width, 800);
  EXPECT_EQ(title->height, 260);
  EXPECT_EQ(store.acquire("title"), title);  // loaded once
  EXPECT_EQ(store.acquire("nowhere"), nullptr);
  EXPECT_EQ(store.acquire("broken"), nullptr);
  EXPECT_EQ(store.acquire("broken"), nullptr);  // not read again
  ASSERT_EQ(log::engineMessages().size(), 1u);
  EXPECT_NE(log::engineMessages()[0].find("art/broken.png"), std::string::npos);
  EXPECT_EQ(store.size(), 1u);
}

TEST_F(ArtFolder, ASceneLoadsWhatItNamesAndLetsGoOfWhatTheLastFrameDidNotDraw) {
  SdlTextureStore store(sdl);
  ASSERT_EQ(store.index(dir), "");
  EXPECT_EQ(store.load({"white", "title", "not_in_the_folder"}), "");
  EXPECT_NE(store.find("white"), nullptr);
  EXPECT_NE(store.find("title"), nullptr);
  EXPECT_EQ(store.find("dim"), nullptr);

  store.acquire("title");  // drawn in the frame that ends now
  store.endFrame();
  store.keepOnly({"dim"});
  EXPECT_EQ(store.find("white"), nullptr);  // neither named nor drawn last frame
  EXPECT_NE(store.find("title"), nullptr);  // still on screen until the new scene draws
  store.endFrame();
  store.keepOnly({"dim"});
  EXPECT_EQ(store.find("title"), nullptr);

  const std::string error = store.load({"dim", "broken"});
  EXPECT_NE(error.find("art/broken.png"), std::string::npos) << error;
  EXPECT_NE(store.find("dim"), nullptr);  // the good one is kept
}

TEST_F(ArtFolder, ADecodeJobStartedEarlyIsAdoptedAndTheRendererDrawsTheRestOnFirstUse) {
  const fs::path assets = dir.parent_path() / (dir.filename().string() + "_assets");
  fs::remove_all(assets);
  fs::create_directories(assets / "fonts");
  fs::rename(dir, assets / "art");
  fs::create_directories(dir);  // for the fixture's clean-up
  for (const char* name : {"Quicksand-Bold.ttf", "Quicksand-Medium.ttf"})
    fs::copy_file(fs::path(builtAssetDir()) / "fonts" / name, assets / "fonts" / name);
  {
    PictureDecodeJob first(assets / "art", {"white", "title"});
    SdlRendererBuild built = SdlRenderer::create(sdl, assets, &first);
    ASSERT_TRUE(built.renderer) << built.error;
    EXPECT_EQ(built.renderer->textures().size(), 2u);
    EXPECT_NE(built.renderer->textures().find("title"), nullptr);
    built.renderer->preparePictures({"dim"});
    EXPECT_EQ(built.renderer->textures().find("dim"), nullptr);  // named, but loaded when first drawn
  }
  {
    PictureDecodeJob first(assets / "art", {"white", "broken"});
    SdlRendererBuild built = SdlRenderer::create(sdl, assets, &first);
    EXPECT_FALSE(built.renderer);
    EXPECT_NE(built.error.find("art/broken.png"), std::string::npos) << built.error;
  }
  fs::remove_all(assets);
}

TEST_F(ArtFolder, APictureDrawnWhileStillDecodingAheadIsTakenFromThatJobNotDecodedAgain) {
  SdlTextureStore store(sdl);
  ASSERT_EQ(store.index(dir), "");
  store.keepOnly({"title", "dim"});
  store.decodeAhead({"title", "dim", "broken"});
  for (std::uint64_t i = 0; i < SdlTextureStore::kAheadAfterFrames; ++i) {
    EXPECT_EQ(store.made(), 0u) << "nothing is decoded before the scene's first frames";
    store.endFrame();
  }
  ASSERT_NE(store.acquire("title"), nullptr);  // waits for the job started just now
  EXPECT_EQ(store.made(), 2u);                 // both of its good pictures, each made once
  EXPECT_NE(store.find("dim"), nullptr);
  EXPECT_EQ(store.acquire("broken"), nullptr);  // found broken by the job: not read again
  store.endFrame();
  EXPECT_EQ(store.made(), 2u);
}

using LazyDrawing = EngineFixture;

TEST_F(LazyDrawing, ASpriteWhosePictureIsNotLoadedYetIsDrawnWithIt) {
  SoftwareTarget target(300, 200);
  SDL_Renderer* sdl = target.sdl;
  {
    PictureDecodeJob first(fs::path(builtAssetDir()) / "art", {"white"});
    SdlRendererBuild built = SdlRenderer::create(sdl, builtAssetDir(), &first);
    ASSERT_TRUE(built.renderer) << built.error;
    host.setScreenSize(300, 200);
    GameObject& cam = world::createObject("Camera");
    cam.addComponent<Camera>();
    GameObject& o = world::createObject("Title");
    o.addComponent<Sprite>().image = "title";
    host.frame();
    built.renderer->drawFrame();
    EXPECT_NE(built.renderer->textures().find("title"), nullptr);
    ASSERT_EQ(built.renderer->lastCommands().size(), 1u);
    EXPECT_EQ(built.renderer->lastCommands()[0].src.w, 800);  // the picture itself, not the missing box
  }
}

// A pop-up hidden at the scene's start takes no memory until it opens, and its pictures are
// drawn in the very frame it opens (never a blank card); pictures the scene names stay while it
// runs, those it does not name go once no longer drawn, and a new scene lets go of the old one's.
TEST_F(LazyDrawing, AHiddenPopUpsPicturesLoadInTheFrameThatShowsItAndUnnamedOnesGoWhenNoLongerDrawn) {
  SoftwareTarget target(300, 200);
  SDL_Renderer* sdl = target.sdl;
  {
    PictureDecodeJob first(fs::path(builtAssetDir()) / "art", {"white"});
    SdlRendererBuild built = SdlRenderer::create(sdl, builtAssetDir(), &first);
    ASSERT_TRUE(built.renderer) << built.error;
    SdlRenderer& r = *built.renderer;
    const SdlTextureStore& store = r.textures();
    host.setScreenSize(300, 200);
    world::createObject("Camera").addComponent<Camera>();
    world::createObject("Ground").addComponent<Sprite>().image = "white";
    GameObject& popUp = makeCanvas("PopUp");
    Image& card = make("Card", &popUp).addComponent<Image>();
    card.image = "panel_small";
    card.size = {8, 5};
    Image& icon = make("Icon", &popUp).addComponent<Image>();
    icon.image = "icon_exit_question";
    icon.size = {2, 1.67f};
    popUp.setActive(false);
    GameObject& puff = world::createObject("Puff");
    puff.addComponent<Sprite>().image = "smoke_puff";  // a picture the scene does not name
    r.preparePictures({"white", "panel_small", "icon_exit_question"});
    auto frame = [&] {
      host.frame();
      r.drawFrame();
    };

    frame();
    EXPECT_EQ(store.find("panel_small"), nullptr);
    EXPECT_EQ(store.find("icon_exit_question"), nullptr);
    ASSERT_NE(store.find("smoke_puff"), nullptr);  // drawn, so loaded in its first frame

    popUp.setActive(true);
    frame();
    const TextureInfo* panel = store.find("panel_small");
    const TextureInfo* question = store.find("icon_exit_question");
    ASSERT_TRUE(panel && question);
    std::set<SDL_Texture*> drawn;
    for (const DrawCommand& c : r.lastCommands()) drawn.insert(c.texture);
    EXPECT_TRUE(drawn.count(panel->texture));  // in this frame, not the missing box
    EXPECT_TRUE(drawn.count(question->texture));
    EXPECT_EQ(r.lastCommands().size(), 4u);

    popUp.setActive(false);
    puff.setActive(false);
    for (std::uint64_t i = 0; i < SdlTextureStore::kUnnamedKeepFrames - 1; ++i) frame();
    EXPECT_NE(store.find("smoke_puff"), nullptr);  // kept a while: it may come back
    frame();
    frame();
    EXPECT_EQ(store.find("smoke_puff"), nullptr);
    EXPECT_NE(store.find("panel_small"), nullptr);  // named: kept, ready for the next opening

    // The next scene names none of them: those the last frame did not draw go at once.
    r.preparePictures({"dim"});
    EXPECT_EQ(store.find("panel_small"), nullptr);
    EXPECT_NE(store.find("white"), nullptr);  // on screen until the new scene draws
    EXPECT_EQ(store.find("dim"), nullptr);    // named, but nothing draws it yet
  }
}

// A picture stored at half its size (<name>.scale) is drawn at its full size in units, and a
// fully opaque one is drawn without blending unless faded or turned; one with see-through
// pixels always blends. A .scale file that holds no scale is ignored.
TEST_F(LazyDrawing, StoredSmallPicturesDrawAtFullSizeAndOpaqueOnesWithoutBlending) {
  const fs::path assets = fs::path(::testing::TempDir()) / "ll_stored_scale";
  fs::remove_all(assets);
  fs::create_directories(assets / "art");
  fs::copy(fs::path(builtAssetDir()) / "fonts", assets / "fonts");
  for (const char* name : {"menu_sky", "title"})
    fs::copy_file(fs::path(builtAssetDir()) / "art" / (std::string(name) + ".png"),
                  assets / "art" / (std::string(name) + ".png"));
  std::ofstream(assets / "art" / "menu_sky.scale") << "0.5\n";
  std::ofstream(assets / "art" / "title.scale") << "big\n";
  SoftwareTarget target(300, 200);
  SDL_Renderer* sdl = target.sdl;
  {
    SdlRendererBuild built = SdlRenderer::create(sdl, assets);
    ASSERT_TRUE(built.renderer) << built.error;
    const TextureInfo* sky = built.renderer->textures().find("menu_sky");
    const TextureInfo* title = built.renderer->textures().find("title");
    ASSERT_TRUE(sky && title);
    EXPECT_EQ(sky->storedScale, 0.5f);
    EXPECT_TRUE(sky->opaque);
    EXPECT_EQ(title->storedScale, 1.0f);
    EXPECT_FALSE(title->opaque);
    host.setScreenSize(300, 200);
    world::createObject("Camera").addComponent<Camera>();  // 10 units tall: 20 px a unit here
    GameObject& skyObj = world::createObject("Sky");
    Sprite& skySprite = skyObj.addComponent<Sprite>();
    skySprite.image = "menu_sky";
    world::createObject("Title").addComponent<Sprite>().image = "title";
    host.frame();
    built.renderer->drawFrame();
    ASSERT_EQ(built.renderer->lastCommands().size(), 2u);
    const DrawCommand& drawnSky = built.renderer->lastCommands()[0];
    EXPECT_NEAR(drawnSky.dst.w, 1600 / 100.0f * 20, 0.5f);  // 16 units, from an 800 px picture
    EXPECT_EQ(drawnSky.src.w, sky->width);
    EXPECT_FALSE(drawnSky.blend);
    EXPECT_TRUE(built.renderer->lastCommands()[1].blend);
    skySprite.color.a = 0.5f;  // fading: what is below shows through
    built.renderer->drawFrame();
    EXPECT_TRUE(built.renderer->lastCommands()[0].blend);
    skySprite.color.a = 1;
    skyObj.setLocalRotation({0, 0, 10});  // turned: its corners are not its pixels
    built.renderer->drawFrame();
    EXPECT_TRUE(built.renderer->lastCommands()[0].blend);
  }
  fs::remove_all(assets);
}

}  // namespace
}  // namespace ll::test

namespace ll::test {
namespace {

// A one-line text drawn glyph by glyph from the font's atlas is as wide as the same text made
// as one picture, and a changing text makes no picture at all.
TEST_F(ArtFolder, OneLineTextsComeFromTheGlyphAtlasAtTheWidthOfTheWholeLine) {
  SdlTextCache cache(sdl);
  ASSERT_EQ(cache.loadFonts(fs::path(builtAssetDir()) / "fonts"), "");
  std::vector<SdlTextCache::Glyph> glyphs;
  for (const char* text : {"Loading: 20%", "AV Wa To", "x", "100%"}) {
    for (const bool bold : {true, false}) {
      SCOPED_TRACE(std::string(text) + (bold ? " bold" : ""));
      int w = 0, h = 0;
      const TextureInfo* atlas = cache.line(text, 40, bold, glyphs, w, h);
      ASSERT_NE(atlas, nullptr);
      const TextureInfo* whole = cache.get(text, 40, 0, bold, TextAlign::Center);
      ASSERT_NE(whole, nullptr);
      EXPECT_NEAR(w, whole->width, 2);
      EXPECT_EQ(h, whole->height);
      for (const SdlTextCache::Glyph& g : glyphs) {
        EXPECT_GE(g.x, 0);
        EXPECT_LE(g.x + g.src.w, w);
        EXPECT_LE(g.src.x + g.src.w, atlas->width);
      }
    }
  }
  int w = 0, h = 0;
  EXPECT_EQ(cache.line("caf\xC3\xA9", 40, true, glyphs, w, h), nullptr);  // not plain ASCII: one picture
  EXPECT_EQ(cache.line("two\nlines", 40, true, glyphs, w, h), nullptr);
  EXPECT_EQ(cache.line("", 40, true, glyphs, w, h), nullptr);
  EXPECT_EQ(cache.line("huge", SdlTextCache::kMaxAtlasLinePixels + 1, true, glyphs, w, h), nullptr);  // one picture

  const std::size_t pictures = cache.size();
  for (int i = 0; i <= 100; ++i) cache.line("Loading: " + std::to_string(i) + "%", 40, true, glyphs, w, h);
  EXPECT_EQ(cache.size(), pictures);
}

// Pictures a scene shows later for certain (the ride's) are decoded ahead on worker threads
// after its first frames: the frame that first shows one makes nothing, and draws exactly what
// loading it in that frame would have drawn.
TEST_F(LazyDrawing, APictureDecodedAheadIsReadyBeforeItsFirstFrameAndDrawnTheSame) {
  SoftwareTarget aheadTarget(300, 200), lazyTarget(300, 200);
  SDL_Surface *aheadSurface = aheadTarget.surface, *lazySurface = lazyTarget.surface;
  SDL_Renderer *aheadSdl = aheadTarget.sdl, *lazySdl = lazyTarget.sdl;
  {
    PictureDecodeJob firstAhead(fs::path(builtAssetDir()) / "art", {"white"});
    PictureDecodeJob firstLazy(fs::path(builtAssetDir()) / "art", {"white"});
    SdlRendererBuild ahead = SdlRenderer::create(aheadSdl, builtAssetDir(), &firstAhead);
    SdlRendererBuild lazy = SdlRenderer::create(lazySdl, builtAssetDir(), &firstLazy);
    ASSERT_TRUE(ahead.renderer && lazy.renderer);
    host.setScreenSize(300, 200);
    world::createObject("Camera").addComponent<Camera>();
    world::createObject("Ground").addComponent<Sprite>().image = "white";
    GameObject& popUp = makeCanvas("PopUp");
    Image& card = make("Card", &popUp).addComponent<Image>();
    card.image = "panel_small";
    card.size = {8, 5};
    popUp.setActive(false);
    ahead.renderer->preparePictures({"white", "panel_small"}, {"panel_small"});
    lazy.renderer->preparePictures({"white", "panel_small"});
    const SdlTextureStore& store = ahead.renderer->textures();
    auto frame = [&] {
      host.frame();
      ahead.renderer->drawFrame();
      lazy.renderer->drawFrame();
    };
    frame();
    EXPECT_EQ(store.find("panel_small"), nullptr) << "the scene's first frames come first";
    // Decoded on a worker; made a texture between frames once done (bounded wait).
    for (int i = 0; i < 1000 && !store.find("panel_small"); ++i) {
      frame();
      SDL_Delay(1);
    }
    ASSERT_NE(store.find("panel_small"), nullptr);
    EXPECT_EQ(lazy.renderer->textures().find("panel_small"), nullptr);

    const std::uint64_t made = store.made();
    popUp.setActive(true);
    frame();
    EXPECT_EQ(store.made(), made) << "nothing decoded or made in the frame that first shows it";
    ASSERT_EQ(ahead.renderer->lastCommands().size(), lazy.renderer->lastCommands().size());
    ASSERT_EQ(aheadSurface->pitch, lazySurface->pitch);
    EXPECT_EQ(std::memcmp(aheadSurface->pixels, lazySurface->pixels,
                          static_cast<std::size_t>(aheadSurface->pitch) * aheadSurface->h),
              0);
  }
}

}  // namespace
}  // namespace ll::test
