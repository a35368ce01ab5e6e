#pragma once
// The grown-ups' choices: music and sounds switches and a play-time limit, chosen on a panel
// behind the parental gate (GrownUpsCorner) and kept in stored settings of their own.

#include <array>

namespace ll::game {

namespace keys {
inline constexpr const char* kMusicOn = "GrownUpsMusic";       // 1 on, 0 off
inline constexpr const char* kSoundsOn = "GrownUpsSounds";     // 1 on, 0 off
inline constexpr const char* kPlayLimit = "GrownUpsPlayLimit"; // minutes; 0 is no limit
}  // namespace keys

// The limits a grown-up can choose, in minutes (0: none).
inline constexpr std::array<int, 4> kPlayLimits{0, 10, 20, 30};

// Whether minutes is one of kPlayLimits.
bool isPlayLimit(int minutes);

struct GrownUpChoices {
  bool music = true;
  bool sounds = true;
  int limitMinutes = 0;
};

// The stored choices; a missing, damaged or out-of-range value reads as its default.
GrownUpChoices readGrownUpChoices();
// Reads the stored choices and puts the music and sounds switches where they say.
void applyStoredGrownUpChoices();

}  // namespace ll::game
