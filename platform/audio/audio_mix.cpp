/*
 * Holds one on/off flag per channel and turns it into a volume, so a sound played while its
 * channel is off still starts as a voice, at 0.
 */
#include "platform/audio/audio_mix.h"

#include "platform/audio/audio_device.h"

namespace ll {

namespace {
bool g_soundsOn = true;
bool g_musicOn = true;
}  // namespace

void setChannelOn(AudioChannel channel, bool on) {
  bool& flag = channel == AudioChannel::Music ? g_musicOn : g_soundsOn;
  if (flag == on) return;
  // Set before the sources are told, so channelOn() already gives the new state by then.
  flag = on;
  detail::applyChannelToSources(channel);
}

bool channelOn(AudioChannel channel) { return channel == AudioChannel::Music ? g_musicOn : g_soundsOn; }

float channelVolume(AudioChannel channel, float volume) { return channelOn(channel) ? volume : 0.0f; }

unsigned playSound(std::string_view name, float volume) {
  const PcmBuffer* clip = name.empty() ? nullptr : soundBank().find(name);
  return clip ? audioDevice().play(*clip, false, channelVolume(AudioChannel::Sounds, volume)) : 0;
}

}  // namespace ll
