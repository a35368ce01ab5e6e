#pragma once
// The hint hand: after a quiet spell without a touch, an animated hand shows the next gesture on
// whatever the scene offers next (a tap on a button or a press, a drag of a part to its place, a
// sweep of the torch over the seams still open). The scene data lists the steps; the hand picks
// the first one that can be done now, so the scene's own scripts need to know nothing about it.

#include <vector>

#include "platform/base/math.h"
#include "platform/scene/script_registry.h"

namespace ll {
class Camera;
}

namespace ll::game {

class HintHand final : public Script<HintHand> {
 public:
  static constexpr std::string_view kName = "HintHand";

  // Step i: touch steps[i]; with targets[i] set, drag it there, else tap it. Consecutive ready
  // steps that start at the same object make one sweep through all their targets.
  std::vector<ObjectRef> steps;
  std::vector<ObjectRef> targets;
  // Step i with whilePulsing[i] set counts only while its object's animation player is on (a
  // choice that stops pulsing once it has been tried).
  std::vector<bool> whilePulsing;
  // Step i with whenActive[i] set counts only while that object is active (a lane button while
  // the lane-change sign shows).
  std::vector<ObjectRef> whenActive;
  // The most targets one sweep runs through, so a long row of seams stays a short gesture.
  int maxSweep = 4;
  // The hand, placed with its fingertip at its own position: a child of a screen-fixed canvas
  // root (drawn over the scene's UI), inactive while no hint shows.
  ObjectRef hand;
  // Seconds of real time without a touch before the hand shows.
  float idleSeconds = 4.0f;

  void start() override;
  void update() override;

  // What the hand shows now: the step index it follows (-1 while hidden).
  int shownStep() const { return shown_; }
  // Where the current gesture runs, in view units (one point for a tap).
  const std::vector<Vec2>& path() const { return path_; }

  // Whether an object can take a touch now: active, and a button on it answers taps, or else
  // a box collider on it takes presses (it is switched on, and so is a script beside it).
  static bool touchable(const GameObject& obj);
  // Whether a drag target still waits for its part: active, with its box collider in place.
  static bool waiting(const GameObject& obj);

 private:
  // The first ready step and the gesture's points; -1 when none is ready.
  int findStep(std::vector<Vec2>& points) const;
  Vec2 viewPointOf(const GameObject& obj) const;
  void hide();
  void pose(double t);
  void poseAt(double t, bool fromAbove);

  double quiet_ = 0;    // seconds since the last touch
  double shownFor_ = 0; // seconds the current gesture has been playing
  int shown_ = -1;
  std::vector<Vec2> path_;
  std::vector<Vec2> scratch_;
  const Camera* camera_ = nullptr;  // this frame's main camera
};

}  // namespace ll::game
