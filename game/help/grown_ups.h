#pragma once
// The grown-ups' corner: music and sounds switches and a play-time limit, chosen on a panel
// behind the parental gate and kept in stored settings of their own. When the limit has been
// reached, the next change of scene leads to a calm screen where the trains sleep, which only
// the gate leaves; a limit reached in the middle of a scene never interrupts it.

#include <array>
#include <vector>

#include "platform/loop/run_state.h"
#include "platform/scene/math.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class ParentalGate;

namespace keys {
inline constexpr const char* kMusicOn = "GrownUpsMusic";       // 1 on, 0 off
inline constexpr const char* kSoundsOn = "GrownUpsSounds";     // 1 on, 0 off
inline constexpr const char* kPlayLimit = "GrownUpsPlayLimit"; // minutes; 0 is no limit
}  // namespace keys

// The limits a grown-up can choose, in minutes (0: none).
inline constexpr std::array<int, 4> kPlayLimits{0, 10, 20, 30};

struct GrownUpChoices {
  bool music = true;
  bool sounds = true;
  int limitMinutes = 0;
};

// The stored choices; a missing, damaged or out-of-range value reads as its default.
GrownUpChoices readGrownUpChoices();
// Reads the stored choices and puts the music and sounds switches where they say.
void applyStoredGrownUpChoices();

// The play time of this run: seconds of real time the game has been running since the app
// started, or since a grown-up last woke the trains or chose a new limit. A clock object kept
// across scenes adds each frame's real time, at most kMaxFrameSeconds of it, so time the app
// spends suspended (a phone put away) is not counted as play.
class PlayTime {
 public:
  PlayTime() = delete;
  static constexpr double kMaxFrameSeconds = 0.5;
  static inline RunValue<double> seconds{"PlayTime.seconds", 0.0};
  // Makes the clock if this run has none yet; scripts call it from their start.
  static void ensureClock();
  static void restart() { seconds = 0.0; }
  static bool limitReached();
};

// The clock's script, on its object kept across scenes.
class PlayClock final : public Script<PlayClock> {
 public:
  static constexpr std::string_view kName = "PlayClock";
  void update() override;
};

// On the main menu: the small button opens the gate, the gate opens the panel.
class GrownUpsCorner final : public Script<GrownUpsCorner> {
 public:
  static constexpr std::string_view kName = "GrownUpsCorner";

  Ref<ParentalGate> gate;
  ObjectRef panel;
  // The small button that opens the gate; it keeps out of the way (hidden) while any of
  // coveredBy shows (the privacy notice, the policy page, the exit question).
  ObjectRef button;
  std::vector<ObjectRef> coveredBy;
  // The switches: a button each, tinted with onColor or offColor, and a text that reads On or Off.
  ObjectRef musicSwitch;
  ObjectRef soundsSwitch;
  // One button per entry of the limits (off, 10, 20, 30 minutes), the chosen one tinted onColor.
  std::vector<ObjectRef> limitChoices;
  Color onColor{0.3f, 0.72f, 0.3f, 1};
  Color offColor{0.8f, 0.82f, 0.86f, 1};

  void awake() override;
  void start() override;
  void update() override;

  void Open();   // asks the gate; a right answer shows the panel
  void Close();
  void ToggleMusic();
  void ToggleSounds();
  void SetLimit(int minutes);  // one of kPlayLimits; any other value is ignored

 private:
  void refresh();
  void store(const char* key, int value);
};

// On the loading screen: applies the stored switches, and sends the child to the sleeping
// trains instead when the play time is over.
class PlayTimeGuard final : public Script<PlayTimeGuard> {
 public:
  static constexpr std::string_view kName = "PlayTimeGuard";
  static constexpr const char* kSleepingScene = "TrainsSleeping";
  void awake() override;
  void start() override { PlayTime::ensureClock(); }
};

// The sleeping screen: its button asks the gate; a grown-up's right answer starts a new spell of
// play and goes on to the scene the child was on the way to.
class TrainsSleeping final : public Script<TrainsSleeping> {
 public:
  static constexpr std::string_view kName = "TrainsSleeping";
  Ref<ParentalGate> gate;
  void start() override;
  void WakeUp();
};

}  // namespace ll::game
