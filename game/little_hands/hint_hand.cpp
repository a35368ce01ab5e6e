#include "game/little_hands/hint_hand.h"

#include <algorithm>
#include <cmath>

#include "game/state/game_manager.h"
#include "platform/input/input.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation_player.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"

namespace ll::game {

namespace {
// The gesture's timing, in seconds.
constexpr double kTapCycle = 1.4;     // lower onto the target, press, lift, rest
constexpr double kPressSeconds = 0.35;
constexpr double kSegmentSeconds = 0.9;
constexpr double kHoldSeconds = 0.35;
constexpr double kFadeSeconds = 0.3;
constexpr float kPressedScale = 0.85f;
// A tap comes in from below right, the way a right hand reaches a phone's screen.
constexpr Vec2 kTapReach{0.45f, -0.45f};

float smooth(double k) {
  const double c = std::clamp(k, 0.0, 1.0);
  return static_cast<float>(c * c * (3 - 2 * c));
}

void setAlpha(GameObject& root, float a) {
  root.visit([a](GameObject& o) {
    if (Image* img = o.get<Image>()) img->color.a = a;
  });
}
}  // namespace

bool HintHand::touchable(const GameObject& obj) {
  if (!obj.activeInHierarchy()) return false;
  if (const Button* b = obj.get<Button>()) return b->enabled() && b->interactable;
  const BoxCollider* c = obj.get<BoxCollider>();
  if (!c || !c->enabled()) return false;
  // A collider takes presses only while a script beside it is switched on.
  for (const auto& comp : obj.components())
    if (const auto* script = dynamic_cast<const Behaviour*>(comp.get()); script && !script->destroyed() && script->enabled())
      return true;
  return false;
}

bool HintHand::waiting(const GameObject& obj) { return obj.activeInHierarchy() && obj.get<BoxCollider>(); }

void HintHand::start() {
  quiet_ = 0;
  hide();
  // Room for the longest gesture, so the hand showing later allocates nothing in its frame.
  const std::size_t longest = static_cast<std::size_t>(std::max(0, maxSweep)) + 2;
  path_.reserve(longest);
  scratch_.reserve(longest);
}

Vec2 HintHand::viewPointOf(const GameObject& obj) const {
  // Where a tap on the object aims (its UI rect's centre, else its collider's, else its place),
  // in view units, through this frame's camera, found once for all the steps.
  if (!camera_) return world::screenPointOf(obj);
  const float w = world::screenWidth(), h = world::screenHeight();
  auto fromWorld = [&](Vec2 p) { return camera_->screenToView(camera_->worldToScreen({p.x, p.y, 0}, w, h), w, h); };
  for (const auto& comp : obj.components())
    if (const auto* ui = dynamic_cast<const UiElement*>(comp.get()); ui && !ui->destroyed()) {
      const Vec2 centre = ui->rect().center();
      return ui->screenFixed() ? centre : fromWorld(centre);
    }
  if (const BoxCollider* col = obj.get<BoxCollider>()) return fromWorld(col->worldBounds().center());
  const Vec3 p = obj.position();
  return fromWorld({p.x, p.y});
}

int HintHand::findStep(std::vector<Vec2>& points) const {
  points.clear();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const GameObject* from = steps[i].get();
    if (!from || !touchable(*from)) continue;
    if (i < whenActive.size() && whenActive[i].handle() && !isActive(whenActive[i])) continue;
    if (i < whilePulsing.size() && whilePulsing[i]) {
      const AnimationPlayer* pulse = from->get<AnimationPlayer>();
      if (!pulse || !pulse->enabled()) continue;
    }
    const GameObject* to = i < targets.size() ? targets[i].get() : nullptr;
    const bool isDrag = i < targets.size() && static_cast<bool>(targets[i].handle());
    if (!isDrag) {
      points.push_back(viewPointOf(*from));
      return static_cast<int>(i);
    }
    if (!to || !waiting(*to)) continue;
    points.push_back(viewPointOf(*from));
    points.push_back(viewPointOf(*to));
    // The sweep: the following steps from the same object add their open targets.
    for (std::size_t j = i + 1; j < steps.size() && steps[j].get() == from; ++j) {
      if (static_cast<int>(points.size()) > maxSweep) break;
      const GameObject* next = j < targets.size() ? targets[j].get() : nullptr;
      if (next && waiting(*next)) points.push_back(viewPointOf(*next));
    }
    return static_cast<int>(i);
  }
  return -1;
}

void HintHand::hide() {
  shown_ = -1;
  shownFor_ = 0;
  path_.clear();
  if (GameObject* h = hand.get()) h->setActive(false);
}

void HintHand::update() {
  const Input& in = world::input();
  const double dt = world::time().unscaledDeltaTime();
  // A touch, or the rate prompt in front: the hand goes and the quiet spell starts again.
  if (in.pointerHeld() || in.pointerPressed() || in.pointerReleased() || GameManager::rateUsActive) {
    quiet_ = 0;
    if (shown_ >= 0) hide();
    return;
  }
  quiet_ += dt;
  if (quiet_ < idleSeconds) return;

  camera_ = world::mainCamera();
  std::vector<Vec2>& points = scratch_;
  const int step = findStep(points);
  if (step < 0) {
    if (shown_ >= 0) hide();
    return;
  }
  if (step != shown_ || points.size() != path_.size()) {
    shown_ = step;
    shownFor_ = 0;
  } else {
    shownFor_ += dt;
  }
  // Targets move (the carousel glides, the camera follows the train): follow them.
  path_.swap(points);
  if (GameObject* h = hand.get()) {
    h->setActive(true);
    pose(shownFor_);
  }
}

namespace {
// The lowest point of the hand's pictures, in view units.
float lowestPoint(GameObject& hand) {
  float lowest = 1e30f;
  hand.visit([&](GameObject& o) {
    if (const Image* img = o.get<Image>()) lowest = std::min(lowest, img->rect().min.y);
  });
  return lowest;
}
}  // namespace

void HintHand::pose(double t) {
  GameObject& h = *hand.get();
  // Near the bottom edge of the screen (a button in the bottom corner), the hand reaches down
  // from above instead, turned half a turn about its fingertip, so it is never cut off.
  const float bottom = anchorFrame().drawn.min.y;
  h.setLocalRotation({0, 0, 0});
  poseAt(t, false);
  if (lowestPoint(h) < bottom) poseAt(t, true);
}

void HintHand::poseAt(double t, bool fromAbove) {
  GameObject& h = *hand.get();
  const Vec2 reach = fromAbove ? Vec2{-kTapReach.x, -kTapReach.y} : kTapReach;
  h.setLocalRotation({0, 0, fromAbove ? 180.0f : 0.0f});
  Vec2 tip = path_.front();
  float scale = 1.0f;
  float alpha = 1.0f;
  if (path_.size() == 1) {
    const double c = std::fmod(t, kTapCycle);
    // 0 ... 0.3 lower, 0.3 ... 0.55 pressed, 0.55 ... 0.85 lift, then rest away from it.
    float near = 0;
    if (c < 0.3) near = smooth(c / 0.3);
    else if (c < 0.55) near = 1;
    else if (c < 0.85) near = 1 - smooth((c - 0.55) / 0.3);
    tip = {tip.x + reach.x * (1 - near), tip.y + reach.y * (1 - near)};
    scale = (c >= 0.3 && c < 0.55) ? kPressedScale : 1.0f;
  } else {
    const double travel = kSegmentSeconds * static_cast<double>(path_.size() - 1);
    const double cycle = kPressSeconds + travel + kHoldSeconds + kFadeSeconds;
    const double c = std::fmod(t, cycle);
    if (c < kPressSeconds) {
      scale = c < kPressSeconds * 0.5 ? 1.0f : kPressedScale;
      alpha = smooth(c / (kPressSeconds * 0.5));
    } else if (c < kPressSeconds + travel) {
      const double along = (c - kPressSeconds) / kSegmentSeconds;
      const std::size_t seg = std::min(static_cast<std::size_t>(along), path_.size() - 2);
      const float k = smooth(along - static_cast<double>(seg));
      const Vec2 a = path_[seg], b = path_[seg + 1];
      tip = {a.x + (b.x - a.x) * k, a.y + (b.y - a.y) * k};
      scale = kPressedScale;
    } else {
      tip = path_.back();
      const double after = c - kPressSeconds - travel;
      scale = after < kHoldSeconds ? kPressedScale : 1.0f;
      if (after >= kHoldSeconds) alpha = 1 - smooth((after - kHoldSeconds) / kFadeSeconds);
    }
  }
  h.setLocalPosition({tip.x, tip.y, h.localPosition().z});
  h.setLocalScale({scale, scale, 1});
  setAlpha(h, alpha);
}

namespace {
const bool registered = [] {
  registerScript<HintHand>()
      .field("steps", &HintHand::steps)
      .field("targets", &HintHand::targets)
      .field("whilePulsing", &HintHand::whilePulsing)
      .field("whenActive", &HintHand::whenActive)
      .field("maxSweep", &HintHand::maxSweep)
      .field("hand", &HintHand::hand)
      .field("idleSeconds", &HintHand::idleSeconds);
  return true;
}();
}  // namespace

}  // namespace ll::game
