// Timed routines: run at once to the first wait, wait on their own clocks, end with their object.
#include <vector>

#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Starts routines on a script, advances frames and checks when each one resumes and what ends it.
// Waiter's routines note a step number, mostly with a clock reading, in a Steps list that the
// fixture owns and the script reaches through a pointer. The tests read that list for progress and
// world::routines() for what is still running.
struct Steps {
  std::vector<std::pair<int, double>> at;  // step, game time when reached
};

class Waiter final : public Script<Waiter> {
 public:
  static constexpr std::string_view kName = "Waiter";
  Steps* steps = nullptr;
  Routine game(double s) {
    steps->at.push_back({0, world::time().gameTime()});
    co_await waitSeconds(s);
    steps->at.push_back({1, world::time().gameTime()});
  }
  Routine real(double s) {
    co_await waitRealSeconds(s);
    steps->at.push_back({2, world::time().realTime()});
  }
  Routine forever() {
    for (;;) {
      co_await nextFrame();
      steps->at.push_back({3, 0});
    }
  }
};

// Runs during static initialisation, before any test, so that startRoutine("forever") can find the
// routine by its name.
const bool reg = [] {
  registerScript<Waiter>("Waiter").routine("forever", &Waiter::forever);
  return true;
}();

class Routines : public EngineFixture {
 protected:
  Waiter& waiter(GameObject& o) {
    auto& w = o.addComponent<Waiter>();
    // Must be set before a routine starts: game() writes its step 0 through this pointer straight
    // away.
    w.steps = &steps;
    return w;
  }
  Steps steps;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenResumeWhenDue) {
  auto& w = waiter(make("w"));
  w.startRoutine(w.game(0.5));
  ASSERT_EQ(steps.at.size(), 1u);
  host.frames(29);
  EXPECT_EQ(steps.at.size(), 1u);
  host.frame();  // 30 frames = 0.5 s
  ASSERT_EQ(steps.at.size(), 2u);
  EXPECT_NEAR(steps.at[1].second, 0.5, 1e-6);
}

TEST_F(Routines, GameTimeWaitStopsUnderTimeScaleZeroRealTimeDoesNot) {
  auto& w = waiter(make("w"));
  world::time().setTimeScale(0);
  w.startRoutine(w.game(0.2));
  w.startRoutine(w.real(0.2));
  host.frames(60);
  std::vector<int> reached;
  for (auto& [s, t] : steps.at) reached.push_back(s);
  // One real second has passed, but the game clock stood still, so step 1 is missing while the
  // real-time wait has ended.
  EXPECT_EQ(reached, (std::vector<int>{0, 2}));
  world::time().setTimeScale(1);
  // 12 frames of 1/60 s make up the 0.2 s that the game wait still had in full.
  host.frames(12);
  EXPECT_EQ(steps.at.back().first, 1);
}

TEST_F(Routines, EndWithTheirObjectDeactivatedOrDestroyed) {
  struct Case {
    const char* what;
    void (*end)(GameObject&);
    bool reactivate;
    std::size_t steps;  // a destroy lands at the end of the frame, after that frame's routines
  };
  const Case cases[] = {
      {"deactivated", [](GameObject& o) { o.setActive(false); }, true, 2},
      {"parent deactivated", [](GameObject& o) { o.parent()->setActive(false); }, true, 2},
      {"destroyed", [](GameObject& o) { world::destroy(o); }, false, 3},
      {"parent destroyed", [](GameObject& o) { world::destroy(*o.parent()); }, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    steps.at.clear();
    GameObject& parent = make("p");
    GameObject& o = make("w", &parent);
    auto& w = waiter(o);
    w.startRoutine(w.forever());
    host.frames(2);
    ASSERT_EQ(steps.at.size(), 2u);
    c.end(o);
    host.frames(3);
    // Two frames gave two steps. Deactivating ends the routine on the spot, so the count stays 2;
    // a destroy lets the next frame add a third.
    EXPECT_EQ(steps.at.size(), c.steps);
    if (c.reactivate) {
      // Both are switched on because the rows differ in which of the two they switched off.
      parent.setActive(true);
      o.setActive(true);
      host.frames(2);
      EXPECT_EQ(steps.at.size(), c.steps) << "reactivating does not bring a routine back";
    }
    EXPECT_EQ(world::routines().size(), 0u);
  }
}

TEST_F(Routines, EndWithTheirSceneAndStartByName) {
  auto& w = waiter(make("w"));
  EXPECT_TRUE(w.startRoutine("forever"));
  EXPECT_FALSE(w.startRoutine("no such routine"));
  host.frame();
  EXPECT_EQ(world::routines().size(), 1u);
  host.show(std::make_unique<Scene>("Next"));
  host.frames(2);
  EXPECT_EQ(world::routines().size(), 0u);
  // The one step is from the frame before the scene change; the two frames after it add none.
  EXPECT_EQ(steps.at.size(), 1u);
}

}  // namespace
}  // namespace ll::test
