// Drag-and-snap parts on small fixtures: the snap test and when it runs, the drop back to the
// start, the held order until the part settles, and the hooks a family member changes.
#include "game/assembly/drag_script.h"
#include "platform/render/particle_emitter.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::dragScript;
using game::DragSnapPart;

// A counted member of the family, as the car body parts are: its own fitted size and drop
// order, a counter bumped at the snap, and a next part switched on below its group limit.
class CountedPart final : public game::DragSnapScript<CountedPart> {
 public:
  static constexpr std::string_view kName = "CountedPartForTest";
  static inline int count = 0;
  static constexpr int kLimit = 2;
  float XXX = 2, YYY = 2;
  ObjectRef nextScript1;

 protected:
  Vec2 fittedScale() const override { return {XXX, YYY}; }
  int droppedOrder() const override { return 5; }
  void onSnapped() override { ++count; }
  void openNextStep() override {
    setActive(nextScript, true);
    if (count == kLimit) {
      setActive(nextScript1, true);
      count = 0;
    } else {
      game::switchOnPart<CountedPart>(nextScript);
    }
  }
};

// Camera at the origin: world (x, y) is screen (750 + 100 x, 500 - 100 y).
Vec2 screenOf(float x, float y) { return {750 + 100 * x, 500 - 100 * y}; }

class DragSnap : public EngineFixture {
 protected:
  DragSnap() {
    makeCamera();
    holder = &make("Holder", nullptr, {2, 1, 0});
    goal = &make("Goal", nullptr, {4, 0, 0});  // bounds 3.5 ... 4.5 x -0.5 ... 0.5
    goal->addComponent<BoxCollider>();
    indicator = &make("Indicator");
    indicator->setActive(false);
    next = &make("Next");
    next->setActive(false);
    burst = &make("Burst");
    emitter = &burst->addComponent<ParticleEmitter>();
  }

  // A part under Holder at world (-3, 0), unit box, scale 1 everywhere unless changed.
  template <class T = dragScript>
  T& makePart(const char* name = "Part", Vec3 world = {-3, 0, 0}) {
    GameObject& o = make(name, holder, {world.x - 2, world.y - 1, 0});
    o.addComponent<Sprite>().sortingOrder = 4;
    o.addComponent<BoxCollider>();
    T& s = o.addComponent<T>();
    s.Collider1 = goal;
    s.Indicator = indicator;
    s.nextScript = next;
    s.particle = burst;
    s.Xposition = 2;  // world (4, 0)
    s.YPosition = -1;
    s.LayerOrder = 7;
    return s;
  }
  int order(const DragSnapPart& p) { return p.object().get<Sprite>()->sortingOrder; }
  // Press on the part (one frame), then move the held pointer to world (x, y) (one frame).
  void pressAndMove(const DragSnapPart& p, float x, float y) {
    host.pointerDown(world::screenPointOf(p.object()));
    host.frame();
    host.pointerMove(screenOf(x, y));
    host.frame();
  }

  GameObject* holder;
  GameObject* goal;
  GameObject* indicator;
  GameObject* next;
  GameObject* burst;
  ParticleEmitter* emitter;
};

TEST_F(DragSnap, SnapsWhenTheBoxesTouchAndNotBefore) {
  struct Case {
    float x;  // pointer world x; the part's right edge is x + 0.5, the goal's left edge 3.5
    bool snaps;
  };
  const Case cases[] = {{2.5f, false}, {2.98f, false}, {3.0f, true}, {3.4f, true}, {5.0f, true}};
  for (const Case& c : cases) {
    dragScript& p = makePart("Part");
    host.frame();  // start
    pressAndMove(p, c.x, 0);
    EXPECT_EQ(p.placed(), c.snaps) << "pointer at x " << c.x;
    host.pointerUp();
    host.frame();
    world::destroy(p.object());
    host.frame();
  }
}

TEST_F(DragSnap, DragPutsThePivotUnderThePointerThroughTheMainCamera) {
  GameObject& cam = *world::find("Main Camera");
  cam.setLocalPosition({10, 2, -10});
  dragScript& p = makePart("Part", {7, 2, 0});
  host.frame();
  host.pointerDown(world::screenPointOf(p.object()) + Vec2{30, 0});  // grabbed off-centre
  host.frame();
  host.pointerMove({750, 300});
  host.frame();
  const Vec3 at = p.object().position();
  EXPECT_NEAR(at.x, 10, 1e-4);
  EXPECT_NEAR(at.y, 4, 1e-4);
  EXPECT_NEAR(at.z, 0, 1e-4) << "10 units in front of the camera";
}

TEST_F(DragSnap, SnapHappensOnTheFirstDragFrameNotOnThePress) {
  dragScript& p = makePart("Part", {3.2f, 0, 0});  // already touching its goal
  host.frame();
  host.pointerDown(world::screenPointOf(p.object()));
  host.frame();
  EXPECT_FALSE(p.placed());
  EXPECT_EQ(order(p), DragSnapPart::kHeldOrder);
  EXPECT_TRUE(indicator->activeSelf());
  host.frame();  // held still: the first drag frame
  EXPECT_TRUE(p.placed());
  EXPECT_FALSE(indicator->activeSelf());
  EXPECT_EQ(log::captured().back(), "kill");
}

TEST_F(DragSnap, DropShortOfTheGoalIsBackAtTheStartInTheSameFrameAndPulses) {
  dragScript& p = makePart();
  host.frame();
  const Vec2 letGo[] = {screenOf(1, 2), {-400, 1700}};  // in the view, and off the screen
  for (const Vec2 at : letGo) {
    host.pointerDown(world::screenPointOf(p.object()));
    host.frame();
    host.pointerMove(at);
    host.frame();
    EXPECT_NEAR(p.object().position().x, world::screenToWorld(at).x, 1e-4);
    host.pointerUp();
    host.frame();
    EXPECT_NEAR(p.object().position().x, -3, 1e-5);
    EXPECT_NEAR(p.object().position().y, 0, 1e-5);
    EXPECT_EQ(order(p), 3);
    EXPECT_FALSE(indicator->activeSelf());
    EXPECT_TRUE(world::tweens().running(p.object(), TweenKind::Scale)) << "the hint pulse again";
    EXPECT_FALSE(p.placed());
    EXPECT_FALSE(next->activeSelf());
  }
}

TEST_F(DragSnap, SnappedPartHoldsOrder13ForASecondThenSettlesAndOpensTheNextStep) {
  dragScript& p = makePart();
  p.XX = 1.4f;
  p.YY = 0.8f;
  host.frame();
  pressAndMove(p, 3.2f, 0);
  ASSERT_TRUE(p.placed());
  host.pointerMove(screenOf(-6, -4));  // the finger wanders off and lets go
  host.frame();
  host.pointerUp();
  host.frame();
  EXPECT_EQ(order(p), 13) << "release ignored";
  host.seconds(0.6);
  EXPECT_NEAR(p.object().position().x, 4, 1e-4) << "glided to its fitted local place";
  EXPECT_NEAR(p.object().position().y, 0, 1e-4);
  EXPECT_NEAR(p.object().localScale().x, 1.4f, 1e-4) << "a dragScript part fits at its held size";
  EXPECT_NEAR(p.object().localScale().y, 0.8f, 1e-4);
  EXPECT_EQ(order(p), 13);
  EXPECT_FALSE(next->activeSelf());
  EXPECT_FALSE(emitter->isPlaying());
  host.seconds(0.4);  // one second after the snap
  EXPECT_EQ(order(p), 7);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_TRUE(emitter->isPlaying());
  EXPECT_EQ(p.object().get<BoxCollider>(), nullptr);
  host.tap(p.object());  // a placed part takes no new press
  EXPECT_EQ(order(p), 7);
  EXPECT_NEAR(p.object().position().x, 4, 1e-4);
}

TEST_F(DragSnap, FamilyMemberChangesOnlyItsHooks) {
  CountedPart::count = 0;
  CountedPart& a = makePart<CountedPart>("A");
  CountedPart& b = makePart<CountedPart>("B", {-3, 2, 0});
  b.object().setActive(false);
  b.object().get<BoxCollider>()->setEnabled(false);
  b.setEnabled(false);
  a.nextScript = &b.object();
  GameObject& tool = make("Tool");
  tool.setActive(false);
  a.nextScript1 = b.nextScript1 = &tool;
  host.frame();

  pressAndMove(a, 1, 0);  // a failed drop first
  host.pointerUp();
  host.frame();
  EXPECT_EQ(order(a), 5);
  pressAndMove(a, 3.2f, 0);
  EXPECT_EQ(CountedPart::count, 1) << "counted at the snap";
  host.pointerUp();
  host.seconds(1.0);
  EXPECT_NEAR(a.object().localScale().x, 2, 1e-4);
  EXPECT_TRUE(b.object().activeSelf());
  EXPECT_TRUE(b.enabled());
  EXPECT_TRUE(b.object().get<BoxCollider>()->enabled());
  EXPECT_FALSE(tool.activeSelf());

  host.frame();  // b starts on the frame after it was switched on
  EXPECT_NEAR(b.startPosition().y, 2, 1e-5);
  pressAndMove(b, 3.2f, 0);
  host.pointerUp();
  host.seconds(1.0);
  EXPECT_TRUE(tool.activeSelf()) << "the group limit opens the tool";
  EXPECT_EQ(CountedPart::count, 0);
}

TEST_F(DragSnap, APartPressedInTheVeryFrameItBecomesPressableGrowsToItsHeldSize) {
  // The next part is switched on as the first settles; a child's finger already waiting presses
  // it in the very next frame, its first: its start (the hint pulse) runs before the press, so
  // the press's grow to the held size is what stays.
  CountedPart::count = 0;
  CountedPart& a = makePart<CountedPart>("A");
  CountedPart& b = makePart<CountedPart>("B", {-3, 2, 0});
  b.XX = b.YY = 1.5f;
  b.object().setActive(false);
  b.object().get<BoxCollider>()->setEnabled(false);
  b.setEnabled(false);
  a.nextScript = &b.object();
  host.frame();
  pressAndMove(a, 3.2f, 0);
  host.pointerUp();
  host.frame();
  for (int i = 0; i < 120 && !b.enabled(); ++i) host.frame();
  ASSERT_TRUE(b.enabled());
  host.pointerDown(world::screenPointOf(b.object()));
  host.frame();
  host.seconds(1.2);
  EXPECT_NEAR(b.object().localScale().x, 1.5f, 1e-3) << "held size, not the hint pulse";
  EXPECT_TRUE(indicator->activeSelf());
  host.pointerUp();
  host.frame();
}

}  // namespace
}  // namespace ll::test
