// The frame runs its stages in a fixed order; scripts start the frame after they are enabled.
#include <string>
#include <vector>

#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Each hook a script receives adds one word to a shared list, and the tests compare that list with
// the expected order after driving frames by hand. Recorder does the writing, including from a
// routine it starts in start(). The list outlives a single test, so the fixture's constructor
// empties it, and tests clear it between frames to judge only what happened since.
std::vector<std::string> trace;

class Recorder final : public Script<Recorder> {
 public:
  static constexpr std::string_view kName = "Recorder";
  void awake() override { trace.push_back("awake"); }
  void onEnable() override { trace.push_back("enable"); }
  void onDisable() override { trace.push_back("disable"); }
  void start() override {
    trace.push_back("start");
    // The routine runs at once to its first wait and records nothing on the way, so "routine"
    // first shows up in the frame after "start".
    startRoutine(tick());
  }
  void update() override { trace.push_back("update"); }
  void fixedUpdate() override { trace.push_back("fixed"); }
  void onPointerDown() override { trace.push_back("down"); }
  void onPointerDrag() override { trace.push_back("drag"); }
  void onPointerUp() override { trace.push_back("up"); }
  bool wantsImmediateDraw() const override { return true; }
  void onImmediateDraw(ImmediateDraw&) override { trace.push_back("draw"); }
  Routine tick() {
    for (;;) {
      co_await nextFrame();
      trace.push_back("routine");
    }
  }
};

class FrameOrder : public EngineFixture {
 protected:
  FrameOrder() { trace.clear(); }
};

TEST_F(FrameOrder, StagesRunInTheDocumentedOrder) {
  makeCamera();
  GameObject& o = make("thing");
  o.addComponent<BoxCollider>();
  o.addComponent<Recorder>();
  EXPECT_EQ(trace, (std::vector<std::string>{"awake", "enable"}));
  trace.clear();

  host.frame();  // enabled during setup (frame 0), so it starts in frame 1
  // No "fixed" here: a frame is 1/60 s, so 0.0167 s has built up, short of the 0.02 s step. The
  // next frame brings it to 0.0333 s, enough for one.
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "update", "draw"}));
  trace.clear();

  // Press in a frame that also has a fixed step: pointer, fixed, update, routine, draw.
  host.pointerDown(world::screenPointOf(o));
  host.frame();
  EXPECT_EQ(trace, (std::vector<std::string>{"down", "fixed", "update", "routine", "draw"}));
  trace.clear();
  host.frame();
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.front(), "drag");
  trace.clear();
  host.pointerUp();
  host.frame();
  EXPECT_EQ(trace.front(), "up");
}

TEST_F(FrameOrder, FixedStepsFollowGameTimeAtFiftyPerSecond) {
  make("thing").addComponent<Recorder>();
  host.frames(60);  // one second of frames
  const auto fixed = std::count(trace.begin(), trace.end(), "fixed");
  // The fiftieth step falls right on the one-second mark, where rounding can put it on either
  // side.
  EXPECT_NEAR(fixed, 50, 1);
  trace.clear();
  world::time().setTimeScale(0);
  host.frames(30);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), "fixed"), 0);
}

TEST_F(FrameOrder, ScriptEnabledDuringAFrameStartsOnTheNextOne) {
  GameObject& o = make("late");
  o.setActive(false);
  auto& r = o.addComponent<Recorder>();
  host.frame();
  EXPECT_TRUE(trace.empty()) << "an inactive object's script is not even created";
  // Activation runs awake and enable inside this call; only start waits for a frame.
  o.setActive(true);
  EXPECT_EQ(trace, (std::vector<std::string>{"awake", "enable"}));
  EXPECT_FALSE(r.started());
  trace.clear();
  host.frame();
  EXPECT_EQ(trace.front(), "start");
}

TEST_F(FrameOrder, DisabledScriptGetsNoHooksButItsRoutinesGoOn) {
  auto& r = make("thing").addComponent<Recorder>();
  host.frame();
  r.setEnabled(false);
  // Cleared after the switch-off, so that only the three frames below are judged.
  trace.clear();
  host.frames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"routine", "routine", "routine"}));
}

TEST_F(FrameOrder, GameDeltaIsCappedAndScaled) {
  host.frame(0.5);
  EXPECT_FLOAT_EQ(world::time().deltaTime(), 0.1f);
  world::time().setTimeScale(0.5f);
  host.frame(0.1);
  EXPECT_FLOAT_EQ(world::time().deltaTime(), 0.05f);
  // Real time is neither capped nor scaled: 0.5 + 0.1 = 0.6, while game time moved by 0.1 and then
  // 0.1 x 0.5 = 0.05.
  EXPECT_NEAR(world::time().realTime(), 0.6, 1e-9);
}

}  // namespace
}  // namespace ll::test
