#include "game/flow/shell/screen_fader.h"

#include <algorithm>

#include "platform/loop/run_state.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"

namespace ll::game {

void ScreenFader::onImmediateDraw(ImmediateDraw& draw) {
  // The engine runs one immediate pass per frame, so the fade takes 1 / FadingSpeed seconds.
  a = std::clamp(a + FadingSpeed * static_cast<float>(FadingDirection) * world::time().deltaTime(), 0.0f, 1.0f);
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
