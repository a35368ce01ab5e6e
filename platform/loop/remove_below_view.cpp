/*
 * Components enter a process-wide live set as they become active and leave it when they go
 * inactive or are destroyed. The first to enter also registers one Animate stage, which tests the
 * members against the main camera and destroys those too far below.
 */
#include "platform/loop/remove_below_view.h"

#include <cmath>

#include "platform/base/live_set.h"
#include "platform/loop/world.h"
#include "platform/scene/camera.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {

detail::LiveSet<RemoveBelowView>& liveSet() {
  // Allocated once and never freed, so a component destroyed during static teardown can still
  // leave the set.
  static auto* set = new detail::LiveSet<RemoveBelowView>();
  return *set;
}

void ensureStage() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  world::addStage(FrameStage::Animate, [](float) {
    if (liveSet().size() == 0) return;
    const Camera* cam = world::mainCamera();
    if (!cam) return;
    const float camY = cam->object().position().y, half = cam->halfHeight;
    liveSet().forEach([&](RemoveBelowView& r) {
      GameObject& o = r.object();
      // Destroys wait for the end of the frame, so an object already queued can turn up here and
      // is skipped.
      if (!o.pendingDestroy() && r.farBelow(camY, half)) world::destroy(o);
    });
  });
}

}  // namespace

RemoveBelowView::~RemoveBelowView() {
  if (live_) liveSet().remove(*this);
}

std::size_t RemoveBelowView::liveCount() { return liveSet().size(); }

// With the camera at 20, half-height 5 and margin 10, the limit is 5: a top at 4.9 goes, one at
// exactly 5 stays.
bool RemoveBelowView::farBelow(float cameraY, float halfHeight) const {
  const float top = object().position().y + reach;
  return top < cameraY - halfHeight - margin;
}

void RemoveBelowView::onActiveChanged(bool on) {
  // Repeated news of the same state stops here, so a component is never added or removed twice.
  if (on == live_) return;
  live_ = on;
  if (!on) {
    liveSet().remove(*this);
    return;
  }
  ensureStage();
  liveSet().add(*this);
}

void registerRemoveBelowViewReader() {
  static bool done = false;
  if (done) return;
  done = true;
  registerComponentReader("RemoveBelowView", [](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto r = std::make_unique<RemoveBelowView>();
    ctx.read("reach", r->reach);
    ctx.read("margin", r->margin);
    // A NaN or infinite value would make the comparison in farBelow false for good, and the object
    // would never go.
    if (!std::isfinite(r->reach) || r->reach < 0) ctx.error("reach", "expected units of 0 or more");
    if (!std::isfinite(r->margin) || r->margin < 0) ctx.error("margin", "expected units of 0 or more");
    return r;
  });
}

}  // namespace ll
