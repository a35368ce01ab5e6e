// AudioDevice: the engine's one door to a sound device, playing PcmBuffers as voices.
// RecordingAudioDevice is the headless device that tests read; hosts install a real one.
// Also owns the process-wide current device and sound bank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/pcm.h"
#include "platform/audio/sound_bank.h"

namespace ll {

using VoiceId = std::uint32_t;  // 0 = none

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts a voice; volume 0..1 (clamped). Returns 0 when the clip is empty or no voice is free.
  // The clip must outlive the voice (clips live in the sound bank).
  virtual VoiceId play(const PcmBuffer& clip, bool loop, float volume) = 0;
  virtual void stop(VoiceId) = 0;               // unknown or finished voices are ignored
  virtual void setVolume(VoiceId, float) = 0;
  virtual bool playing(VoiceId) const = 0;
  virtual void stopAll() = 0;
};

// Clamps a requested volume into 0..1 (NaN counts as silence).
float clampVolume(float volume);

// Plays nothing: remembers every request, and lets time pass only when told to (advance), so
// tests see exactly which clips were started, how, and when they end.
class RecordingAudioDevice final : public AudioDevice {
 public:
  enum class Action { Play, Stop, SetVolume, StopAll };
  struct Event {
    Action action = Action::Play;
    VoiceId voice = 0;                // 0 for StopAll
    const PcmBuffer* clip = nullptr;  // for Play
    bool loop = false;                // for Play
    float volume = 0.0f;              // for Play and SetVolume
  };
  struct Voice {
    VoiceId id = 0;
    const PcmBuffer* clip = nullptr;
    bool loop = false;
    float volume = 0.0f;
    double elapsed = 0.0;  // seconds played
  };

  VoiceId play(const PcmBuffer& clip, bool loop, float volume) override;
  void stop(VoiceId id) override;
  void setVolume(VoiceId id, float volume) override;
  bool playing(VoiceId id) const override;
  void stopAll() override;

  // Lets time pass: a voice that does not loop finishes once it has played its whole clip.
  void advance(double seconds);

  const std::vector<Event>& events() const { return events_; }
  const std::vector<Voice>& voices() const { return voices_; }  // the ones still playing
  const Voice* voice(VoiceId id) const;
  // Number of times the clip was started (for "was the pop played?").
  int playCount(const PcmBuffer* clip) const;
  // The sound bank's names of the clips started from event `from` on, in order; a clip the
  // bank does not hold reads as "?".
  std::vector<std::string> playedNames(std::size_t from = 0) const;
  void clearEvents() { events_.clear(); }
  void reset();  // forgets events and voices

 private:
  std::vector<Event> events_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
};

AudioDevice& audioDevice();          // the current device; a RecordingAudioDevice unless a host set one
void setAudioDevice(AudioDevice*);   // nullptr puts the default back; the caller keeps ownership
RecordingAudioDevice& defaultAudioDevice();
SoundBank& soundBank();

}  // namespace ll
