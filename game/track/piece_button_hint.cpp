/*
 * Turns whether the Button is enabled and interactable into a look for the current phase. start()
 * keeps the scene's scale and colour, and update() derives each frame from those kept values
 * rather than from the previous frame, so pulses and fades do not build up.
 */
#include "game/track/piece_button_hint.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"

namespace ll::game {

void PieceButtonHint::start() {
  baseScale_ = object().localScale();
  if (const Image* img = object().get<Image>()) baseColor_ = img->color;
  update();
}

void PieceButtonHint::update() {
  GameObject& o = object();
  const Button* button = o.get<Button>();
  const bool answers = button && button->enabled() && button->interactable;
  const float dt = world::time().deltaTime();
  if (answers && phase_ != Phase::Live) {
    phase_ = Phase::Live;
    clock_ = 0;
  } else if (!answers && phase_ == Phase::Live) {
    phase_ = Phase::Away;
    clock_ = 0;
  }
  clock_ += dt;
  float scale = 1, alpha = 1;
  switch (phase_) {
    case Phase::Waiting: alpha = waitingAlpha; break;
    case Phase::Live: {
      const float t = period > 0 ? clock_ / period : 0;
      // The cosine term runs from 0 up to 1 and back, so a pulse starts at normal size: with the
      // default period, 0.45 s gives t = 0.5 and scale 1.12.
      scale = 1 + pulse * 0.5f * (1 - std::cos(t * 2 * 3.14159265f));
      break;
    }
    case Phase::Away: {
      const float p = awaySeconds > 0 ? std::min(clock_ / awaySeconds, 1.0f) : 1.0f;
      // Halfway, at 0.75 of 1.5 s, p is 0.5: scale 0.65, alpha factor 0.5.
      scale = 1 - 0.7f * p;
      alpha = 1 - p;
      if (p >= 1) {
        phase_ = Phase::Gone;
        o.setActive(false);
      }
      break;
    }
    case Phase::Gone: return;
  }
  o.setLocalScale({baseScale_.x * scale, baseScale_.y * scale, baseScale_.z});
  if (Image* img = o.get<Image>()) {
    img->color = baseColor_;
    img->color.a = baseColor_.a * alpha;
  }
}

namespace {
const bool registered = [] {
  registerScript<PieceButtonHint>()
      .field("waitingAlpha", &PieceButtonHint::waitingAlpha)
      .field("pulse", &PieceButtonHint::pulse)
      .field("period", &PieceButtonHint::period)
      .field("awaySeconds", &PieceButtonHint::awaySeconds);
  return true;
}();
}  // namespace

}  // namespace ll::game
