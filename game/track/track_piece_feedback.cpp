/*
 * Compares a piece's world z angle with the last one that counted as a turn, and answers a turn
 * with either the lined-up effect or the turn sound, not both.
 */
#include "game/track/track_piece_feedback.h"

#include <cmath>

#include "platform/render/effect.h"
#include "platform/scene/game_object.h"

namespace ll::game {

namespace {
// The angle within -180 ... 180, so 360 and 0 read alike.
float wrapped(float deg) {
  float a = std::fmod(deg, 360.0f);
  if (a > 180) a -= 360;
  if (a < -180) a += 360;
  return a;
}
}  // namespace

void TrackPieceFeedback::start() { last_ = object().rotation().z; }

void TrackPieceFeedback::update() {
  const float now = object().rotation().z;
  // Wrapping the difference keeps a step from 359.995 to 0 from reading as a turn: it is 0.005
  // after wrapping.
  if (std::abs(wrapped(now - last_)) <= kLinedUpTolerance) return;
  last_ = now;
  if (std::abs(wrapped(now)) <= kLinedUpTolerance) {
    if (GameObject* fx = linedUpEffect.get()) playEffect(*fx);
  } else if (AudioSource* src = object().get<AudioSource>(); src && !turnSound.name.empty()) {
    src->playOneShot(turnSound);
  }
}

namespace {
const bool registered = [] {
  registerScript<TrackPieceFeedback>()
      .field("turnSound", &TrackPieceFeedback::turnSound)
      .field("linedUpEffect", &TrackPieceFeedback::linedUpEffect);
  return true;
}();
}  // namespace

}  // namespace ll::game
