#pragma once
// The components of one kind that a frame stage visits (animation players, particle emitters,
// interpolation, move watchers, removal below the view): a component is a member while it is
// active and enabled, and the stage joins the frame when the first member does, so a program
// that never uses the kind pays nothing for it. Keep one for the whole run and never free it:
// components may leave it from static destructors.

#include "platform/base/live_set.h"
#include "platform/loop/world.h"

namespace ll::detail {

template <class T>
class StagedLiveSet {
 public:
  // Runs in the stage, once a frame (or fixed step), with the members.
  using Pass = void (*)(LiveSet<T>& members, float dt);

  StagedLiveSet(FrameStage stage, Pass pass) : stage_(stage), pass_(pass) {}
  // Only a set that does not last the run (a test's) ever gets here: its stage goes with it.
  ~StagedLiveSet() {
    if (stageId_ != 0) world::removeStage(stageId_);
  }
  StagedLiveSet(const StagedLiveSet&) = delete;
  StagedLiveSet& operator=(const StagedLiveSet&) = delete;

  // Makes the item a member or not; true if that changed anything.
  bool setMember(T& item, bool on) {
    if (on == members_.contains(item)) return false;
    if (!on) {
      members_.remove(item);
      return true;
    }
    if (stageId_ == 0) stageId_ = world::addStage(stage_, [this](float dt) { pass_(members_, dt); });
    members_.add(item);
    return true;
  }

  bool contains(const T& item) const { return members_.contains(item); }
  std::size_t size() const { return members_.size(); }
  LiveSet<T>& members() { return members_; }

 private:
  FrameStage stage_;
  Pass pass_;
  int stageId_ = 0;  // 0 until the first member joins
  LiveSet<T> members_;
};

}  // namespace ll::detail
