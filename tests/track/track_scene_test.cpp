// The shipped TrainTrack scene: it starts as the controller needs it (pieces out of line,
// piece buttons not answering, next button hidden) and shows the chosen train.
#include <cmath>
#include <vector>

#include "game/state/game_manager.h"
#include "game/track/main_script_train_track.h"
#include "platform/audio/sound_bank.h"
#include "platform/render/animation_player.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

// Loads the real TrainTrack scene from disk and checks what the controller relies on, then plays
// it to the end. The fixture joins built assets with the source tree's scenes and sounds, and
// open() loads the scene and runs two frames so that scripts have started. After that the tests
// reach objects through the controller's own references or by path. The chosen train is passed in
// through a static of GameManager, which has to be set before open().
class TrackScene : public EngineFixture {
 protected:
  TrackScene() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    // The provider gets the catalog's address, which is why the catalog is a member and not a
    // local.
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
    // The sound bank outlives a single test, so the folder is loaded only when its sounds are not
    // there yet.
    if (!soundBank().find("track_chug")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
  }
  void open() {
    world::loadScene("TrainTrack");
    host.frames(2);
    ASSERT_EQ(world::sceneName(), "TrainTrack") << (log::engineMessages().empty() ? "" : log::engineMessages().back());
  }
  AssetCatalog catalog;
};

TEST_F(TrackScene, StartsWithEveryPieceOutOfLineAndNothingAnswering) {
  open();
  GameObject* ctrl = world::find("Controller");
  ASSERT_NE(ctrl, nullptr);
  auto* s = ctrl->get<game::mainScriptTrainTrack>();
  ASSERT_NE(s, nullptr);
  const ObjectRef* pieces[] = {&s->t1, &s->t2, &s->t3, &s->t4, &s->t5};
  const ObjectRef* buttons[] = {&s->buttons, &s->buttons1, &s->button2, &s->button3, &s->button4};
  for (int n = 0; n < 5; ++n) {
    SCOPED_TRACE(n + 1);
    ASSERT_TRUE(pieces[n]->get() && buttons[n]->get());
    // The remainder folds the angle into -180 to 180, so 300 counts as 60 out of line and 350 as
    // only 10, which would fail.
    EXPECT_GT(std::abs(std::remainder(pieces[n]->get()->rotation().z, 360.0f)), 10.0f) << "plainly out of line";
    const Button* b = buttons[n]->get()->get<Button>();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->enabled());
    EXPECT_GE(b->size.x, 1.2f);
    EXPECT_GE(b->size.y, 1.2f);
  }
  EXPECT_FALSE(isActive(s->nextButton));
  EXPECT_NE(s->trainAnimator(), nullptr);
}

TEST_F(TrackScene, ShowsTheChosenTrainAndTrainOneWhenNoneWasChosen) {
  // 0 stands for no choice and 9 for a value out of range; both fall back to train 1.
  const struct {
    int carColorrr, shown;
  } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {9, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.carColorrr);
    game::GameManager::carColorrr = c.carColorrr;
    open();
    for (int t = 1; t <= 4; ++t) {
      GameObject* train = world::find("Train/Holder/Train" + std::to_string(t));
      // The hidden trains must be found too, so the lookup has to return inactive objects.
      ASSERT_NE(train, nullptr);
      EXPECT_EQ(train->activeInHierarchy(), t == c.shown) << "train " << t;
    }
  }
}

TEST_F(TrackScene, EvenOnTheSlowestFramesTheTrainHaltsAtEveryStopInTurn) {
  // Frames of 0.1 s (the longest a frame's game time gets) move the train furthest between two
  // zone checks: no stop may be jumped over. Taps come as soon as the train has halted.
  open();
  auto* s = world::find("Controller")->get<game::mainScriptTrainTrack>();
  AnimationPlayer* run = s->trainAnimator();
  ASSERT_NE(run, nullptr);
  std::vector<int> halts;
  // The limit of 400 frames, 40 s of game time, ends the loop if the train gets stuck before the
  // finish.
  for (int f = 0; f < 400 && !isActive(s->nextButton); ++f) {
    host.frame(0.1);
    if (run->enabled()) continue;
    // A stop takes several taps, one a frame, and count stays the same meanwhile, so a stop is
    // noted only when count differs from the last one noted.
    if (halts.empty() || halts.back() != s->count) halts.push_back(s->count);
    switch (s->count) {
      case 1: s->buttonTrainTrack1(); break;
      case 2: s->buttonTrainTrack2(); break;
      case 3: s->buttonTrainTrack3(); break;
      case 4: s->buttonTrainTrack4(); break;
      case 5: s->buttonTrainTrack5(); break;
    }
  }
  EXPECT_EQ(halts, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(isActive(s->nextButton));
  EXPECT_FLOAT_EQ(s->LoadingBarFill->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace ll::test
