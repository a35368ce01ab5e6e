/*
 * Runs a track puzzle with five stops. Each frame update() tests the train's box against the zones
 * still armed; a hit freezes the train's animation, enables that stop's button and records the
 * stop in count. A tap on the button goes through tap(), which looks up a row of effects by stop
 * and tap number, and the last row straightens the piece, fills the bar further and starts the
 * animation again. A sixth zone ends the puzzle with an effect and the next button. start() zeroes
 * the tap counters, which tap() relies on.
 */
#include "game/track/main_script_train_track.h"

#include <array>
#include <span>

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/show_ads_script.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation_player.h"
#include "platform/render/effect.h"
#include "platform/scene/camera.h"
#include "platform/tween/tween.h"

namespace ll::game {

namespace {

// One effect of a tap, in the order the row lists them.
struct TapEffect {
  enum Kind { None, Turn, Bar, Run } kind = None;  // Run: the train animator is enabled
  float value = 0;  // Turn: the piece's world z angle in degrees; Bar: the fill amount
};
using Row = std::array<TapEffect, 3>;  // rows with two effects end in kNone
constexpr TapEffect kNone{};
constexpr TapEffect turn(float deg) { return {TapEffect::Turn, deg}; }
constexpr TapEffect bar(float f) { return {TapEffect::Bar, f}; }
constexpr TapEffect run{TapEffect::Run, 0};

// Tap n of each piece button applies row n - 1; the last row lines the piece up and lets the
// train run on. Taps beyond the last row only count.
constexpr Row kButton1[] = {{turn(15), bar(0.1f), kNone}, {turn(-60), bar(0.15f), kNone},
                            {turn(0), bar(0.2f), run}};
// Traced: the second tap at stop 2 makes j = 2, which picks row 1: angle 300, bar 0.3. The fourth
// turns the piece to 0, sets the bar to 0.4 and lets the train go.
constexpr Row kButton2[] = {{turn(100), bar(0.25f), kNone}, {turn(300), bar(0.3f), kNone},
                            {turn(-70), bar(0.35f), kNone}, {turn(0), run, bar(0.4f)}};
constexpr Row kButton3[] = {{turn(-60), bar(0.45f), kNone}, {bar(0.5f), turn(0), run}};
constexpr Row kButton4[] = {{bar(0.55f), turn(120), kNone}, {bar(0.57f), turn(-27), kNone},
                            {bar(0.59f), turn(-40), kNone}, {bar(0.6f), turn(-75), kNone},
                            {bar(0.65f), turn(0), run}};
constexpr Row kButton5[] = {{bar(0.7f), turn(55), kNone}, {bar(0.75f), turn(-90), kNone},
                            {bar(0.8f), turn(73), kNone}, {bar(1.0f), turn(0), run}};
// Spans let the stops have different numbers of rows; the order must be that of the stop numbers,
// as tap() indexes with stop - 1.
constexpr std::array<std::span<const Row>, mainScriptTrainTrack::kStops> kRows{kButton1, kButton2, kButton3, kButton4,
                                                                              kButton5};

// A number outside 1 to 5 gives null, so callers test the result before using it.
GameObject* pick(int n, const ObjectRef& a, const ObjectRef& b, const ObjectRef& c, const ObjectRef& d,
                 const ObjectRef& e) {
  switch (n) {
    case 1: return a.get();
    case 2: return b.get();
    case 3: return c.get();
    case 4: return d.get();
    case 5: return e.get();
    default: return nullptr;
  }
}

}  // namespace

// The field suffixes don't run in step with the stop number: stop 3 uses collider2 and button2,
// but t3.
GameObject* mainScriptTrainTrack::zone(int n) const { return pick(n, colliders, colliders1, collider2, collider3, collider4); }
GameObject* mainScriptTrainTrack::pieceButton(int n) const { return pick(n, buttons, buttons1, button2, button3, button4); }
GameObject* mainScriptTrainTrack::piece(int n) const { return pick(n, t1, t2, t3, t4, t5); }

AnimationPlayer* mainScriptTrainTrack::trainAnimator() const {
  // Goes up from the train's front to the nearest object with an animation player, the front
  // itself included, since the player may sit on a parent.
  for (GameObject* o = TrainFront.get(); o; o = o->parent())
    if (AnimationPlayer* p = o->get<AnimationPlayer>()) return p;
  return nullptr;
}

void mainScriptTrainTrack::start() {
  setMainCameraAspect(kViewAspect);
  if (ShowAdsScript* pacing = ShowAdsScript::onMainCamera()) pacing->showAdsOnScene();
  i = j = k = l = m = 0;
}

void mainScriptTrainTrack::update() {
  GameObject* front = TrainFront.get();
  BoxCollider* train = front ? front->get<BoxCollider>() : nullptr;
  if (!train) return;
  // A zone is armed while it has its collider; firing destroys it (gone from the next frame).
  auto fires = [train](GameObject* z) -> BoxCollider* {
    BoxCollider* c = z ? z->get<BoxCollider>() : nullptr;
    return c && train->overlaps(*c) ? c : nullptr;
  };
  for (int n = 1; n <= kStops; ++n) {
    if (BoxCollider* c = fires(zone(n))) {
      world::destroy(*c);
      if (AnimationPlayer* a = trainAnimator()) a->setEnabled(false);
      if (GameObject* b = pieceButton(n))
        if (Button* btn = b->get<Button>()) btn->setEnabled(true);
      // moving() reads this to know which button to turn away.
      count = n;
    }
  }
  // The finish zone also loses its collider on the first hit, so the effect plays once.
  if (BoxCollider* c = fires(collider5.get())) {
    world::destroy(*c);
    if (GameObject* p = particle.get()) playEffect(*p);
    setActive(nextButton, true);
  }
}

void mainScriptTrainTrack::tap(int stop, int& counter) {
  ++counter;
  const std::span<const Row> rows = kRows[static_cast<std::size_t>(stop - 1)];
  // Stop 3 has 2 rows, so its third tap ends here.
  if (counter < 1 || counter > static_cast<int>(rows.size())) return;
  for (const TapEffect& e : rows[static_cast<std::size_t>(counter - 1)]) {
    switch (e.kind) {
      case TapEffect::Turn:
        // The angle is absolute, not added to the present one, so the final 0 lines the piece up
        // whatever came before.
        if (GameObject* p = piece(stop)) p->setRotation({0, 0, e.value});
        break;
      case TapEffect::Bar:
        if (Image* b = LoadingBarFill.get()) b->setFillAmount(e.value);
        break;
      case TapEffect::Run:
        if (AnimationPlayer* a = trainAnimator()) a->setEnabled(true);
        break;
      case TapEffect::None: break;
    }
  }
}

void mainScriptTrainTrack::buttonTrainTrack1() { tap(1, i); }
void mainScriptTrainTrack::buttonTrainTrack2() { tap(2, j); }
void mainScriptTrainTrack::buttonTrainTrack3() { tap(3, k); }
void mainScriptTrainTrack::buttonTrainTrack4() { tap(4, l); }
void mainScriptTrainTrack::buttonTrainTrack5() { tap(5, m); }

Routine mainScriptTrainTrack::moving() {
  if (GameObject* b = pieceButton(count)) {
    world::tweens().rotateTo(*b, {.z = kButtonAwayAngle, .time = kButtonAwaySeconds, .ease = Ease::Linear});
    // The rotation is still running at this point; the button is disabled right away rather than
    // when the turn ends.
    if (Button* btn = b->get<Button>()) btn->setEnabled(false);
  }
  // Waits as long as the turn is set to last, so the routine does not finish ahead of it.
  co_await waitSeconds(kButtonAwaySeconds);
}

void mainScriptTrainTrack::nextScene() { LoadingScene::LoadScene(kNextSceneNumber); }

namespace {
const bool registered = [] {
  using T = mainScriptTrainTrack;
  registerScript<T>()
      .field("TrainFront", &T::TrainFront)
      .field("colliders", &T::colliders)
      .field("colliders1", &T::colliders1)
      .field("collider2", &T::collider2)
      .field("collider3", &T::collider3)
      .field("collider4", &T::collider4)
      .field("collider5", &T::collider5)
      .field("buttons", &T::buttons)
      .field("buttons1", &T::buttons1)
      .field("button2", &T::button2)
      .field("button3", &T::button3)
      .field("button4", &T::button4)
      .field("t1", &T::t1)
      .field("t2", &T::t2)
      .field("t3", &T::t3)
      .field("t4", &T::t4)
      .field("t5", &T::t5)
      .field("particle", &T::particle)
      .field("nextButton", &T::nextButton)
      .field("LoadingBarFill", &T::LoadingBarFill)
      .action("buttonTrainTrack1", &T::buttonTrainTrack1)
      .action("buttonTrainTrack2", &T::buttonTrainTrack2)
      .action("buttonTrainTrack3", &T::buttonTrainTrack3)
      .action("buttonTrainTrack4", &T::buttonTrainTrack4)
      .action("buttonTrainTrack5", &T::buttonTrainTrack5)
      .action("nextScene", &T::nextScene)
      .routine("moving", &T::moving);
  return true;
}();
}  // namespace

}  // namespace ll::game
