#pragma once
// Two switches over everything the game plays: music (audio sources marked as music) and
// sounds (every other source, button clicks, one-off plays). A switched-off channel keeps its
// voices running at volume 0, so turning it back on is heard at once and nothing that waits
// for a sound to end behaves differently. Both start on; a fresh run does not change them.

#include <string_view>

namespace ll {

enum class AudioChannel { Sounds, Music };

void setChannelOn(AudioChannel channel, bool on);
bool channelOn(AudioChannel channel);
// The volume a voice of this channel plays at: `volume` while the channel is on, else 0.
float channelVolume(AudioChannel channel, float volume);
// Plays the sound bank's clip `name` once on the current device, at `volume` under the sounds
// switch: the answer to a touch that no audio source carries. 0 when the bank has no such clip.
unsigned playSound(std::string_view name, float volume = 1.0f);

namespace detail {
// Audio sources follow a switch at once; defined with them.
void applyChannelToSources(AudioChannel channel);
}  // namespace detail

}  // namespace ll
