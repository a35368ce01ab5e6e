#include "platform/render/move_events.h"

#include "platform/loop/staged_live_set.h"
#include "platform/loop/world.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/game_object.h"

namespace ll {

namespace {

void checkAll(detail::LiveSet<MoveEvents>& members, float) {
  members.forEach([](MoveEvents& m) { m.check(); });
}

// The last stage before drawing, so moves made anywhere in the frame are seen in it.
detail::StagedLiveSet<MoveEvents>& liveWatchers() {
  static auto* set = new detail::StagedLiveSet<MoveEvents>(FrameStage::Draw, checkAll);
  return *set;
}

}  // namespace

MoveEvents::MoveEvents(const MoveEvents& other) : ComponentOf<MoveEvents>(other), onMoved(other.onMoved) {}

MoveEvents::~MoveEvents() { liveWatchers().setMember(*this, false); }

void MoveEvents::onActiveChanged(bool on) {
  // Coming on is not a move: only changes from here on count.
  if (liveWatchers().setMember(*this, on) && on) last_ = object().position();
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
