// Pointer picking on its own: what a press at a point lands on, where a tap on an object aims,
// and a press that does not outlive its scene.
#include <memory>
#include <string>

#include "platform/loop/engine.h"
#include "platform/pointer/pointer_picker.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

class Pressable final : public Script<Pressable> {
 public:
  static constexpr std::string_view kName = "Pressable";
  int down = 0, drag = 0, up = 0;
  void onPointerDown() override { ++down; }
  void onPointerDrag() override { ++drag; }
  void onPointerUp() override { ++up; }
};

using Picking = EngineFixture;

std::string nameOf(const PointerHit& h) {
  if (h.element) return "ui:" + h.element->object().name() + (h.button ? "+button" : "");
  if (h.collider) return "collider:" + h.collider->object().name();
  return "nothing";
}

TEST_F(Picking, UiBeforeCollidersScreenFixedBeforeWorldLaterBeforeEarlier) {
  // World units: the camera shows x -7.5 ... 7.5, y -5 ... 5 on a 1500 x 1000 screen, so one
  // unit is 100 pixels and the world origin is pixel (750, 500).
  makeCamera();
  auto collider = [&](const char* name, Vec3 at, Vec2 size, bool script) {
    GameObject& o = make(name, nullptr, at);
    o.addComponent<BoxCollider>().size = size;
    if (script) o.addComponent<Pressable>();
  };
  collider("wide", {0, 0, 0}, {6, 4}, true);  // x -3 ... 3, y -2 ... 2
  collider("bare", {3, 0, 0}, {2, 2}, false);  // no script: never picked
  GameObject& worldImage = make("worldImage", nullptr, {-3, 0, 0});
  Image& img = worldImage.addComponent<Image>();
  img.size = {2, 2};
  img.touchTarget = true;
  GameObject& plain = make("plain", nullptr, {0, 1.5f, 0});  // not a touch target: no cover
  plain.addComponent<Image>().size = {2, 2};
  GameObject& canvas = makeCanvas();
  GameObject& first = make("first", &canvas, {1, 0, 0});
  first.addComponent<Button>().size = {2, 2};
  GameObject& second = make("second", &canvas, {2, 0, 0});  // overlaps first on x 1 ... 2
  second.addComponent<Button>().size = {2, 2};
  GameObject& worldButton = make("worldButton", nullptr, {1.5f, 0, 0});  // under both
  worldButton.addComponent<Button>().size = {2, 2};

  struct Case {
    Vec2 screen;
    const char* hit;
  };
  const Case cases[] = {
      {{750 + 160, 500}, "ui:second+button"},    // x 1.6: both canvas buttons, the later wins
      {{750 + 50, 500}, "ui:first+button"},      // x 0.5: first only, over the world button
      {{750 + 240, 500}, "ui:second+button"},    // x 2.4: second over the world button
      {{750 - 300, 500}, "ui:worldImage"},       // a touch-target image covers the collider
      {{750, 500 - 150}, "collider:wide"},       // a plain image does not
      {{750 + 340, 500}, "nothing"},             // x 3.4: only the bare collider
      {{750, 500 - 200}, "collider:wide"},       // y 2: the collider's very edge counts
      {{750, 500 - 210}, "nothing"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nameOf(pickAt(engine(), world::viewCamera(), c.screen)), c.hit)
        << "at " << c.screen.x << ", " << c.screen.y;
}

TEST_F(Picking, TapsAimAtTheUiRectThenTheColliderThenThePosition) {
  makeCamera();
  GameObject& canvas = makeCanvas();
  GameObject& button = make("button", &canvas, {-2, 1, 0});
  button.addComponent<Button>().size = {1.2f, 1.2f};
  GameObject& part = make("part", nullptr, {1, 1, 0});
  auto& col = part.addComponent<BoxCollider>();
  col.offset = {1, 0};
  GameObject& bare = make("bare", nullptr, {-1, -2, 0});
  struct Case {
    const GameObject* obj;
    Vec2 screen;
  };
  const Case cases[] = {{&button, {550, 400}}, {&part, {950, 400}}, {&bare, {650, 700}}};
  for (const Case& c : cases) {
    const Vec2 p = world::screenPointOf(*c.obj);
    EXPECT_NEAR(p.x, c.screen.x, 1e-3) << c.obj->name();
    EXPECT_NEAR(p.y, c.screen.y, 1e-3) << c.obj->name();
  }
}

TEST_F(Picking, APressEndsWithItsSceneEvenOnAnObjectKeptAcrossScenes) {
  makeCamera();
  GameObject& kept = make("kept");
  kept.addComponent<BoxCollider>().size = {2, 2};
  Pressable& p = kept.addComponent<Pressable>();
  world::keepAcrossScenes(kept);
  host.pointerDown(world::screenPointOf(kept));
  host.frame();
  ASSERT_EQ(p.down, 1);
  host.show(std::make_unique<Scene>("Next"));
  host.frames(2);
  host.pointerUp();
  host.frame();
  EXPECT_EQ(p.drag, 0) << "the held pointer no longer drags what it pressed in the old scene";
  EXPECT_EQ(p.up, 0);
  host.tap(kept);
  EXPECT_EQ(p.down, 2) << "a new press in the new scene reaches it";
  EXPECT_EQ(p.up, 1);
}

}  // namespace
}  // namespace ll::test
