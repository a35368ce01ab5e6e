#pragma once
// The two tween kinds. The axis kind (move, scale, rotation) changes only the axes it names,
// in world space unless local, 1 s easeOutExpo by default, with loop and ping-pong modes; a new
// one of a kind replaces the running one of that kind on the object. The target kind moves to
// a world position or tints an image, easeOutQuad by default, with a completion action.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/tween/easing.h"

namespace ll {

class Image;

enum class TweenKind : std::uint8_t { Move, Scale, Rotation, MoveTo, ImageColor };
enum class LoopMode : std::uint8_t { None, Loop, PingPong };

// Settings of an axis tween; only the axes given a value change.
struct AxisTween {
  std::optional<float> x, y, z;
  float time = 1.0f;
  Ease ease = Ease::EaseOutExpo;
  LoopMode loop = LoopMode::None;
  bool isLocal = false;
};

using TweenId = std::uint32_t;

class TweenSystem {
 public:
  TweenSystem() {
    tweens_.reserve(1024);
    spareActions_.reserve(64);
  }

  TweenId moveTo(GameObject& obj, const AxisTween& t) { return startAxis(obj, TweenKind::Move, t); }
  TweenId scaleTo(GameObject& obj, const AxisTween& t) { return startAxis(obj, TweenKind::Scale, t); }
  TweenId rotateTo(GameObject& obj, const AxisTween& t) { return startAxis(obj, TweenKind::Rotation, t); }
  // Target kind: game time, easeOutQuad unless told, optional completion action.
  TweenId moveToWorld(GameObject& obj, Vec3 target, float time, Ease ease = Ease::EaseOutQuad,
                      std::function<void()> onComplete = {});
  TweenId colorTo(Image& image, Color target, float time, Ease ease = Ease::EaseOutQuad,
                  std::function<void()> onComplete = {});

  void advance(double dt);
  void stop(TweenId id);
  void stopAll(const GameObject& obj);
  void clear() {
    tweens_.clear();
    anyDone_ = false;
  }
  bool running(TweenId id) const;
  bool running(const GameObject& obj, TweenKind kind) const;
  std::size_t count() const;

 private:
  struct Tween {
    TweenId id = 0;
    TweenKind kind = TweenKind::Move;
    ObjectRef target;
    Handle image;  // ImageColor
    std::uint8_t axes = 0;
    bool isLocal = false;
    bool done = false;
    LoopMode loop = LoopMode::None;
    Ease ease = Ease::Linear;
    double duration = 1, elapsed = 0;
    Vec3 from, to;
    Color fromColor, toColor;
    std::function<void()> onComplete;
  };
  TweenId startAxis(GameObject& obj, TweenKind kind, const AxisTween& t);
  TweenId push(Tween&& t);
  void apply(Tween& t, GameObject& o, float p);

  std::vector<Tween> tweens_;
  std::vector<std::function<void()>> spareActions_;  // room for completion actions, kept
  bool anyDone_ = false;  // some entry is done and waits to be swept
  TweenId nextId_ = 1;
};

}  // namespace ll
