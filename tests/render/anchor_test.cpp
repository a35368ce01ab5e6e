// Screen-fixed UI anchored to the screen's corners, edges and centre: on wider and taller
// screens an anchored button keeps its distance from the real edge and a touch there presses it;
// the device's insets push it inwards, a fill element covers the whole screen, a label follows
// its button. Odd screen sizes are held to sane ones.
#include <cmath>
#include <string>

#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

class Anchors : public EngineFixture {
 protected:
  Anchors() {
    makeCamera();
    canvas = &makeCanvas("UI");
  }
  // A 1 x 1 button at a safe-frame position with the anchor, noting its clicks.
  Button& button(const std::string& name, Vec2 at, Anchor anchor) {
    GameObject& o = make(name, canvas, {at.x, at.y, 0});
    o.addComponent<Image>();
    Button& b = o.addComponent<Button>();
    b.size = {1, 1};
    b.anchor = anchor;
    b.addListener([this, name] { clicked += name; });
    return b;
  }
  GameObject* canvas = nullptr;
  std::string clicked;
};

TEST_F(Anchors, AnchoredButtonsKeepTheirDistanceFromTheRealEdgesAndTakeTouchesThere) {
  struct Place {
    std::string name;
    Vec2 at;  // a unit in from its sides of the 15 x 10 safe frame
    Anchor anchor;
    int sx, sy;  // the sides it keeps to: -1 left / bottom, 1 right / top, 0 neither
  };
  const Place places[] = {
      {"topLeft", {-6.5f, 4}, Anchor::TopLeft, -1, 1},       {"topRight", {6.5f, 4}, Anchor::TopRight, 1, 1},
      {"bottomLeft", {-6.5f, -4}, Anchor::BottomLeft, -1, -1}, {"bottomRight", {6.5f, -4}, Anchor::BottomRight, 1, -1},
      {"top", {0.5f, 4}, Anchor::Top, 0, 1},                 {"bottom", {0.5f, -4}, Anchor::Bottom, 0, -1},
      {"left", {-6.5f, 0.5f}, Anchor::Left, -1, 0},          {"right", {6.5f, 0.5f}, Anchor::Right, 1, 0},
      {"center", {2, 1}, Anchor::Center, 0, 0},
  };
  for (const Place& p : places) button(p.name, p.at, p.anchor);
  struct Screen {
    int w, h;
  };
  for (const Screen s : {Screen{1500, 1000}, Screen{2400, 1080}, Screen{2048, 1536}, Screen{1280, 800}}) {
    const float w = static_cast<float>(s.w), h = static_cast<float>(s.h);
    host.setScreenSize(w, h);
    host.frame();
    const float ppu = fitView(kViewAspect, w, h).h / 10;
    for (const Place& p : places) {
      SCOPED_TRACE(p.name + " at " + std::to_string(s.w) + " x " + std::to_string(s.h));
      // As far from the screen's own edge as from the safe frame's, in this screen's pixels; on
      // a free axis, where the safe frame puts it.
      const float x = p.sx < 0 ? (p.at.x + 7.5f) * ppu : p.sx > 0 ? w - (7.5f - p.at.x) * ppu : w / 2 + p.at.x * ppu;
      const float y = p.sy > 0 ? (5 - p.at.y) * ppu : p.sy < 0 ? h - (p.at.y + 5) * ppu : h / 2 - p.at.y * ppu;
      const Vec2 aim = world::screenPointOf(*world::find("UI/" + p.name));
      EXPECT_NEAR(aim.x, x, 1.0f);
      EXPECT_NEAR(aim.y, y, 1.0f);
      clicked.clear();
      host.tapAt({x, y});
      EXPECT_EQ(clicked, p.name);
    }
  }
}

TEST_F(Anchors, InsetsPushCornerButtonsInwardsAndFillCoversTheWholeScreen) {
  Button& corner = button("corner", {-6.5f, 4}, Anchor::TopLeft);
  GameObject& label = make("Label", &corner.object(), {0.2f, 0, 0});
  Text& text = label.addComponent<Text>();  // no anchor of its own: it follows the button
  GameObject& dim = make("Dim", canvas, {3, 3, 0});
  Image& fill = dim.addComponent<Image>();
  fill.size = {2, 2};
  fill.anchor = Anchor::Fill;
  host.setScreenSize(2400, 1080);
  host.frame();
  const float before = world::screenPointOf(corner.object()).x;
  EXPECT_NEAR(text.rect().center().x, corner.rect().center().x + 0.2f, 1e-4f);
  world::setScreenInsets({120, 0, 0, 0});  // a notch on the left
  EXPECT_NEAR(world::screenPointOf(corner.object()).x, before + 120, 1.0f);
  EXPECT_NEAR(text.rect().center().x, corner.rect().center().x + 0.2f, 1e-4f);
  // The fill covers the whole drawn screen, insets and all.
  const Camera& cam = world::viewCamera();
  const Bounds r = fill.rect();
  const Vec2 a = cam.viewToScreen({r.min.x, r.max.y}, 2400, 1080), b = cam.viewToScreen({r.max.x, r.min.y}, 2400, 1080);
  EXPECT_NEAR(a.x, 0, 1.0f);
  EXPECT_NEAR(a.y, 0, 1.0f);
  EXPECT_NEAR(b.x, 2400, 1.0f);
  EXPECT_NEAR(b.y, 1080, 1.0f);
  world::setScreenInsets({});
}

TEST_F(Anchors, OddScreenSizesAreHeldToSaneOnes) {
  button("corner", {-6.5f, 4}, Anchor::TopLeft);
  struct Size {
    float w, h;
  };
  for (const Size s : {Size{0, 0}, Size{1, 10000}, Size{-5, 300}, Size{NAN, 1000}, Size{1e9f, 1e9f}}) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    host.setScreenSize(s.w, s.h);
    host.frame();
    EXPECT_GE(world::screenWidth(), 1.0f);
    EXPECT_GE(world::screenHeight(), 1.0f);
    EXPECT_LE(world::screenWidth(), 16384.0f);
    EXPECT_LE(world::screenHeight(), 16384.0f);
    const Vec2 p = world::screenPointOf(*world::find("UI/corner"));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    const Vec3 back = world::screenToWorld({0.5f, 0.5f});
    EXPECT_TRUE(std::isfinite(back.x) && std::isfinite(back.y));
  }
}

}  // namespace
}  // namespace ll::test
