/*
 * Blends positions for drawing without moving the objects themselves. Switching on sets both
 * stored ends to the current position, and each fixed step's end then shifts them along by one.
 * Drawing reads the ends through the offset functions, which let a whole subtree follow its
 * nearest active ancestor's blend.
 */
#include "platform/physics/interpolate.h"

#include <algorithm>

#include "platform/loop/staged_live_set.h"
#include "platform/loop/world.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/game_object.h"

namespace ll {

// Hands each step's end to the members (a friend: stepEnded is private).
struct InterpolateSteps {
  static void pass(detail::LiveSet<Interpolate>& members, float) {
    members.forEach([](Interpolate& i) { i.stepEnded(); });
  }
};

namespace {
detail::StagedLiveSet<Interpolate>& liveSet() {
  static auto* set = new detail::StagedLiveSet<Interpolate>(FrameStage::FixedStepEnd, InterpolateSteps::pass);
  return *set;
}
}  // namespace

Interpolate::~Interpolate() { liveSet().setMember(*this, false); }

std::size_t Interpolate::liveCount() { return liveSet().size(); }

void Interpolate::onActiveChanged(bool on) {
  // Coming on: nothing to blend yet.
  if (liveSet().setMember(*this, on) && on) from_ = to_ = object().position();
}

void Interpolate::stepEnded() {
  // The old end must move to from_ before to_ is overwritten, or both would hold the new position
  // and nothing would blend.
  from_ = to_;
  to_ = object().position();
}

Vec3 Interpolate::drawnPosition() const {
  const Vec3 now = object().position();
  // While switched off, the stored ends go stale. The exact comparison with to_ makes a teleport
  // or a script's move between steps show at once.
  if (!liveSet().contains(*this) || !(now == to_)) return now;
  // With from_.x 1, to_.x 2 and a fraction of 0.25, the object is drawn at x 1.25.
  const float t = std::clamp(world::fixedStepFraction(), 0.0f, 1.0f);
  return {lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t), lerp(from_.z, to_.z, t)};
}

Vec3 Interpolate::drawOffset() const { return drawnPosition() - object().position(); }

const Interpolate* interpolationOf(const GameObject& obj) {
  for (const GameObject* o = &obj; o; o = o->parent())
    if (const Interpolate* i = o->get<Interpolate>(); i && i->isActiveAndEnabled()) return i;
  return nullptr;
}

Vec3 drawOffset(const GameObject& obj) {
  if (Interpolate::liveCount() == 0) return {};
  const Interpolate* i = interpolationOf(obj);
  return i ? i->drawOffset() : Vec3{};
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
