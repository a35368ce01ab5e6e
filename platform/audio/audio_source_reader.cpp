// Scene-file reader for the audio source: its clip is checked against the sound catalogue.

#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/render/effect_readers.h"
#include "platform/scene/component_readers.h"

namespace ll::detail {

void registerAudioSourceReader() {
  registerComponentReader("AudioSource", [](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto a = std::make_unique<AudioSource>();
    ctx.readSound("clip", a->clip);
    ctx.read("loop", a->loop);
    ctx.read("playOnStart", a->playOnStart);
    ctx.read("music", a->music);
    float volume = a->volume();
    ctx.read("volume", volume);
    if (!std::isfinite(volume) || volume < 0 || volume > 1) ctx.error("volume", "expected 0 ... 1");
    a->setVolume(volume);
    if (a->playOnStart && a->clip.empty()) ctx.error("clip", "missing; a source that plays on start needs a clip");
    return a;
  });
}

}  // namespace ll::detail
