// The loudness the game's sounds are balanced to, at the volume each plays (loudness.h): every
// effect within kEffectToleranceDb of kEffectTargetLufs, the music kMusicUnderMinDb to
// kMusicUnderMaxDb under that target, so a click is heard as well as a pop and both over the tune.
#pragma once

namespace ll {

inline constexpr double kEffectTargetLufs = -18.0;
inline constexpr double kEffectToleranceDb = 3.0;
inline constexpr double kMusicUnderMinDb = 6.0;
inline constexpr double kMusicUnderMaxDb = 10.0;

}  // namespace ll
