#pragma once
// The play time of this run. When the grown-ups' limit has been reached, the next change of
// scene leads to a calm screen where the trains sleep (TrainsSleeping), which only the gate
// leaves; a limit reached in the middle of a scene never interrupts it.

#include "platform/loop/run_state.h"

namespace ll::game {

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

}  // namespace ll::game
