// The monkey player on small scenes built in code: it plays its time through and relaunches
// after a quit, plays the same game from the same seed, and stops on a dead end (unless a
// pop-up keeps opening there, or the stop is by design) and on objects that pile up; a grown-up
// passes a gate now and then and sets a limit, and a run told to reach every scene says which it missed.
#include <gtest/gtest.h>

#include <string>

#include "app/monkey/monkey.h"
#include "game/flow/shell/parental_gate.h"
#include "platform/loop/world.h"
#include "platform/render/ui.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"
#include "support/gate_keypad.h"

namespace ll::monkey {
namespace {

// Keeps this many new objects across scenes every time its scene starts: a leak.
class KeepsObjects final : public ComponentOf<KeepsObjects, Behaviour> {
 public:
  std::string_view typeName() const override { return "KeepsObjects"; }
  void start() override {
    for (int i = 0; i < 150; ++i) world::keepAcrossScenes(world::createObject("Kept"));
  }
};

void camera(Scene& s) {
  GameObject& cam = s.createRoot("Main Camera");
  cam.setTag("MainCamera");
  cam.setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
}

Button& button(GameObject& canvas, const std::string& name, float x, std::function<void()> action) {
  GameObject& o = canvas.createChild(name);
  o.setLocalPosition({x, 0, 0});
  Button& b = o.addComponent<Button>();
  b.size = {3, 3};
  b.addListener(std::move(action));
  return b;
}

struct World {
  std::string second = "Second";  // where the menu's Go button leads
  bool leak = false;
  bool grownUps = false;  // the menu has a grown-ups' gear: gate, then Limit10 to the sleeping trains
};

// The gear, its gate (three digits on a pad) and, behind it, a panel whose Limit10 sends the
// game to the sleeping trains.
void grownUpsCorner(GameObject& ui) {
  game::ParentalGate& gate = test::makeGateKeypad(ui);
  gate.seed = 7;  // the same questions every run: whether random taps get through is not left to chance
  GameObject& panel = ui.createChild("Panel");
  button(panel, "Limit10", -3, [] { world::loadScene("TrainsSleeping"); }).size = {1, 1};
  button(panel, "CloseButton", 3, [p = ObjectRef(&panel)] { setActive(p, false); }).size = {1, 1};
  panel.setActive(false);
  button(ui, "GrownUpsButton", 6, [g = Ref<game::ParentalGate>(&gate), p = ObjectRef(&panel)] {
    if (auto* gp = g.get()) gp->ask([p] { setActive(p, true); });
  }).size = {1, 1};
}

// "MainMenu" (the monkey's scene 0): Go leads on. "Second": Home back, Quit ends the app.
// "DeadEnd": nothing leads out; its Lose button opens a pop-up that closes by itself.
SceneProvider scenes(const World& w) {
  return [w](std::string_view name) -> SceneBuild {
    auto s = std::make_unique<Scene>(std::string(name));
    camera(*s);
    GameObject& ui = s->createRoot("UI");
    ui.addComponent<Canvas>();
    if (name == "MainMenu") {
      const std::string to = w.second;
      button(ui, "Go", 0, [to] { world::loadScene(to); });
      if (w.grownUps) grownUpsCorner(ui);
      if (w.leak) s->createRoot("Leak").addComponent<KeepsObjects>();
    } else if (name == "Second") {
      button(ui, "Home", -4, [] { world::loadScene("MainMenu"); });
      button(ui, "Quit", 4, [] { services().app->quit(); });
    } else if (name == "DeadEnd" || name == "PopUpEnd" || name == "TrainsSleeping") {
      if (name == "PopUpEnd") {
        GameObject& pop = ui.createChild("GameOverPopUp");
        pop.setActive(false);
        GameObject* p = &pop;
        button(ui, "Lose", 0, [p] { p->setActive(!p->activeSelf()); });
      }
    } else {
      return {nullptr, "no scene called " + std::string(name)};
    }
    return {std::move(s), ""};
  };
}

Report play(const World& w, std::uint64_t seed, double minutes, double stuckMinutes = 10,
            std::function<void(Options&)> tune = {}) {
  MemorySettings settings;
  scenario::ScenarioRunner runner(scenario::RunnerOptions{scenes(w), &settings});
  Options o;
  o.seed = seed;
  o.playSeconds = minutes * 60;
  o.stuckSeconds = stuckMinutes * 60;
  if (tune) tune(o);
  return Monkey(runner, o).play();
}

TEST(Monkey, PlaysItsTimeThroughRelaunchingAfterQuitsTheSameWayFromTheSameSeed) {
  const Report a = play({}, 7, 20);
  ASSERT_TRUE(a.ok()) << a.failure;
  EXPECT_NEAR(a.playedSeconds, 20 * 60, 1);
  EXPECT_GT(a.launches, 1);
  EXPECT_GT(a.scenes.at("Second").visits, 1);
  EXPECT_GT(a.scenes.at("MainMenu").visits, 1);

  const Report b = play({}, 7, 20);
  EXPECT_EQ(b.actions, a.actions);
  EXPECT_EQ(b.launches, a.launches);
  EXPECT_EQ(b.scenes.at("Second").visits, a.scenes.at("Second").visits);
  EXPECT_NE(play({}, 8, 20).actions, a.actions);
}

TEST(Monkey, FailsWhereNothingLeadsOnButAPopUpCountsAsAWayOn) {
  const Report dead = play({.second = "DeadEnd"}, 3, 30, 2);
  EXPECT_NE(dead.failure.find("stuck: no way on from DeadEnd"), std::string::npos) << dead.failure;
  EXPECT_LT(dead.playedSeconds, 3 * 60);

  const Report popUp = play({.second = "PopUpEnd"}, 3, 30, 2);
  EXPECT_TRUE(popUp.ok()) << popUp.failure;

  // A stop by design (the trains asleep): the app is started again after a minute there.
  const Report rest = play({.second = "TrainsSleeping"}, 3, 30, 2);
  EXPECT_TRUE(rest.ok()) << rest.failure;
  EXPECT_GT(rest.launches, 10);
}

TEST(Monkey, FailsWhenObjectsPileUpAcrossVisits) {
  const Report r = play({.leak = true}, 5, 30);
  EXPECT_EQ(r.failure.rfind("objects grow: ", 0), 0u) << r.failure;
}

TEST(Monkey, AGrownUpPassesTheGateAndSetsALimitSoTheSleepingTrainsAreReached) {
  const auto everyScene = [](Options& o) {
    o.everyScene = {"MainMenu", "Second", "TrainsSleeping"};
    o.requireEveryScene = true;
  };
  for (std::uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    const Report r = play({.grownUps = true}, seed, 20, 10, everyScene);
    EXPECT_TRUE(r.ok()) << r.failure;
    EXPECT_GE(r.grownUpAnswers, 1);
    EXPECT_TRUE(r.scenes.contains("TrainsSleeping"));
  }
  // Without grown-ups a child's taps do not pass the gate, and the run says what it missed.
  const Report alone = play({.grownUps = true}, 1, 20, 10, [&](Options& o) {
    everyScene(o);
    o.grownUpPerMille = 0;
    o.grownUpOpensPerMille = 0;
  });
  EXPECT_EQ(alone.failure, "scenes never reached in 20.0 min: TrainsSleeping");
  EXPECT_EQ(alone.unseen, std::vector<std::string>{"TrainsSleeping"});
}

}  // namespace
}  // namespace ll::monkey
