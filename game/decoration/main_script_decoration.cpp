/*
 * Runs three independent choice cycles and the way out of the scene. Each press advances its own
 * index, shows that child of the chosen train's group and looks up the matching effect in a table
 * row. The presses also set count, count1 and count2, which update() watches to reveal one next
 * button. That button calls leave(), which starts the drive-off and hands the timing to wait().
 * The tyre index is also shared with StopTireAnimation(), which reads and wraps it after a delay.
 */
#include "game/decoration/main_script_decoration.h"

#include <string>

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/show_ads_script.h"
#include "game/state/chosen_train.h"
#include "game/state/game_manager.h"
#include "platform/audio/audio_mix.h"
#include "platform/log/log.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/render/animation_player.h"
#include "platform/render/effect.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"
#include "platform/tween/tween.h"

namespace ll::game {

namespace {

using Row = std::array<int, mainScriptDecoration::kOptions>;
constexpr int kNone = -1;  // no effect: no particles, no sound
constexpr const char* kPlainColourSound = "paint";

// The effect played when an option is shown: 0 ... 4 name particle ... particle4.
constexpr Row kColourEffects{0, 1, 2, 3, kNone, 4, 0, 1, 2, 3};
constexpr Row kTyreEffects{0, 1, 2, 3, 4, 1, 0, 3, 2, 0};
constexpr Row kDecalEffectsTrain4{0, 1, 2, 3, 4, 0, 1, 2, 3, 4};
// Rows are indexed by option: decal 0 plays particle1 for trains 1 to 3, but particle for train 4.
constexpr Row kDecalEffectsShared{1, 0, 2, 3, 4, 2, 0, 1, 4, 3};

constexpr int kTankTrainIndex = 2;     // train 3 stands a little higher
constexpr int kElectricTrainIndex = 3;  // train 4 has its own decals
constexpr Vec3 kBaseTank{0, -2.61f, 0};
constexpr Vec3 kBaseOther{0, -2.75f, 0};

// Gives null for a missing holder or a negative index. The sign is tested before the cast, because
// -1 as a size_t would be a huge number.
GameObject* childOf(const ObjectRef& holder, int index) {
  GameObject* h = holder.get();
  return h && index >= 0 ? h->child(static_cast<std::size_t>(index)) : nullptr;
}

}  // namespace

void showOption(GameObject& group, int k) {
  for (std::size_t i = 0; i < group.childCount(); ++i) group.child(i)->setActive(false);
  if (k >= 0)
    if (GameObject* option = group.child(static_cast<std::size_t>(k))) option->setActive(true);
}

void setTyreSpin(GameObject& option, bool on) {
  for (std::size_t i = 0; i < option.childCount(); ++i)
    if (auto* player = option.child(i)->get<AnimationPlayer>()) player->setEnabled(on);
}

GameObject* mainScriptDecoration::colourGroup() const { return childOf(Trains, chosenTrainIndex()); }
GameObject* mainScriptDecoration::tyreGroup() const { return childOf(TyresOfTrain, chosenTrainIndex()); }
GameObject* mainScriptDecoration::decalGroup() const {
  return childOf(DecalTrain, chosenTrainIndex() == kElectricTrainIndex ? 1 : 0);
}

void mainScriptDecoration::start() {
  setMainCameraAspect(kViewAspect);
  if (GameObject* g = tyreGroup())
    if (GameObject* first = g->child(0)) first->setActive(true);
  trainSelection();
  // Colour 0 is already on show, so the first colour press moves on to 1. Tyres and decals start
  // before the first option, so their first press shows option 0.
  color = 0;
  tyres = -1;
  decals = -1;
  count = count1 = count2 = 0;
  // The tank train's base stands 0.14 units higher than the others: -2.61 against -2.75.
  if (GameObject* base = Base.get()) base->setPosition(chosenTrainIndex() == kTankTrainIndex ? kBaseTank : kBaseOther);
}

void mainScriptDecoration::trainSelection() {
  if (GameObject* g = colourGroup())
    if (GameObject* first = g->child(0)) first->setActive(true);
}

void mainScriptDecoration::playEffectAt(int effect) {
  const ObjectRef* effects[] = {&particle, &particle1, &particle2, &particle3, &particle4};
  // Callers may pass kNone straight from a table: -1 falls outside the range and plays nothing.
  if (effect < 0 || effect >= static_cast<int>(std::size(effects))) return;
  if (GameObject* fx = effects[effect]->get()) playEffect(*fx);
}

// The frame is stored only when the counter first becomes 1, so repeated presses of the same
// choice do not hold the next button back.
void mainScriptDecoration::markFirstUse(int& counter) {
  if (counter != 1) lastFirstUseFrame_ = world::time().frame();
  counter = 1;
}

void mainScriptDecoration::TrainColor() {
  markFirstUse(count);
  // The index is at most 8 here, because 9 is wrapped at the end of the press. From 3 it becomes
  // 4, which shows the fifth colour and, having no effect, plays the paint sound.
  color = color + 1;
  if (GameObject* g = colourGroup()) showOption(*g, color);
  const int effect = kColourEffects[static_cast<std::size_t>(color)];
  playEffectAt(effect);
  // The one colour with no effect still answers with a soft brush of paint.
  if (effect == kNone) playSound(kPlainColourSound);
  // Wrapping to -1 rather than 0 lets the next press add 1 and land on option 0.
  if (color == kOptions - 1) color = -1;
}

void mainScriptDecoration::TrainTyres() {
  markFirstUse(count1);
  // A press within the spin of option 9 finds the index still at 9: it starts over at 0.
  tyres = tyres + 1 < kOptions ? tyres + 1 : 0;
  if (GameObject* g = tyreGroup()) showOption(*g, tyres);
  playEffectAt(kTyreEffects[static_cast<std::size_t>(tyres)]);
  // Unlike colour and decals, the tyre index is not wrapped in the press itself: the routine still
  // needs 9 to find the set it must stop.
  startRoutine(StopTireAnimation());
}

Routine mainScriptDecoration::StopTireAnimation() {
  co_await waitSeconds(kTyreSpinSeconds);
  // The index is read now, not when the press came: a later press may have moved it on, and
  // an earlier routine may already have wrapped it to -1 (then there is nothing to stop).
  if (GameObject* g = tyreGroup())
    if (GameObject* option = tyres >= 0 ? g->child(static_cast<std::size_t>(tyres)) : nullptr)
      setTyreSpin(*option, false);
  // Wrapped only after the set has been stopped, so the lookup above can still use the index 9.
  if (tyres == kOptions - 1) tyres = -1;
}

void mainScriptDecoration::TrainDecals() {
  markFirstUse(count2);
  decals = decals + 1;
  if (GameObject* g = decalGroup()) showOption(*g, decals);
  // Uses the same test as decalGroup(), so the row of effects always belongs to the decals on
  // show. Change both together.
  const Row& effects = chosenTrainIndex() == kElectricTrainIndex ? kDecalEffectsTrain4 : kDecalEffectsShared;
  playEffectAt(effects[static_cast<std::size_t>(decals)]);
  if (decals == kOptions - 1) decals = -1;
}

void mainScriptDecoration::update() {
  log::line("count " + std::to_string(count));
  log::line("count 1 , " + std::to_string(count1));
  log::line("count 2 , " + std::to_string(count2));

  // The strict comparison delays the button by at least one frame: a last first use in frame 120
  // reveals it in 121 at the earliest. The flag b makes this happen once.
  if (count == 1 && count1 == 1 && count2 == 1 && !b && world::time().frame() > lastFirstUseFrame_) {
    b = true;
    const ObjectRef* buttons[] = {&nextButton, &nextButton2, &nextButton3, &nextButton4};
    // The train index picks the button directly, so it must lie between 0 and 3.
    setActive(*buttons[chosenTrainIndex()], true);
  }

  // Runs in the first update that finds no rate prompt up, then never again for this object.
  if (!doOnce && !GameManager::rateUsActive) {
    doOnce = true;
    for (const ObjectRef& entry : decorButtons)
      if (GameObject* o = entry.get())
        if (auto* button = o->get<Button>()) button->interactable = true;
  }
}

// The number stored counts trains from 1, while chosenTrainIndex() counts from 0: index 2 reveals
// nextButton3, whose action passes 3. Each action must therefore stay paired with its own button.
void mainScriptDecoration::leave(int train, const ObjectRef& button) {
  if (tyres == -1) tyres = 0;
  if (GameObject* t = Trains.get())
    world::tweens().moveTo(*t, {.x = kDriveToX, .time = static_cast<float>(kDriveSeconds), .ease = Ease::Linear});
  if (GameObject* g = tyreGroup())
    if (GameObject* option = g->child(static_cast<std::size_t>(tyres))) setTyreSpin(*option, true);
  // Without a settings store nothing is saved, but the drive-off goes on.
  if (SettingsStore* s = services().settings) s->setInt(keys::kLevelPassed, train);
  startRoutine(wait());
  if (GameObject* o = button.get()) {
    // Taking the button away keeps a second tap from starting another wait() and with it a second
    // scene load.
    if (auto* bt = o->get<Button>()) bt->setEnabled(false);
    o->setActive(false);
  }
}

void mainScriptDecoration::nextScene() { leave(1, nextButton); }
void mainScriptDecoration::nextScene2() { leave(2, nextButton2); }
void mainScriptDecoration::nextScene3() { leave(3, nextButton3); }
void mainScriptDecoration::nextScene4() { leave(4, nextButton4); }

Routine mainScriptDecoration::wait() {
  // The same constant times the train's tween in leave(), so the farewell effect plays as the
  // train reaches its end point. Changing one duration alone would part them.
  co_await waitSeconds(kDriveSeconds);
  if (GameObject* fx = particle5.get()) playEffect(*fx);
  // Leaves the effect a second on screen before the scene changes.
  co_await waitSeconds(kFarewellSeconds);
  LoadingScene::LoadScene(kFinalRideScene);
}

namespace {
// Registers the scene-set references as fields and the button handlers as actions. The indices,
// counters and flags are left out, being run-time state.
const bool registered = [] {
  using M = mainScriptDecoration;
  registerScript<M>()
      .field("Trains", &M::Trains)
      .field("TyresOfTrain", &M::TyresOfTrain)
      .field("DecalTrain", &M::DecalTrain)
      .field("Base", &M::Base)
      .field("nextButton", &M::nextButton)
      .field("nextButton2", &M::nextButton2)
      .field("nextButton3", &M::nextButton3)
      .field("nextButton4", &M::nextButton4)
      .field("particle", &M::particle)
      .field("particle1", &M::particle1)
      .field("particle2", &M::particle2)
      .field("particle3", &M::particle3)
      .field("particle4", &M::particle4)
      .field("particle5", &M::particle5)
      .field("decorButtons", &M::decorButtons)
      .action("TrainColor", &M::TrainColor)
      .action("TrainTyres", &M::TrainTyres)
      .action("TrainDecals", &M::TrainDecals)
      .action("nextScene", &M::nextScene)
      .action("nextScene2", &M::nextScene2)
      .action("nextScene3", &M::nextScene3)
      .action("nextScene4", &M::nextScene4);
  return true;
}();
}  // namespace

}  // namespace ll::game
