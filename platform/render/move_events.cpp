#include "platform/render/move_events.h"

#include "platform/base/live_set.h"
#include "platform/loop/world.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {

// Never freed, like the other live sets: components may leave it during static destruction.
detail::LiveSet<MoveEvents>& liveWatchers() {
  static auto* set = new detail::LiveSet<MoveEvents>();
  return *set;
}

void ensureStage() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The last stage before drawing, so moves made anywhere in the frame are seen in it.
  world::addStage(FrameStage::Draw, [](float) { liveWatchers().forEach([](MoveEvents& m) { m.check(); }); });
}

}  // namespace

MoveEvents::MoveEvents(const MoveEvents& other) : ComponentOf<MoveEvents>(other), onMoved(other.onMoved) {}

MoveEvents::~MoveEvents() {
  if (live_) liveWatchers().remove(*this);
}

void MoveEvents::onActiveChanged(bool on) {
  if (on == live_) return;
  live_ = on;
  if (on) {
    ensureStage();
    // Coming on is not a move: only changes from here on count.
    last_ = object().position();
    liveWatchers().add(*this);
  } else {
    liveWatchers().remove(*this);
  }
}

void MoveEvents::check() {
  const Vec3 now = object().position();
  if (now.x == last_.x && now.y == last_.y && now.z == last_.z) return;
  last_ = now;
  // Copy: an action may change the list.
  auto actions = onMoved;
  for (auto& a : actions)
    if (a) a();
}

void registerMoveEventsReader() {
  registerComponentReader("MoveEvents", [](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto m = std::make_unique<MoveEvents>();
    detail::readActionList(ctx, "onMoved", m->onMoved);
    return m;
  });
  registerReferenceRemapper("MoveEvents", [](Component& c, const RefRemap& remap) {
    detail::remapActionList(static_cast<MoveEvents&>(c).onMoved, remap);
  });
}

}  // namespace ll
