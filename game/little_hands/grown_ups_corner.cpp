/*
 * Runs the grown-ups' panel on the main menu: Open goes through the parental gate, and the panel's
 * buttons change stored settings. Nothing is cached here: each action writes to the store, or to
 * the language choice, and then refresh reads everything back and redraws the buttons. The music
 * and sounds switches also need applyStoredGrownUpChoices after the write, since that is what sets
 * the audio channels.
 */
#include "game/little_hands/grown_ups_corner.h"

#include <algorithm>
#include "game/flow/shell/parental_gate.h"
#include "game/little_hands/grown_up_choices.h"
#include "game/little_hands/play_time.h"
#include "game/little_hands/train_look.h"
#include "game/state/chosen_train.h"
#include "game/state/language.h"
#include "platform/log/log.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"
#include "platform/scene/text_table.h"
#include "platform/services/services.h"

namespace ll::game {

namespace {
// An object without an Image is left as it is.
void tint(GameObject& o, const Color& c) {
  if (Image* img = o.get<Image>()) img->color = c;
}

// Writes the same text into every Text that the visit reaches, so the words may sit on a child of
// the button.
void label(GameObject& o, const std::string& text) {
  o.visit([&text](GameObject& x) {
    if (Text* t = x.get<Text>()) t->text = text;
  });
}
}  // namespace

void GrownUpsCorner::awake() {
  // The main menu is where the app opens: the stored switches apply before anything plays.
  applyStoredGrownUpChoices();
}

void GrownUpsCorner::start() {
  PlayTime::ensureClock();
  setActive(panel, false);
  refresh();
}

void GrownUpsCorner::update() {
  const bool covered = std::any_of(coveredBy.begin(), coveredBy.end(), [](const ObjectRef& r) { return isActive(r); });
  // The button should be active exactly when nothing covers it, so equal values mean it is in the
  // wrong state. Comparing first means setActive is called only on a change, not every frame.
  if (GameObject* b = button.get(); b && b->activeSelf() == covered) b->setActive(!covered);
  if (!covered) return;
  // The exit question came up (the back key) over the corner: the corner gives way to it.
  if (ParentalGate* g = gate.get(); g && g->showing()) g->Close();
  setActive(panel, false);
}

void GrownUpsCorner::Open() {
  ParentalGate* g = gate.get();
  if (!g) {
    log::warning("GrownUpsCorner: no parental gate; the panel stays shut");
    return;
  }
  // The answer comes back through a callback, so it holds a Ref and checks it in case this script
  // is gone by then. The refresh comes before the panel shows, so it opens with the current
  // settings.
  g->ask([self = Ref<GrownUpsCorner>(this)] {
    if (GrownUpsCorner* s = self.get()) {
      s->refresh();
      setActive(s->panel, true);
    }
  });
}

void GrownUpsCorner::Close() { setActive(panel, false); }

void GrownUpsCorner::store(const char* key, int value) {
  if (SettingsStore* s = services().settings) s->setInt(key, value);
}

void GrownUpsCorner::ToggleMusic() {
  // The new value is the opposite of what reads as stored. A key never written reads as on, so the
  // first press stores 0.
  store(keys::kMusicOn, readGrownUpChoices().music ? 0 : 1);
  applyStoredGrownUpChoices();
  refresh();
}

void GrownUpsCorner::ToggleSounds() {
  store(keys::kSoundsOn, readGrownUpChoices().sounds ? 0 : 1);
  applyStoredGrownUpChoices();
  refresh();
}

void GrownUpsCorner::SetLimit(int minutes) {
  if (!isPlayLimit(minutes)) return;
  // A new limit counts from now, so choosing one never sends the child to sleep at once.
  if (minutes != readGrownUpChoices().limitMinutes) PlayTime::restart();
  store(keys::kPlayLimit, minutes);
  refresh();
}

void GrownUpsCorner::ClearPaintedTrains() {
  if (SettingsStore* s = services().settings) clearTrainLooks(*s);
  refresh();
}

void GrownUpsCorner::refresh() {
  const GrownUpChoices c = readGrownUpChoices();
  auto showSwitch = [this](const ObjectRef& ref, bool on) {
    if (GameObject* o = ref.get()) {
      tint(*o, on ? onColor : offColor);
      label(*o, texts().get(on ? "panel.on" : "panel.off"));
    }
  };
  showSwitch(musicSwitch, c.music);
  showSwitch(soundsSwitch, c.sounds);
  // Buttons and limits are paired by position, so the button at index 2 stands for 20 minutes. The
  // loop ends with the shorter list.
  for (std::size_t i = 0; i < limitChoices.size() && i < kPlayLimits.size(); ++i)
    if (GameObject* o = limitChoices[i].get()) tint(*o, kPlayLimits[i] == c.limitMinutes ? onColor : offColor);
  // Clearing can be pressed while a train wears a look; with none left it greys out.
  if (GameObject* o = clearLooks.get())
    if (Button* b = o->get<Button>()) {
      tint(*o, offColor);
      const SettingsStore* s = services().settings;
      bool any = false;
      for (int t = 1; s && t <= kTrainCount && !any; ++t) any = storedTrainLook(*s, t).has_value();
      // A second look for a train whose colour key is stored although storedTrainLook gives
      // nothing for it: the button stays pressable then too.
      for (int t = 1; s && t <= kTrainCount && !any; ++t) any = s->hasKey(trainLookKey(t, "colour"));
      b->interactable = any;
    }
  if (GameObject* o = languageChoice.get()) label(*o, texts().get("language.name"));
}

void GrownUpsCorner::NextLanguage() {
  // The choice comes first, so that refresh fetches the language name and the On and Off words
  // from the texts after the change.
  chooseLanguage(nextLanguage());
  refresh();
}

namespace {
const bool registered = [] {
  using C = GrownUpsCorner;
  registerScript<C>()
      .field("gate", &C::gate)
      .field("panel", &C::panel)
      .field("button", &C::button)
      .field("coveredBy", &C::coveredBy)
      .field("musicSwitch", &C::musicSwitch)
      .field("soundsSwitch", &C::soundsSwitch)
      .field("limitChoices", &C::limitChoices)
      .field("clearLooks", &C::clearLooks)
      .field("languageChoice", &C::languageChoice)
      .field("onColor", &C::onColor)
      .field("offColor", &C::offColor)
      .action("Open", &C::Open)
      .action("Close", &C::Close)
      .action("ToggleMusic", &C::ToggleMusic)
      .action("ToggleSounds", &C::ToggleSounds)
      .action("ClearPaintedTrains", &C::ClearPaintedTrains)
      .action("NextLanguage", &C::NextLanguage)
      .intAction("SetLimit", &C::SetLimit);
  return true;
}();
}  // namespace

}  // namespace ll::game
