// Bounds and the inclusive overlap, the camera's no-stretch fit, and pointer events over UI
// and colliders.
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace ll::test {
namespace {

TEST(Bounds, OverlapIncludesTouchingEdges) {
  struct Case {
    Bounds a, b;
    bool overlap;
  };
  const Case cases[] = {
      {{{0, 0}, {1, 1}}, {{0.5f, 0.5f}, {2, 2}}, true},
      {{{0, 0}, {1, 1}}, {{1, 0}, {2, 1}}, true},    // share an edge
      {{{0, 0}, {1, 1}}, {{1, 1}, {2, 2}}, true},    // share a corner
      {{{0, 0}, {1, 1}}, {{1.001f, 0}, {2, 1}}, false},
      {{{0, 0}, {1, 1}}, {{0, -3}, {1, -1}}, false},
      {{{0, 0}, {4, 4}}, {{1, 1}, {2, 2}}, true},    // inside
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.overlaps(c.b), c.overlap);
    EXPECT_EQ(c.b.overlaps(c.a), c.overlap);
  }
}

using Space = EngineFixture;

TEST_F(Space, ColliderBoundsFollowTheTransform) {
  GameObject& o = make("o", nullptr, {2, 1, 0});
  auto& c = o.addComponent<BoxCollider>();
  c.size = {2, 1};
  c.offset = {0.5f, 0};
  Bounds b = c.worldBounds();
  EXPECT_FLOAT_EQ(b.min.x, 1.5f);
  EXPECT_FLOAT_EQ(b.max.y, 1.5f);
  o.setLocalRotation({0, 0, 90});
  o.setLocalScale({2, 2, 1});
  b = c.worldBounds();
  EXPECT_NEAR(b.size().x, 2, 1e-5);  // height 1 x scale 2, turned onto x
  EXPECT_NEAR(b.size().y, 4, 1e-5);
  EXPECT_NEAR(b.center().y, 2, 1e-5);
}

TEST(CameraFit, ViewIsFittedWithoutStretching) {
  struct Case {
    float w, h;
    Viewport v;
  };
  const Case cases[] = {
      {1500, 1000, {0, 0, 1500, 1000}},
      {2400, 1000, {450, 0, 1500, 1000}},  // wider: bars on the sides
      {1500, 1500, {0, 250, 1500, 1000}},  // taller: bars top and bottom
      {1920, 1280, {0, 0, 1920, 1280}},
  };
  for (const Case& c : cases) {
    const Viewport v = fitView(1.5f, c.w, c.h);
    EXPECT_FLOAT_EQ(v.x, c.v.x);
    EXPECT_FLOAT_EQ(v.y, c.v.y);
    EXPECT_FLOAT_EQ(v.w, c.v.w);
    EXPECT_FLOAT_EQ(v.h, c.v.h);
  }
}

TEST_F(Space, ScreenAndWorldConvertBothWaysThroughTheFit) {
  GameObject& cam = makeCamera();
  cam.setLocalPosition({3, 20, -10});
  host.setScreenSize(2400, 1000);
  const Vec3 centre = world::screenToWorld({1200, 500});
  EXPECT_NEAR(centre.x, 3, 1e-4);
  EXPECT_NEAR(centre.y, 20, 1e-4);
  const Vec3 corner = world::screenToWorld({450, 0});  // top left of the view, not the bar
  EXPECT_NEAR(corner.x, 3 - 7.5f, 1e-4);
  EXPECT_NEAR(corner.y, 25, 1e-4);
  const Vec2 back = world::worldToScreen({4, 19, 0});
  EXPECT_NEAR(back.x, 1300, 1e-3);
  EXPECT_NEAR(back.y, 600, 1e-3);
}

class Counter final : public Script<Counter> {
 public:
  static constexpr std::string_view kName = "Counter";
  int down = 0, drag = 0, up = 0;
  void onPointerDown() override { ++down; }
  void onPointerDrag() override { ++drag; }
  void onPointerUp() override { ++up; }
};

using Pointer = EngineFixture;

TEST_F(Pointer, FrontMostColliderTakesThePress) {
  makeCamera();
  auto collider = [&](const char* name, int order, float z) -> Counter& {
    GameObject& o = make(name, nullptr, {0, 0, z});
    o.addComponent<BoxCollider>().size = {2, 2};
    o.addComponent<Sprite>().sortingOrder = order;
    return o.addComponent<Counter>();
  };
  Counter& low = collider("low", 1, 0);
  Counter& high = collider("high", 5, 0);
  Counter& highNear = collider("highNear", 5, -1);
  Counter& highNearNewer = collider("highNearNewer", 5, -1);
  host.tapAt({750, 500});
  EXPECT_EQ(low.down + high.down + highNear.down, 0);
  EXPECT_EQ(highNearNewer.down, 1);
  highNearNewer.object().get<BoxCollider>()->setEnabled(false);
  host.tapAt({750, 500});
  EXPECT_EQ(highNear.down, 1) << "a disabled collider takes no pointer events";
}

TEST_F(Pointer, OnlyCollidersWithAScriptSwitchedOnTakeThePress) {
  makeCamera();
  GameObject& part = make("part");
  part.addComponent<BoxCollider>().size = {2, 2};
  part.addComponent<Sprite>().sortingOrder = 3;
  Counter& c = part.addComponent<Counter>();
  GameObject& target = make("target");  // a bare collider drawn in front of the part
  target.addComponent<BoxCollider>().size = {2, 2};
  target.addComponent<Sprite>().sortingOrder = 10;
  host.drag(world::screenPointOf(part), {900, 500}, 2);
  EXPECT_EQ(c.down, 1) << "the target in front did not steal the press";
  EXPECT_EQ(c.drag, 2);
  EXPECT_EQ(c.up, 1);

  GameObject& off = make("off");  // in front too, but its script is switched off
  off.addComponent<BoxCollider>().size = {2, 2};
  off.addComponent<Sprite>().sortingOrder = 12;
  Counter& offScript = off.addComponent<Counter>();
  offScript.setEnabled(false);
  host.tap(part);
  EXPECT_EQ(offScript.down, 0);
  EXPECT_EQ(c.down, 2);
  offScript.setEnabled(true);
  host.tap(part);
  EXPECT_EQ(offScript.down, 1) << "switched on, it is the front-most again";
  EXPECT_EQ(c.down, 2);
}

TEST_F(Pointer, DragOnLaterFramesReleaseOnTheReleaseFrame) {
  makeCamera();
  GameObject& o = make("o");
  o.addComponent<BoxCollider>();
  Counter& c = o.addComponent<Counter>();
  host.drag(world::screenPointOf(o), {0, 0}, 5);  // ends far away: release still comes
  EXPECT_EQ(c.down, 1);
  EXPECT_EQ(c.drag, 5);
  EXPECT_EQ(c.up, 1);
}

TEST_F(Pointer, PressedColliderDestroyedMidDragGetsNothingMore) {
  makeCamera();
  GameObject& o = make("o");
  auto& col = o.addComponent<BoxCollider>();
  Counter& c = o.addComponent<Counter>();
  host.pointerDown(world::screenPointOf(o));
  host.frame();
  world::destroy(col);
  host.frames(3);
  host.pointerUp();
  host.frame();
  EXPECT_EQ(c.down, 1);
  EXPECT_EQ(c.drag, 1) << "the drag of the frame it was destroyed in, then none";
  EXPECT_EQ(c.up, 0);
}

TEST_F(Pointer, UiComesFirstAndButtonsClickOnReleaseOverThemselves) {
  makeCamera();
  GameObject& under = make("under");
  under.addComponent<BoxCollider>().size = {4, 4};
  Counter& world = under.addComponent<Counter>();
  GameObject& canvas = makeCanvas();
  GameObject& b = make("button", &canvas);
  Button& button = b.addComponent<Button>();
  button.size = {2, 2};
  int clicks = 0;
  button.addListener([&] { ++clicks; });
  host.tap(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.down, 0) << "the button covered the collider";
  host.drag(world::screenPointOf(b), {10, 10}, 3);
  EXPECT_EQ(clicks, 1) << "released elsewhere: no click";
  button.interactable = false;
  host.tap(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.down, 0) << "a non-interactable button still covers what lies under it";
  button.interactable = true;
  button.setEnabled(false);
  host.tap(b);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(world.down, 0) << "a disabled button still covers what lies under it";
  b.setActive(false);
  host.tap(under);
  EXPECT_EQ(world.down, 1);
}

TEST_F(Pointer, ButtonsRunPressActionsOnTheDownAndReleaseActionsWhereverTheTouchEnds) {
  makeCamera();
  GameObject& canvas = makeCanvas();
  GameObject& b = make("button", &canvas);
  Button& button = b.addComponent<Button>();
  button.size = {2, 2};
  std::vector<std::string> heard;
  button.onPress.push_back([&] { heard.push_back("press"); });
  button.onRelease.push_back([&] { heard.push_back("release"); });
  button.addListener([&] { heard.push_back("click"); });
  using Heard = std::vector<std::string>;

  host.pointerDown(world::screenPointOf(b));
  host.frame();
  EXPECT_EQ(heard, Heard{"press"}) << "on the frame the touch goes down";
  EXPECT_TRUE(button.pressedLook());
  host.frames(10);
  EXPECT_EQ(heard, Heard{"press"}) << "holding runs nothing more";
  host.pointerUp();
  host.frame();
  EXPECT_EQ(heard, (Heard{"press", "release", "click"}));
  EXPECT_FALSE(button.pressedLook());

  // Slid off before letting go: the release still comes, the click does not.
  heard.clear();
  host.drag(world::screenPointOf(b), {10, 10}, 3);
  EXPECT_EQ(heard, (Heard{"press", "release"}));

  // Something takes the touch over mid-press: the press ends there, and only once.
  heard.clear();
  bool blocked = false;
  world::setPointerBlocker([&](const Input&) { return blocked; });
  host.pointerDown(world::screenPointOf(b));
  host.frame();
  blocked = true;
  host.frames(2);
  blocked = false;
  host.pointerUp();
  host.frame();
  EXPECT_EQ(heard, (Heard{"press", "release"}));

  // A button switched off while held gets no release; one that cannot be pressed gets nothing.
  heard.clear();
  host.pointerDown(world::screenPointOf(b));
  host.frame();
  b.setActive(false);
  host.pointerUp();
  host.frame();
  EXPECT_EQ(heard, Heard{"press"});
  EXPECT_FALSE(button.pressedLook());
  b.setActive(true);
  button.interactable = false;
  heard.clear();
  host.tap(b);
  EXPECT_TRUE(heard.empty());
}

TEST_F(Pointer, TurnedButtonsAreHitWhereTheyAreDrawn) {
  // A 4 x 1 button, turned 90 degrees by itself or by its parent, stands upright: (0, 1.5) is
  // on it and (1.5, 0), on the unturned bar, is not. Screen-fixed and world UI alike.
  struct Case {
    bool screenFixed;
    float parentTurn, ownTurn;
    Vec2 point;
    bool hit;
  };
  const Case cases[] = {
      {false, 0, 0, {1.5f, 0}, true},     {false, 0, 0, {0, 1.5f}, false},
      {false, 0, 90, {0, 1.5f}, true},    {false, 0, 90, {1.5f, 0}, false},
      {false, 60, 30, {0, -1.5f}, true},  {false, 60, 30, {-1.5f, 0}, false},
      {true, 0, -90, {0, 1.9f}, true},    {true, 0, -90, {1.9f, 0}, false},
      {true, 45, 0, {1.2f, 1.2f}, true},  {true, 45, 0, {1.2f, -1.2f}, false},
  };
  makeCamera();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "fixed " << c.screenFixed << " turns " << c.parentTurn << "+" << c.ownTurn
                                      << " at " << c.point.x << "," << c.point.y);
    GameObject& root = c.screenFixed ? makeCanvas("Root") : make("Root");
    root.setLocalRotation({0, 0, c.parentTurn});
    GameObject& b = make("button", &root);
    b.setLocalRotation({0, 0, c.ownTurn});
    Button& button = b.addComponent<Button>();
    button.size = {4, 1};
    int clicks = 0;
    button.addListener([&] { ++clicks; });
    host.tapAt(world::worldToScreen({c.point.x, c.point.y, 0}));  // the camera is at the origin
    EXPECT_EQ(clicks, c.hit ? 1 : 0);
    world::destroy(root);
    host.frame();
  }
}

TEST_F(Pointer, TouchTargetImageSwallowsTouches) {
  makeCamera();
  GameObject& under = make("under");
  under.addComponent<BoxCollider>().size = {4, 4};
  Counter& world = under.addComponent<Counter>();
  GameObject& canvas = makeCanvas();
  Image& dim = make("dim", &canvas).addComponent<Image>();
  dim.size = {15, 10};
  host.tap(under);
  EXPECT_EQ(world.down, 1) << "an image that is not a touch target lets touches through";
  dim.touchTarget = true;
  host.tap(under);
  EXPECT_EQ(world.down, 1);
}

TEST_F(Pointer, KeysHavePressedHeldReleasedEdges) {
  Input& in = world::input();
  host.key(Key::Back, true);
  host.frame();
  EXPECT_TRUE(in.keyPressed(Key::Back));
  EXPECT_TRUE(in.keyHeld(Key::Back));
  host.frame();
  EXPECT_FALSE(in.keyPressed(Key::Back));
  EXPECT_TRUE(in.keyHeld(Key::Back));
  host.key(Key::Back, false);
  host.frame();
  EXPECT_TRUE(in.keyReleased(Key::Back));
  EXPECT_FALSE(in.keyHeld(Key::Back));
  in.feedKeyTap(Key::Back);  // down and up between two frames
  host.frame();
  EXPECT_TRUE(in.keyPressed(Key::Back));
  host.frame();
  EXPECT_TRUE(in.keyReleased(Key::Back));
}

TEST_F(Pointer, AKeyBlockerOwnsTheKeysItTakesUntilTheyAreLetGo) {
  // What scripts see of the back key, frame by frame, while a blocker (an advert card) that
  // is up for the frames marked takes the keys: a press it takes stays hidden, held and
  // released, even once the blocker has gone; the next press is the game's again.
  Input& in = world::input();
  bool up = false;
  int looks = 0;
  world::setKeyBlocker([&](const Input&) {
    ++looks;
    return up;
  });
  struct Step {
    bool down;     // the key this frame
    bool blocker;  // the blocker is up this frame
    bool pressed, held, released;  // what scripts see
  };
  const Step steps[] = {
      {true, false, true, true, false},     // the game's press
      {true, true, false, false, false},    // the card opens over a held key: the key is its
      {false, false, false, false, false},  // its release stays hidden, card gone or not
      {true, true, false, false, false},    // a press while the card is up
      {true, false, false, false, false},   // still held after the card went: still the card's
      {false, false, false, false, false},
      {true, false, true, true, false},     // let go: the next press reaches the game
      {false, false, false, false, true},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    up = s.blocker;
    host.key(Key::Back, s.down);
    host.frame();
    EXPECT_EQ(in.keyPressed(Key::Back), s.pressed);
    EXPECT_EQ(in.keyHeld(Key::Back), s.held);
    EXPECT_EQ(in.keyReleased(Key::Back), s.released);
  }
  EXPECT_EQ(looks, n) << "asked once a frame";

  // A press and release between two frames (the browser's back) while the card is up.
  up = true;
  in.feedKeyTap(Key::Back);
  host.frame();
  up = false;
  EXPECT_FALSE(in.keyPressed(Key::Back));
  host.frame();
  EXPECT_FALSE(in.keyReleased(Key::Back));
  world::setKeyBlocker(nullptr);
}

}  // namespace
}  // namespace ll::test
