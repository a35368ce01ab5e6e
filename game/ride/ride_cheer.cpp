/*
 * Counts the obstacles passed on one ride and turns the count into stars on screen. A zone entry
 * raises the count, fires the effect and the sound, then lets show() lay out both star rows from
 * the count before pop() animates the newest star and the big one. All the stars shown derive from
 * that one count, so show() also serves to reset the display at the start.
 */
#include "game/ride/ride_cheer.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/effect.h"
#include "platform/tween/tween.h"

namespace ll::game {

void RideCheer::start() {
  // The count is static and outlives this object, so it is zeroed here before show() draws from
  // it.
  stars = 0;
  show();
}

void RideCheer::onTriggerEnter(BoxCollider& other) {
  if (other.object().name() != objName || isActive(popUp)) return;
  stars = stars + 1;
  if (GameObject* b = burst.get()) playEffect(*b);
  playSound(cheerSound.name);
  show();
  // The newest star and the big one pop, so the eye goes to the counter as it grows.
  const int n = stars;
  // Stars past the end of pips still count and still enlarge the big one; they just have no small
  // star to pop.
  if (n >= 1 && static_cast<std::size_t>(n) <= pips.size())
    if (GameObject* pip = pips[static_cast<std::size_t>(n - 1)].get()) pop(*pip, 1.0f);
  if (GameObject* big = bigStar.get()) pop(*big, 1.0f + std::min(kMostGrowth, kGrowthPerStar * static_cast<float>(n)));
}

void RideCheer::show() {
  const int n = stars;
  for (std::size_t i = 0; i < pips.size(); ++i) setActive(pips[i], static_cast<int>(i) < n);
  const int shown = std::min<int>(n, static_cast<int>(popUpStars.size()));
  for (std::size_t i = 0; i < popUpStars.size(); ++i) {
    GameObject* star = popUpStars[i].get();
    if (!star) continue;
    const Vec3 at = star->localPosition();
    // Centres only the stars that are shown: with 3 shown and a spacing of 0.56 they sit at -0.56,
    // 0 and 0.56.
    star->setLocalPosition({(static_cast<float>(i) - static_cast<float>(shown - 1) * 0.5f) * popUpSpacing, at.y, at.z});
    star->setActive(static_cast<int>(i) < n);
  }
  if (GameObject* big = bigStar.get()) {
    // Growth stops at 12 stars: 12 * 0.05 reaches the cap of 0.6, a scale of 1.6.
    const float s = 1.0f + std::min(kMostGrowth, kGrowthPerStar * static_cast<float>(n));
    // A running pop owns the scale; writing it here would fight the tween.
    if (!world::tweens().running(*big, TweenKind::Scale)) big->setLocalScale({s, s, 1});
  }
}

void RideCheer::pop(GameObject& o, float size) {
  // From a third bigger back to its size: the tween runs on game time, as the ride does.
  o.setLocalScale({size * 1.35f, size * 1.35f, 1});
  world::tweens().scaleTo(o, {.x = size, .y = size, .time = kPopSeconds, .ease = Ease::EaseOutQuad});
}

namespace {
const bool registered = [] {
  using T = RideCheer;
  registerScript<T>()
      .field("objName", &T::objName)
      .field("popUp", &T::popUp)
      .field("burst", &T::burst)
      .field("bigStar", &T::bigStar)
      .field("pips", &T::pips)
      .field("popUpStars", &T::popUpStars)
      .field("popUpSpacing", &T::popUpSpacing)
      .field("cheerSound", &T::cheerSound);
  return true;
}();
}  // namespace

}  // namespace ll::game
