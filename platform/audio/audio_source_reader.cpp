// Scene-file reader for the audio source: its clip is checked against the sound catalogue and
// asked of the sound bank as the scene is read.

#include <cmath>

#include "platform/audio/audio_source.h"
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
    // Asked for now, so a clip the bank makes when first asked for is made with its scene, not
    // in the frame it first plays.
    if (!a->clip.empty()) (void)soundBank().find(a->clip);
    return a;
  });
}

}  // namespace ll::detail
