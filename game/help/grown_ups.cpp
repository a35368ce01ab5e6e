#include "game/help/grown_ups.h"

#include <algorithm>

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/parental_gate.h"
#include "game/flow/shell/show_ads.h"
#include "platform/audio/audio_mix.h"
#include "platform/log/log.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"
#include "platform/services/services.h"

namespace ll::game {

namespace {
// A switch is stored as 1 (on) or 0 (off). Only 0 switches it off: anything else (a damaged
// value included) is the default, on.
bool readSwitch(const SettingsStore& s, const char* key) { return !s.hasKey(key) || s.getInt(key) != 0; }

bool isLimit(int minutes) { return std::find(kPlayLimits.begin(), kPlayLimits.end(), minutes) != kPlayLimits.end(); }

void tint(GameObject& o, const Color& c) {
  if (Image* img = o.get<Image>()) img->color = c;
}

void label(GameObject& o, const char* text) {
  o.visit([text](GameObject& x) {
    if (Text* t = x.get<Text>()) t->text = text;
  });
}
}  // namespace

GrownUpChoices readGrownUpChoices() {
  GrownUpChoices c;
  const SettingsStore* s = services().settings;
  if (!s) return c;
  c.music = readSwitch(*s, keys::kMusicOn);
  c.sounds = readSwitch(*s, keys::kSoundsOn);
  const int limit = s->getInt(keys::kPlayLimit);
  c.limitMinutes = isLimit(limit) ? limit : 0;
  return c;
}

void applyStoredGrownUpChoices() {
  const GrownUpChoices c = readGrownUpChoices();
  setChannelOn(AudioChannel::Music, c.music);
  setChannelOn(AudioChannel::Sounds, c.sounds);
}

namespace {
// The clock of this run: kept across scenes, so one is enough.
RunValue<ObjectRef> g_clock{nullptr, ObjectRef{}};
}  // namespace

void PlayTime::ensureClock() {
  if (g_clock->get()) return;
  GameObject& clock = world::createObject("PlayClock");
  clock.addComponent<PlayClock>();
  world::keepAcrossScenes(clock);
  g_clock = ObjectRef(&clock);
}

bool PlayTime::limitReached() {
  const int limit = readGrownUpChoices().limitMinutes;
  return limit > 0 && seconds >= limit * 60.0;
}

void PlayClock::update() {
  PlayTime::seconds += std::min(static_cast<double>(world::time().unscaledDeltaTime()), PlayTime::kMaxFrameSeconds);
}

// --- The panel --------------------------------------------------------------------------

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
  if (!isLimit(minutes)) return;
  // A new limit counts from now, so choosing one never sends the child to sleep at once.
  if (minutes != readGrownUpChoices().limitMinutes) PlayTime::restart();
  store(keys::kPlayLimit, minutes);
  refresh();
}

void GrownUpsCorner::refresh() {
  const GrownUpChoices c = readGrownUpChoices();
  auto showSwitch = [this](const ObjectRef& ref, bool on) {
    if (GameObject* o = ref.get()) {
      tint(*o, on ? onColor : offColor);
      label(*o, on ? "On" : "Off");
    }
  };
  showSwitch(musicSwitch, c.music);
  showSwitch(soundsSwitch, c.sounds);
  for (std::size_t i = 0; i < limitChoices.size() && i < kPlayLimits.size(); ++i)
    if (GameObject* o = limitChoices[i].get()) tint(*o, kPlayLimits[i] == c.limitMinutes ? onColor : offColor);
}

// --- The loading screen's guard -----------------------------------------------------------

void PlayTimeGuard::awake() {
  applyStoredGrownUpChoices();
  if (!PlayTime::limitReached()) return;
  log::line("Play time is over: the trains are sleeping");
  world::loadScene(kSleepingScene);
}

// --- The sleeping screen ------------------------------------------------------------------

void TrainsSleeping::start() {
  PlayTime::ensureClock();
  setMainCameraAspect(1.5f);
  // Nothing to sell to a child who is going to bed: the banner flag stays for later scenes.
  if (services().ads) services().ads->hideBanner();
}

void TrainsSleeping::WakeUp() {
  ParentalGate* g = gate.get();
  if (!g) {
    log::warning("TrainsSleeping: no parental gate; the trains sleep on");
    return;
  }
  g->ask([] {
    PlayTime::restart();
    LoadingScene::LoadScene(LoadingScene::SceneNumber);
  });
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
      .field("onColor", &C::onColor)
      .field("offColor", &C::offColor)
      .action("Open", &C::Open)
      .action("Close", &C::Close)
      .action("ToggleMusic", &C::ToggleMusic)
      .action("ToggleSounds", &C::ToggleSounds)
      .intAction("SetLimit", &C::SetLimit);
  registerScript<PlayTimeGuard>();
  registerScript<PlayClock>();
  registerScript<TrainsSleeping>().field("gate", &TrainsSleeping::gate).action("WakeUp", &TrainsSleeping::WakeUp);
  // A fresh run starts with the stored switches when the store is already there (the app sets
  // it up first, so the menu's music never starts loud), else with both on until it is read.
  registerRunStateReset([] { applyStoredGrownUpChoices(); });
  return true;
}();
}  // namespace

}  // namespace ll::game
