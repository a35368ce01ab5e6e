#include "platform/audio/audio_mix.h"

namespace ll {

namespace {
bool g_soundsOn = true;
bool g_musicOn = true;
}  // namespace

void setChannelOn(AudioChannel channel, bool on) {
  bool& flag = channel == AudioChannel::Music ? g_musicOn : g_soundsOn;
  if (flag == on) return;
  flag = on;
  detail::applyChannelToSources(channel);
}

bool channelOn(AudioChannel channel) { return channel == AudioChannel::Music ? g_musicOn : g_soundsOn; }

float channelVolume(AudioChannel channel, float volume) { return channelOn(channel) ? volume : 0.0f; }

}  // namespace ll
