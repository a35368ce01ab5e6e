#include "platform/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/render/ui.h"

namespace ll {

namespace {

Vec3 current(const GameObject& o, TweenKind kind, bool isLocal) {
  switch (kind) {
    case TweenKind::Move: return isLocal ? o.localPosition() : o.position();
    case TweenKind::Scale: return o.localScale();
    case TweenKind::Rotation: return isLocal ? o.localRotation() : o.rotation();
    default: return o.position();
  }
}

void store(GameObject& o, TweenKind kind, bool isLocal, Vec3 v) {
  switch (kind) {
    case TweenKind::Move:
      if (isLocal) o.setLocalPosition(v); else o.setPosition(v);
      break;
    case TweenKind::Scale: o.setLocalScale(v); break;
    case TweenKind::Rotation:
      if (isLocal) o.setLocalRotation(v); else o.setRotation(v);
      break;
    default: o.setPosition(v); break;
  }
}

// Durations come from scene data and scripts: anything not a usable number of seconds (NaN,
// infinite, negative, or too short to divide by) makes the tween land at once.
constexpr double kShortestDuration = 1e-6;
double usableDuration(float seconds) {
  return std::isfinite(seconds) && seconds >= kShortestDuration ? static_cast<double>(seconds) : 0.0;
}

// A target that is not a finite number keeps the value the axis has.
float finiteOr(float target, float current) { return std::isfinite(target) ? target : current; }

}  // namespace

TweenId TweenSystem::push(Tween&& t) {
  t.id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  tweens_.push_back(std::move(t));
  return tweens_.back().id;
}

TweenId TweenSystem::startAxis(GameObject& obj, TweenKind kind, const AxisTween& s) {
  // A new tween of a kind replaces the running one of that kind on this object.
  for (auto& t : tweens_)
    if (!t.done && t.kind == kind && t.target.handle() == obj.handle()) {
      t.done = true;
      anyDone_ = true;
    }

  Tween t;
  t.kind = kind;
  t.target = ObjectRef(&obj);
  t.isLocal = kind == TweenKind::Scale ? true : s.isLocal;
  t.loop = s.loop;
  t.ease = s.ease;
  t.duration = usableDuration(s.time);
  t.from = current(obj, kind, t.isLocal);
  t.to = t.from;
  const std::optional<float>* axes[3] = {&s.x, &s.y, &s.z};
  for (int i = 0; i < 3; ++i) {
    if (!axes[i]->has_value()) continue;
    t.axes |= static_cast<std::uint8_t>(1u << i);
    float target = finiteOr(**axes[i], t.from[i]);
    // Rotations turn each angle the shorter way.
    if (kind == TweenKind::Rotation) target = t.from[i] + shortestDelta(t.from[i], target);
    t.to[i] = target;
  }
  return push(std::move(t));
}

TweenId TweenSystem::moveToWorld(GameObject& obj, Vec3 target, float time, Ease ease,
                                 std::function<void()> onComplete) {
  Tween t;
  t.kind = TweenKind::MoveTo;
  t.target = ObjectRef(&obj);
  t.axes = 7;
  t.ease = ease;
  t.duration = usableDuration(time);
  t.from = obj.position();
  t.to = {finiteOr(target.x, t.from.x), finiteOr(target.y, t.from.y), finiteOr(target.z, t.from.z)};
  t.onComplete = std::move(onComplete);
  return push(std::move(t));
}

TweenId TweenSystem::colorTo(Image& image, Color target, float time, Ease ease,
                             std::function<void()> onComplete) {
  Tween t;
  t.kind = TweenKind::ImageColor;
  t.target = ObjectRef(&image.object());
  t.image = image.handle();
  t.ease = ease;
  t.duration = usableDuration(time);
  t.fromColor = image.color;
  t.toColor = {finiteOr(target.r, t.fromColor.r), finiteOr(target.g, t.fromColor.g), finiteOr(target.b, t.fromColor.b),
               finiteOr(target.a, t.fromColor.a)};
  t.onComplete = std::move(onComplete);
  return push(std::move(t));
}

void TweenSystem::apply(Tween& t, GameObject& o, float p) {
  if (t.kind == TweenKind::ImageColor) {
    auto* img = static_cast<Image*>(static_cast<Component*>(handleTable().get(t.image)));
    if (!img) return;
    if (p >= 1.0f) {
      img->color = t.toColor;
      return;
    }
    const float e = ease(t.ease, p);
    img->color = {lerp(t.fromColor.r, t.toColor.r, e), lerp(t.fromColor.g, t.toColor.g, e),
                  lerp(t.fromColor.b, t.toColor.b, e), lerp(t.fromColor.a, t.toColor.a, e)};
    return;
  }
  const float e = ease(t.ease, p);
  // Axes the tween does not name keep their current values.
  Vec3 v = t.axes == 7 ? Vec3{} : current(o, t.kind, t.isLocal);
  for (int i = 0; i < 3; ++i) {
    if (!(t.axes & (1u << i))) continue;
    v[i] = p >= 1.0f ? t.to[i] : t.from[i] + (t.to[i] - t.from[i]) * e;
  }
  store(o, t.kind, t.isLocal, v);
}

void TweenSystem::advance(double dt) {
  // Elapsed time is kept in double so whole seconds of 1/60 s frames add up exactly enough.
  constexpr double kEpsilon = 1e-6;
  // Completion actions may start tweens, so they run after the pass.
  std::size_t completed = 0;
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Tween& t = tweens_[i];
    if (t.done) continue;
    GameObject* o = t.target.get();
    if (!o || (t.kind == TweenKind::ImageColor && !handleTable().get(t.image))) {
      t.done = true;  // its object is gone: the tween ends without its action
      t.onComplete = nullptr;
      anyDone_ = true;
      continue;
    }
    // The axis kind is the object's own animation and pauses while the object is inactive.
    const bool axisKind = t.kind == TweenKind::Move || t.kind == TweenKind::Scale || t.kind == TweenKind::Rotation;
    if (axisKind && !o->activeInHierarchy()) continue;
    t.elapsed += dt;
    if (t.duration <= 0.0) {
      apply(t, *o, 1.0f);
      t.done = true;
    } else if (t.loop == LoopMode::None) {
      if (t.elapsed + kEpsilon >= t.duration) {
        apply(t, *o, 1.0f);  // lands exactly on the target
        t.done = true;
      } else {
        apply(t, *o, static_cast<float>(t.elapsed / t.duration));
      }
    } else {
      const double cycles = t.elapsed / t.duration + kEpsilon;
      const double whole = std::floor(cycles);
      float p = static_cast<float>(std::max(0.0, cycles - kEpsilon - whole));
      // Odd passes swing back (fmod, as a pass count may be past what an integer holds).
      if (t.loop == LoopMode::PingPong && std::fmod(whole, 2.0) != 0.0) p = 1.0f - p;
      apply(t, *o, p);
    }
    if (t.done) {
      anyDone_ = true;
      if (t.onComplete) ++completed;
    }
  }
  if (completed) {
    // Take the actions out before running them: they may add or replace tweens. The list's
    // room is kept between frames, so a tween completing costs no allocation.
    std::vector<std::function<void()>> actions;
    actions.swap(spareActions_);
    actions.reserve(completed);
    for (auto& t : tweens_)
      if (t.done && t.onComplete) actions.push_back(std::exchange(t.onComplete, nullptr));
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.done; }),
                  tweens_.end());
    anyDone_ = false;
    for (auto& a : actions) a();
    actions.clear();
    if (actions.capacity() > spareActions_.capacity()) spareActions_.swap(actions);
    return;
  }
  if (anyDone_) {
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.done; }),
                  tweens_.end());
    anyDone_ = false;
  }
}

void TweenSystem::stop(TweenId id) {
  for (auto& t : tweens_)
    if (t.id == id) {
      t.done = true;
      t.onComplete = nullptr;
      anyDone_ = true;
    }
}

void TweenSystem::stopAll(const GameObject& obj) {
  for (auto& t : tweens_)
    if (t.target.handle() == obj.handle()) {
      t.done = true;
      t.onComplete = nullptr;
      anyDone_ = true;
    }
}

bool TweenSystem::running(TweenId id) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id && !t.done; });
}

bool TweenSystem::running(const GameObject& obj, TweenKind kind) const {
  return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) {
    return !t.done && t.kind == kind && t.target.handle() == obj.handle();
  });
}

std::size_t TweenSystem::count() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.done; }));
}

}  // namespace ll
