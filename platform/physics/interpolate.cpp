#include "platform/physics/interpolate.h"

#include <algorithm>

#include "platform/base/live_set.h"
#include "platform/loop/world.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {

// Never freed, like the other live sets: components may leave it from static destructors.
detail::LiveSet<Interpolate>& liveSet() {
  static auto* set = new detail::LiveSet<Interpolate>();
  return *set;
}

}  // namespace

struct InterpolateSteps {
  static void ensureStage() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    world::addStage(FrameStage::FixedStepEnd, [](float) { liveSet().forEach([](Interpolate& i) { i.stepEnded(); }); });
  }
};

Interpolate::~Interpolate() {
  if (live_) liveSet().remove(*this);
}

std::size_t Interpolate::liveCount() { return liveSet().size(); }

void Interpolate::onActiveChanged(bool on) {
  if (on == live_) return;
  live_ = on;
  if (!on) {
    liveSet().remove(*this);
    return;
  }
  // Coming on: nothing to blend yet.
  from_ = to_ = object().position();
  InterpolateSteps::ensureStage();
  liveSet().add(*this);
}

void Interpolate::stepEnded() {
  from_ = to_;
  to_ = object().position();
}

Vec3 Interpolate::drawnPosition() const {
  const Vec3 now = object().position();
  if (!live_ || !(now == to_)) return now;
  const float t = std::clamp(world::fixedStepFraction(), 0.0f, 1.0f);
  return {lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t), lerp(from_.z, to_.z, t)};
}

Vec3 Interpolate::drawOffset() const { return drawnPosition() - object().position(); }

Vec3 drawOffset(const GameObject& obj) {
  if (Interpolate::liveCount() == 0) return {};
  for (const GameObject* o = &obj; o; o = o->parent())
    if (const Interpolate* i = o->get<Interpolate>(); i && i->isActiveAndEnabled()) return i->drawOffset();
  return {};
}

void registerInterpolateReader() {
  static bool done = false;
  if (done) return;
  done = true;
  registerComponentReader("Interpolate", [](ReadContext&) -> std::unique_ptr<Component> {
    return std::make_unique<Interpolate>();
  });
}

namespace {
const bool kReaderRegistered = (registerInterpolateReader(), true);
}  // namespace

}  // namespace ll
