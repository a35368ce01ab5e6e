// Loudness as a listener hears it: K-weighted (the ITU-R BS.1770 curve, which weighs the
// middle and high frequencies the ear is most sensitive to) and reported in LUFS. A clip's
// figure is its loudest 100 ms window, so a short click and a long tune compare fairly.
#pragma once

#include "platform/audio/pcm.h"

namespace ll {

inline constexpr double kLoudnessWindowSeconds = 0.1;

// The loudest K-weighted 100 ms window of the clip at `volume` (1: as stored), in LUFS; a loop is
// measured as it sounds going round. Silence reads as -120.
double loudestWindowLufs(const PcmBuffer& clip, double volume = 1.0, bool loop = false);

}  // namespace ll
