// Writes a PcmBuffer as a 16-bit mono WAV file so a person can listen to a synthesised clip.
// Used by tools and tests only; the game never reads WAV files.
#pragma once

#include <string>

#include "platform/audio/pcm.h"

namespace ll {

// Returns an empty string on success, otherwise what went wrong (naming the path).
std::string writeWav(const std::string& path, const PcmBuffer& pcm);

}  // namespace ll
