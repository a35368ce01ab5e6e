#include "game/flow/shell/screen_fader.h"

#include <algorithm>

#include "platform/loop/run_state.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"

namespace ll::game {

void ScreenFader::onImmediateDraw(ImmediateDraw& draw) {
  // The engine runs one immediate pass per frame, so the fade takes 1 / FadingSpeed seconds.
  // Real frame time: a prompt that stops game time (the rate prompt) must not freeze a fade
  // half-dark over itself. Capped as game time is, so the long frame that opens a scene does
  // not skip most of its fade-in.
  const float dt = std::min(world::time().unscaledDeltaTime(), static_cast<float>(Time::kMaxDelta));
  a = std::clamp(a + FadingSpeed * static_cast<float>(FadingDirection) * dt, 0.0f, 1.0f);
  Color c = draw.color();
  c.a = a;
  draw.setColor(c);
  draw.setDepth(Depth);
  draw.drawTexture(0, 0, draw.screenWidth(), draw.screenHeight(), FadingTexture.name);
}

namespace {
const bool registered = [] {
  registerScript<ScreenFader>()
      .field("FadingTexture", &ScreenFader::FadingTexture)
      .field("FadingSpeed", &ScreenFader::FadingSpeed)
      .field("Depth", &ScreenFader::Depth)
      .field("FadingDirection", &ScreenFader::FadingDirection)
      .intAction("sceneLoaded", &ScreenFader::sceneLoaded);
  registerRunStateReset([] { ScreenFader::instance.reset(); });
  return true;
}();
}  // namespace

}  // namespace ll::game
