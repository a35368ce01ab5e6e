/*
 * Leaves for the home scene once the button has been held for holdSeconds, with a ring of dots
 * showing how far the hold has come. Each update decides whether the finger still holds the
 * button, then moves held_ on or sets it back to 0. Letting go early starts a short hint that
 * plays on the same ring, and a new press cuts it off. The back key, where backKey allows it,
 * leaves at once without a hold.
 */
#include "game/little_hands/hold_home_button.h"

#include <algorithm>
#include <cmath>

#include "game/flow/loading/loading_scene.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/input/input.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"

namespace ll::game {

void HoldHomeButton::start() {
  held_ = 0;
  leaving_ = false;
  hint_ = -1;
  showRing(0);
}

float HoldHomeButton::progress() const {
  // Keeps the division below away from a zero or negative holdSeconds; any hold at all then counts
  // as complete.
  if (!(holdSeconds > 0)) return held_ > 0 ? 1.0f : 0.0f;
  return static_cast<float>(std::clamp(held_ / holdSeconds, 0.0, 1.0));
}

void HoldHomeButton::update() {
  if (leaving_) return;
  const Input& in = world::input();
  if (backKey && in.keyReleased(Key::Back)) {
    leave();
    return;
  }
  // Held means pressed on this button (the engine gave it the press, so nothing lay over it)
  // and the finger still on it: sliding off lets go.
  const Button* b = object().get<Button>();
  bool held = b && b->pressedLook() && in.pointerHeld();
  if (held) {
    const Camera* cam = world::mainCamera();
    const Vec2 screen = in.pointerPosition();
    if (cam) {
      const float w = world::screenWidth(), h = world::screenHeight();
      const Vec3 world = cam->screenToWorld(screen, w, h);
      // The finger is tested in the button's own space: view units when it is fixed to the screen,
      // world units otherwise.
      held = b->contains(b->screenFixed() ? cam->screenToView(screen, w, h) : Vec2{world.x, world.y});
    }
  }
  // held_ is still 0 as a press begins, because the frame's time is added further down.
  if (held && held_ == 0) holdVoice_ = playSound(holdSound.name);
  if (!held) endHoldSound();
  const double dt = world::time().unscaledDeltaTime();
  if (!held && held_ > 0) {
    // Let go too soon: the ring shows the way (fills on a little, then empties).
    hint_ = 0;
    // Must be read before held_ goes back to 0 below, so the hint carries on from where the ring
    // stood.
    hintFrom_ = progress();
    hintSounded_ = false;
  }
  held_ = held ? held_ + dt : 0.0;
  if (held) {
    hint_ = -1;
    showRing(progress());
  } else if (hint_ >= 0) {
    hint_ += dt;
    float p = 0;
    // A hold that got further than kHintFill keeps its own level, so the ring never drops during
    // the filling part.
    const float top = std::max(hintFrom_, kHintFill);
    if (hint_ < kHintFillSeconds) {
      p = hintFrom_ + (top - hintFrom_) * static_cast<float>(hint_ / kHintFillSeconds);
    } else if (hint_ < kHintFillSeconds + kHintEmptySeconds) {
      // Sounds once, as the ring starts to empty; the flag keeps later frames silent.
      if (!hintSounded_) playSound(shortSound.name);
      hintSounded_ = true;
      p = top * static_cast<float>(1.0 - (hint_ - kHintFillSeconds) / kHintEmptySeconds);
    } else {
      hint_ = -1;
    }
    showRing(p);
  } else {
    showRing(0);
  }
  if (held && held_ >= holdSeconds) leave();
}

void HoldHomeButton::showRing(float p) {
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Dot i lights once the hold has passed its share; none is lit before the hold begins.
    const bool lit = p > 0 && p * static_cast<float>(n) >= static_cast<float>(i + 1) - 1e-4f;
    setActive(ring[i], lit);
  }
}

void HoldHomeButton::endHoldSound() {
  // 0 stands for no voice, so calling this on every frame without a hold does nothing more.
  if (holdVoice_ != 0) audioDevice().stop(holdVoice_);
  holdVoice_ = 0;
}

void HoldHomeButton::leave() {
  // Makes update return early from now on, so the scene is asked for only once.
  leaving_ = true;
  showRing(1);
  endHoldSound();
  playSound(leaveSound.name);
  LoadingScene::LoadScene(homeScene);
}

namespace {
const bool registered = [] {
  using H = HoldHomeButton;
  registerScript<H>()
      .field("ring", &H::ring)
      .field("holdSeconds", &H::holdSeconds)
      .field("homeScene", &H::homeScene)
      .field("backKey", &H::backKey)
      .field("leaveSound", &H::leaveSound)
      .field("holdSound", &H::holdSound)
      .field("shortSound", &H::shortSound);
  return true;
}();
}  // namespace

}  // namespace ll::game
