// Drawing a live scene offscreen: where sprites land, what covers what, image fill, the
// letterbox, text, button looks, immediate quads and pictures missing from the art folder.
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <vector>

#include "platform/physics/interpolate.h"
#include "platform/physics/rigid_body.h"
#include "render_fixture.h"

namespace ll::test {
namespace {

using SceneDrawing = RenderFixture;

TEST_F(SceneDrawing, RedSpriteLandsWhereTheCameraSays) {
  GameObject& cam = makeCamera();
  GameObject& o = make("red", nullptr, {3, 2, 0});
  box(o, {1, 0, 0, 1});
  draw();
  // 20 px to a unit, origin at the centre, y up: (3, 2) is pixel (210, 60).
  EXPECT_TRUE(near(at(210, 60), kRed)) << show(at(210, 60));
  EXPECT_TRUE(near(at(150, 100), background())) << show(at(150, 100));
  EXPECT_TRUE(near(at(221, 60), background()));  // just past its right edge

  cam.setLocalPosition({3, 2, -10});  // the camera follows: the sprite is now in the middle
  draw();
  EXPECT_TRUE(near(at(150, 100), kRed)) << show(at(150, 100));
  EXPECT_TRUE(near(at(210, 60), background()));
}

TEST_F(SceneDrawing, MotionInFixedStepsIsDrawnSmoothlyWithTheCameraAlongside) {
  // The camera rises at 3 units/s; a sprite rises at 5 units/s; both move only in 50 Hz steps.
  GameObject& cam = makeCamera();
  auto rising = [](GameObject& o, float speed) {
    RigidBody& rb = o.addComponent<RigidBody>();
    rb.bodyType = BodyType::Kinematic;
    rb.setVelocity({0, speed});
    o.addComponent<Interpolate>();
  };
  rising(cam, 3);
  GameObject& mover = make("mover");
  rising(mover, 5);
  GameObject& picture = make("picture", &mover);  // drawn with its parent
  box(picture, {1, 0, 0, 1});
  GameObject& still = make("still", nullptr, {-3, 0, 0});
  box(still, {0, 0, 1, 1});
  for (int i = 0; i < 10; ++i) draw();
  // Screen y (20 px to a unit, y down) of each sprite, frame by frame.
  std::vector<float> moverY, stillY;
  for (int i = 0; i < 12; ++i) {
    draw();
    const auto& cmds = screen().renderer()->lastCommands();
    ASSERT_EQ(cmds.size(), 2u);
    for (const DrawCommand& c : cmds) (c.dst.x < 100 ? stillY : moverY).push_back(c.dst.y);
  }
  for (std::size_t i = 1; i < moverY.size(); ++i) {
    EXPECT_NEAR(stillY[i] - stillY[i - 1], 3.0f * 20 / 60, 0.01f) << "the world slides under the camera evenly";
    EXPECT_NEAR(moverY[i] - moverY[i - 1], -2.0f * 20 / 60, 0.01f) << "the sprite gains on the camera evenly";
  }
}

TEST_F(SceneDrawing, ShowsTheArtNotOneFlatColour) {
  makeCamera();
  make("sky").addComponent<Sprite>().image = "menu_sky";
  make("title", nullptr, {0, 2, 0}).addComponent<Sprite>().image = "title";
  draw();
  std::vector<Uint32> seen;
  for (int y = 0; y < kH; y += 10)
    for (int x = 0; x < kW; x += 10) {
      const SDL_Color c = at(x, y);
      seen.push_back((c.r << 16) | (c.g << 8) | c.b);
    }
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 20);
}

TEST_F(SceneDrawing, TransformTurnsScalesAndMirrors) {
  makeCamera();
  // A 4 x 1 bar turned 45 degrees counter-clockwise runs up to the right; scaled by 2 it is
  // twice as long.
  GameObject& bar = make("bar");
  box(bar, {1, 0, 0, 1}, {4, 1});
  bar.setLocalRotation({0, 0, 45});
  draw();
  EXPECT_TRUE(near(at(150 + 24, 100 - 24), kRed)) << show(at(174, 76));  // (1.2, 1.2) units
  EXPECT_TRUE(near(at(150 + 24, 100 + 24), background()));             // (1.2, -1.2)
  bar.setLocalRotation({});
  bar.setLocalScale({2, 1, 1});
  draw();
  EXPECT_TRUE(near(at(150 + 75, 100), kRed));  // 3.75 units right
  EXPECT_TRUE(near(at(150 + 85, 100), background()));

  // Mirroring: the menu train faces left with its engine (red) at the left end.
  bar.setActive(false);
  GameObject& train = make("train");
  Sprite& s = train.addComponent<Sprite>();
  s.image = "menu_train";
  draw();
  const SDL_Color leftEnd = at(150 - 80, 100), rightEnd = at(150 + 80, 100);
  s.flipX = true;
  draw();
  EXPECT_TRUE(near(at(150 + 80, 100), leftEnd, 20)) << show(at(230, 100)) << " vs " << show(leftEnd);
  EXPECT_TRUE(near(at(150 - 80, 100), rightEnd, 20));
}

TEST_F(SceneDrawing, SortingOrderDecidesOverlapAndTreeOrderBreaksTies) {
  struct Case {
    int redOrder, blueOrder;
    SDL_Color front;
  };
  const Case cases[] = {
      {5, 2, kRed},
      {-3, 7, kBlue},
      {4, 4, kBlue},  // equal: the later one in the tree is drawn over the earlier
  };
  makeCamera();
  GameObject& red = make("red");
  GameObject& blue = make("blue");
  Sprite& r = box(red, {1, 0, 0, 1});
  Sprite& b = box(blue, {0, 0, 1, 1});
  for (const Case& c : cases) {
    r.sortingOrder = c.redOrder;
    b.sortingOrder = c.blueOrder;
    draw();
    EXPECT_TRUE(near(at(150, 100), c.front)) << c.redOrder << " vs " << c.blueOrder << ": " << show(at(150, 100));
  }
}

// What is drawn is found again only after an edit of the tree: every edit between two frames
// shows in the second, and equal sorting orders keep the tree's order through all of them.
TEST_F(SceneDrawing, EveryEditOfTheTreeShowsInTheNextFrame) {
  makeCamera();
  GameObject& holder = make("holder");
  GameObject& red = make("red", &holder);
  box(red, {1, 0, 0, 1});
  GameObject& blue = make("blue");
  Sprite& b = box(blue, {0, 0, 1, 1});
  GameObject* green = nullptr;
  Sprite* extra = nullptr;
  const auto drawn = [&] { return screen().renderer()->lastCommands().size(); };
  struct Step {
    const char* what;
    std::function<void()> edit;
    SDL_Color front;
    std::size_t quads;
  };
  const Step steps[] = {
      {"the later in the tree in front", [] {}, kBlue, 2},
      {"nothing edited", [] {}, kBlue, 2},
      {"red moved to the end of the tree", [&] { red.detachFromParent(); }, kRed, 2},
      {"a new object at the end", [&] { box(*(green = &make("green")), {0, 1, 0, 1}); }, kGreen, 3},
      {"the new one switched off", [&] { green->setActive(false); }, kRed, 2},
      {"and on", [&] { green->setActive(true); }, kGreen, 3},
      {"its sprite disabled", [&] { green->get<Sprite>()->setEnabled(false); }, kRed, 2},
      {"a sprite added to a drawn object", [&] { extra = &box(blue, {0, 1, 0, 1}, {1, 1}, 1); }, kGreen, 3},
      {"that sprite destroyed", [&] { world::destroy(*extra); }, kRed, 2},
      {"an order raised, no edit", [&] { b.sortingOrder = 3; }, kBlue, 2},
      {"the green object destroyed, its sprite back on", [&] {
         green->get<Sprite>()->setEnabled(true);
         world::destroy(*green);
       }, kBlue, 2},
  };
  for (const Step& s : steps) {
    s.edit();
    draw();
    EXPECT_TRUE(near(at(150, 100), s.front)) << s.what << ": " << show(at(150, 100));
    EXPECT_EQ(drawn(), s.quads) << s.what;
  }
}

TEST_F(SceneDrawing, APictureRenamedWithoutAnEditShowsInTheNextFrame) {
  // Sprites and images keep their picture between frames: a new name, one of the same length
  // too, is drawn at once, and again from what was kept.
  makeCamera();
  Sprite& sprite = make("sticker").addComponent<Sprite>();
  sprite.size = {1, 1};
  GameObject& canvas = makeCanvas();
  Image& image = make("icon", &canvas).addComponent<Image>();
  image.size = {1, 1};
  const SdlRenderer& r = *screen().renderer();
  for (const char* name : {"decal_moon", "decal_note", "decal_moon", "title", ""}) {
    SCOPED_TRACE(name);
    sprite.image = name;
    image.image = name;
    for (int frame = 0; frame < 2; ++frame) {
      draw();
      ASSERT_EQ(r.lastCommands().size(), 2u);
      const TextureInfo* want = *name ? r.textures().find(name) : nullptr;
      for (const DrawCommand& c : r.lastCommands()) {
        if (want) EXPECT_EQ(c.texture, want->texture);
        else EXPECT_EQ(c.src.w, 1) << "the plain white box";
      }
    }
  }
}

TEST_F(SceneDrawing, ParticlesDrawAmongTheSpritesByTheirEmittersOrder) {
  makeCamera();
  GameObject& back = make("back");
  box(back, {0, 1, 0, 1}, {4, 4}, 0);
  GameObject& front = make("front", nullptr, {2, 0, 0});
  Sprite& f = box(front, {0, 0, 1, 1}, {2, 4}, 10);
  GameObject& fx = make("sparks");
  ParticleEmitter& e = fx.addComponent<ParticleEmitter>();
  e.image = "white";
  e.bursts = {{0, 8}};
  e.startSpeed = 0;
  e.lifetime = 10;
  e.startSize = e.endSize = 2.0f;  // 40 px across, centred on the origin
  e.startColor = e.endColor = {1, 0, 0, 1};
  e.sortingOrder = 5;  // between the two sprites
  e.play();
  draw();
  ASSERT_GT(e.liveCount(), 0u);
  EXPECT_TRUE(near(at(145, 100), kRed)) << show(at(145, 100));   // over the green sprite
  EXPECT_TRUE(near(at(175, 100), kBlue)) << show(at(175, 100));  // under the blue one
  EXPECT_TRUE(near(at(135, 120), kGreen));                       // only where the particles are

  f.sortingOrder = 2;  // now the particles are in front of both
  draw();
  EXPECT_TRUE(near(at(165, 100), kRed)) << show(at(165, 100));
  e.clear();
  draw();
  EXPECT_TRUE(near(at(145, 100), kGreen));
}

TEST_F(SceneDrawing, TintAlphaAndInactiveObjects) {
  makeCamera();
  GameObject& o = make("half");
  Sprite& s = box(o, {0, 0, 0, 0.5f});
  draw();
  const SDL_Color bg = background(), mid = at(150, 100);
  EXPECT_TRUE(near(mid, {Uint8(bg.r / 2), Uint8(bg.g / 2), Uint8(bg.b / 2), 255}, 6)) << show(mid);
  s.setEnabled(false);
  draw();
  EXPECT_TRUE(near(at(150, 100), bg));
  s.setEnabled(true);
  o.setActive(false);
  draw();
  EXPECT_TRUE(near(at(150, 100), bg));
}

TEST_F(SceneDrawing, FillAmountCropsThePictureFromTheLeft) {
  makeCamera();
  GameObject& canvas = makeCanvas();
  GameObject& o = make("bar", &canvas);
  Image& img = o.addComponent<Image>();
  img.image = "title";  // 8 x 2.6 units: varied enough to tell cropping from squeezing
  img.size = {8, 2.6f};
  draw();
  // The rectangle spans x 70 ... 230 on screen.
  auto row = [&](int from, int to) {
    std::vector<SDL_Color> out;
    for (int x = from; x < to; ++x) out.push_back(at(x, 100));
    return out;
  };
  const std::vector<SDL_Color> full = row(70, 148);
  img.setFillAmount(0.5f);
  draw();
  const std::vector<SDL_Color> half = row(70, 148);
  for (std::size_t i = 0; i < full.size(); ++i)
    EXPECT_TRUE(near(full[i], half[i], 24)) << "x " << 70 + i << ": " << show(full[i]) << " then " << show(half[i]);
  for (int x = 152; x < 230; x += 6) EXPECT_TRUE(near(at(x, 100), background())) << "x " << x;

  img.setFillAmount(0);
  draw();
  EXPECT_TRUE(near(at(100, 100), background()));
}

TEST_F(SceneDrawing, TurnedUiIsDrawnTurnedAboutItsOwnCentre) {
  makeCamera();
  for (bool screenFixed : {false, true}) {
    SCOPED_TRACE(screenFixed ? "screen-fixed" : "world");
    GameObject& root = screenFixed ? makeCanvas("Root") : make("Root");
    GameObject& o = make("bar", &root);
    Image& img = o.addComponent<Image>();
    img.color = {1, 0, 0, 1};
    img.size = {4, 1};
    o.setLocalRotation({0, 0, 90});  // upright: x 140 ... 160, y 60 ... 140
    draw();
    EXPECT_TRUE(near(at(150, 70), kRed)) << show(at(150, 70));
    EXPECT_TRUE(near(at(180, 100), background())) << show(at(180, 100));
    // Half filled from its own left, which the turn puts at the bottom: the cut keeps the
    // whole bar's centre as its pivot.
    img.setFillAmount(0.5f);
    draw();
    EXPECT_TRUE(near(at(150, 125), kRed)) << show(at(150, 125));
    EXPECT_TRUE(near(at(150, 75), background())) << show(at(150, 75));
    world::destroy(root);
    host.frame();
  }
}

TEST_F(SceneDrawing, UiDrawsOverTheWorldAndScreenFixedUiLast) {
  GameObject& cam = makeCamera();
  GameObject& front = make("front");
  box(front, {1, 0, 0, 1}, {2, 2}, 29);  // the highest sprite band
  GameObject& canvas = makeCanvas();
  Image& fixed = make("fixed", &canvas).addComponent<Image>();
  fixed.color = {0, 0, 1, 1};  // no picture: a plain colour
  fixed.size = {1, 1};
  GameObject& worldUi = make("world ui", nullptr, {0.75f, 0, 0});
  Image& w = worldUi.addComponent<Image>();
  w.color = {0, 1, 0, 1};
  w.size = {1, 1};
  draw();
  EXPECT_TRUE(near(at(150, 100), kBlue)) << show(at(150, 100));   // fixed over world UI over sprites
  EXPECT_TRUE(near(at(168, 100), kGreen)) << show(at(168, 100));  // world UI over the sprite
  EXPECT_TRUE(near(at(150, 85), kRed));

  cam.setLocalPosition({5, 0, -10});  // world UI moves with the world, screen-fixed UI stays
  draw();
  EXPECT_TRUE(near(at(150, 100), kBlue));
  EXPECT_TRUE(near(at(68, 100), kGreen)) << show(at(68, 100));
}

TEST_F(SceneDrawing, ButtonLooksPressedAndNotPressable) {
  makeCamera();
  GameObject& canvas = makeCanvas();
  GameObject& b = make("button", &canvas);
  Image& img = b.addComponent<Image>();
  img.color = {1, 0, 0, 1};
  img.size = {4, 4};  // x 110 ... 190
  Button& button = b.addComponent<Button>();
  draw();
  EXPECT_TRUE(near(at(150, 100), kRed));
  EXPECT_TRUE(near(at(111, 100), kRed));

  host.pointerDown({150, 100});
  draw();
  const SDL_Color pressed = at(150, 100);
  EXPECT_LT(pressed.r, 235) << show(pressed);                 // darker
  EXPECT_TRUE(near(at(111, 100), background())) << show(at(111, 100));  // and a little smaller
  host.pointerUp();
  draw();
  EXPECT_TRUE(near(at(111, 100), kRed));

  button.interactable = false;
  draw();
  const SDL_Color grey = at(150, 100);
  EXPECT_LT(grey.r, 235) << show(grey);
  EXPECT_GT(grey.b, 60) << show(grey);  // half see-through over the blue-ish background
}

TEST_F(SceneDrawing, TextRendersAlignsAndWraps) {
  makeCamera();
  GameObject& canvas = makeCanvas();
  GameObject& o = make("label", &canvas);
  Text& t = o.addComponent<Text>();
  t.text = "Loading: 20%";
  t.size = {14, 2};
  t.fontSize = 1;  // 20 px lines
  t.color = {0, 0, 0, 1};
  // The box of dark pixels within the text's rectangle (x 10 ... 290, y 80 ... 120).
  struct Ink {
    int minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
  };
  auto ink = [&] {
    Ink k;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const SDL_Color c = at(x, y);
        if (c.r + c.g + c.b < 200) {
          k.minX = std::min(k.minX, x), k.maxX = std::max(k.maxX, x);
          k.minY = std::min(k.minY, y), k.maxY = std::max(k.maxY, y);
        }
      }
    return k;
  };
  struct Case {
    TextAlign align;
    int minX, maxX;  // where the ink must lie
  };
  const Case cases[] = {{TextAlign::Left, 10, 150}, {TextAlign::Center, 80, 220}, {TextAlign::Right, 150, 290}};
  for (const Case& c : cases) {
    t.align = c.align;
    draw();
    const Ink k = ink();
    ASSERT_GE(k.maxX, 0) << "no text drawn";
    EXPECT_GE(k.minX, c.minX);
    EXPECT_LE(k.maxX, c.maxX);
    EXPECT_LT(k.maxY - k.minY, 25);  // one line
  }
  // Too long for its width: it wraps onto more lines and stays inside the width.
  t.align = TextAlign::Center;
  t.text = "a long line of words that cannot fit";
  t.size = {5, 6};  // x 100 ... 200
  draw();
  const Ink k = ink();
  EXPECT_GE(k.minX, 98);
  EXPECT_LE(k.maxX, 202);
  EXPECT_GT(k.maxY - k.minY, 40);  // at least three lines
}

TEST_F(SceneDrawing, ChangingTextsDoNotPileUpTextures) {
  makeCamera();
  GameObject& canvas = makeCanvas();
  Text& t = make("percent", &canvas).addComponent<Text>();
  t.size = {10, 2};
  for (int i = 0; i <= 400; ++i) {
    t.text = "Loading: " + std::to_string(i) + "%";
    draw();
  }
  EXPECT_LE(screen().renderer()->texts().size(), SdlTextCache::kKeepFrames + 2);
}

// Draws full-screen quads during the frame's immediate pass.
class Quads final : public ComponentOf<Quads, Behaviour> {
 public:
  struct Q {
    Color color;
    int depth;
  };
  std::vector<Q> quads;
  std::string_view typeName() const override { return "Quads"; }
  bool wantsImmediateDraw() const override { return true; }
  void onImmediateDraw(ImmediateDraw& d) override {
    for (const Q& q : quads) {
      d.setColor(q.color);
      d.setDepth(q.depth);
      d.drawTexture(0, 0, d.screenWidth(), d.screenHeight(), "fade_black");
    }
  }
};

TEST_F(SceneDrawing, ImmediateQuadsCoverTheScreenByAlphaAndDepth) {
  makeCamera();
  GameObject& canvas = makeCanvas();
  Image& ui = make("ui", &canvas).addComponent<Image>();
  ui.color = {1, 0, 0, 1};
  Quads& q = make("fader").addComponent<Quads>();
  // fade_black tinted keeps black: colours below are told apart by alpha and order only.
  q.quads = {{{1, 1, 1, 1}, -1000}};
  draw();
  EXPECT_TRUE(near(at(150, 100), kBlack)) << show(at(150, 100));  // over the UI too
  EXPECT_TRUE(near(at(2, 2), kBlack));
  EXPECT_TRUE(near(at(297, 197), kBlack));

  q.quads = {{{1, 1, 1, 0}, -1000}};
  draw();
  EXPECT_TRUE(near(at(150, 100), kRed));
  EXPECT_TRUE(near(at(2, 2), background()));

  q.quads = {{{1, 1, 1, 0.5f}, 0}};
  draw();
  EXPECT_TRUE(near(at(150, 100), {128, 0, 0, 255}, 6)) << show(at(150, 100));
}

TEST_F(SceneDrawing, ImmediateQuadsScaleFromTheEngineScreenToTheOutput) {
  makeCamera();
  host.setScreenSize(1500, 1000);  // five times the output
  Quads& q = make("fader").addComponent<Quads>();
  q.quads = {{{1, 1, 1, 1}, 0}};
  draw();
  EXPECT_TRUE(near(at(297, 197), kBlack)) << show(at(297, 197));
}

TEST_F(SceneDrawing, UnknownPictureIsAMagentaBoxAndOneWarning) {
  makeCamera();
  make("a").addComponent<Sprite>().image = "no_such_picture";
  make("b", nullptr, {3, 0, 0}).addComponent<Sprite>().image = "no_such_picture";
  draw();
  draw();
  EXPECT_TRUE(near(at(150, 100), {255, 0, 255, 255})) << show(at(150, 100));
  EXPECT_TRUE(near(at(210, 100), {255, 0, 255, 255}));
  const auto& msgs = log::engineMessages();
  EXPECT_EQ(std::count_if(msgs.begin(), msgs.end(),
                          [](const std::string& m) { return m.find("no_such_picture") != std::string::npos; }),
            1);
}

TEST_F(SceneDrawing, WritesTheFrameAsPng) {
  makeCamera();
  box(make("red"), {1, 0, 0, 1});
  draw();
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "ll_render_frame.png";
  std::filesystem::remove(file);
  ASSERT_TRUE(screen().writePng(file));
  SDL_Surface* back = IMG_Load(file.string().c_str());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->w, kW);
  EXPECT_EQ(back->h, kH);
  SDL_FreeSurface(back);
  EXPECT_FALSE(screen().writePng(std::filesystem::path(::testing::TempDir()) / "no_such_dir" / "x.png"));
}

// Values no scene file may give can still come from scripts or from scales multiplying down a
// tree: such things are left undrawn, while the rest of the frame draws as ever.
TEST_F(SceneDrawing, WhatCannotBeDrawnSensiblyIsLeftOutAndTheRestDraws) {
  makeCamera();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const Vec3 at : {Vec3{9e18f, 0, 0}, Vec3{0, 3e38f, 0}, Vec3{nan, 0, 0}}) box(make("far", nullptr, at), {0, 1, 0, 1});
  GameObject& huge = make("huge");
  huge.setLocalScale({1e30f, 1e30f, 1});
  box(huge, {0, 1, 0, 1});
  GameObject& turned = make("turned", nullptr, {-5, 0, 0});
  turned.setLocalRotation({0, 0, nan});
  box(turned, {0, 1, 0, 1});
  GameObject& canvas = makeCanvas();
  for (const float size : {1e9f, nan, 1e-9f}) {
    Text& t = make("label", &canvas).addComponent<Text>();
    t.text = "Hello";
    t.size = {14, 2};
    t.fontSize = size;
  }
  Text& wide = make("wide", &canvas).addComponent<Text>();
  wide.text = "Hello";
  wide.size = {3e38f, 2};
  GameObject& red = make("red", nullptr, {3, 2, 0});
  box(red, {1, 0, 0, 1});
  draw();
  EXPECT_TRUE(near(at(210, 60), kRed)) << show(at(210, 60));
  EXPECT_TRUE(near(at(150, 140), background())) << show(at(150, 140));

  // A turned picture whose turned box is thousands of times the screen is left out (turning it
  // in software takes seconds a frame); the same picture unturned is drawn.
  host.restart();
  makeCamera();
  GameObject& band = make("band");
  band.setLocalScale({2000, 1, 1});
  box(band, {0, 1, 0, 1});
  draw();
  EXPECT_EQ(screen().renderer()->lastCommands().size(), 1u);
  band.setLocalRotation({0, 0, 10});
  draw();
  EXPECT_TRUE(screen().renderer()->lastCommands().empty());

  // A long text at a large size would become a picture of hundreds of megabytes: not drawn.
  host.restart();
  makeCamera();
  Text& essay = make("essay", &makeCanvas()).addComponent<Text>();
  essay.text = std::string(16'000, 'A');
  essay.size = {14, 9};
  essay.fontSize = 5;  // 100 px lines
  draw();
  EXPECT_TRUE(screen().renderer()->lastCommands().empty());
  essay.text = "AAAA";
  draw();
  EXPECT_FALSE(screen().renderer()->lastCommands().empty());  // a glyph quad per letter
}

}  // namespace
}  // namespace ll::test
