/*
 * Runs three independent scripts, each of which polls its own object on update and answers a
 * change against what it remembered: a button's look follows its Button, a track piece answers
 * turns of its angle, and the train's sounds follow its animation player. They do not call each
 * other.
 */
#include "game/track/track_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/render/effect.h"

namespace ll::game {

// --- PieceButtonHint ------------------------------------------------------------------------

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
  // Any phase goes back to Live when the button answers again, and only Live leads to Away, so a
  // button that never answered stays faint instead of shrinking out.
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
      scale = 1 + pulse * 0.5f * (1 - std::cos(t * 2 * 3.14159265f));
      break;
    }
    case Phase::Away: {
      const float p = awaySeconds > 0 ? std::min(clock_ / awaySeconds, 1.0f) : 1.0f;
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

// --- TrackPieceFeedback -----------------------------------------------------------------------

namespace {
// The angle within -180 ... 180, so 360 and 0 read alike.
float wrapped(float deg) {
  // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270 becomes
  // -90, -270 becomes 90.
  float a = std::fmod(deg, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}
}  // namespace

// Without this, a piece placed at an angle would count as turned on its first update.
void TrackPieceFeedback::start() { last_ = object().rotation().z; }

void TrackPieceFeedback::update() {
  const float now = object().rotation().z;
  // last_ stays put for changes within the tolerance, so a slow drift adds up until it counts as a
  // turn.
  if (std::abs(wrapped(now - last_)) <= kLinedUpTolerance) return;
  last_ = now;
  if (std::abs(wrapped(now)) <= kLinedUpTolerance) {
    // The turn that lines the piece up plays the effect instead of the turn sound, and is silent
    // when no effect is set.
    if (GameObject* fx = linedUpEffect.get()) playEffect(*fx);
  } else if (AudioSource* src = object().get<AudioSource>(); src && !turnSound.name.empty()) {
    src->playOneShot(turnSound);
  }
}

// --- TrainRunSound ----------------------------------------------------------------------------

void TrainRunSound::update() {
  const AnimationPlayer* player = object().get<AnimationPlayer>();
  const bool moving = player && player->isActiveAndEnabled() && player->isPlaying();
  // Only a change passes, so play() is not called anew each frame; running_ starts false, so a
  // train at rest makes no halt sound at first.
  if (moving == running_) return;
  running_ = moving;
  AudioSource* src = engineSound.get();
  if (moving) {
    if (src) {
      src->play();
      if (!whistle.name.empty()) src->playOneShot(whistle, 0.7f);
    }
  } else if (src) {
    src->stop();
    if (!halt.name.empty()) src->playOneShot(halt, 0.6f);
  }
  if (AnimationPlayer* b = bob.get()) b->setEnabled(moving);
}

namespace {
const bool registered = [] {
  registerScript<PieceButtonHint>()
      .field("waitingAlpha", &PieceButtonHint::waitingAlpha)
      .field("pulse", &PieceButtonHint::pulse)
      .field("period", &PieceButtonHint::period)
      .field("awaySeconds", &PieceButtonHint::awaySeconds);
  registerScript<TrackPieceFeedback>()
      .field("turnSound", &TrackPieceFeedback::turnSound)
      .field("linedUpEffect", &TrackPieceFeedback::linedUpEffect);
  registerScript<TrainRunSound>()
      .field("engineSound", &TrainRunSound::engineSound)
      .field("whistle", &TrainRunSound::whistle)
      .field("halt", &TrainRunSound::halt)
      .field("bob", &TrainRunSound::bob);
  return true;
}();
}  // namespace

}  // namespace ll::game
