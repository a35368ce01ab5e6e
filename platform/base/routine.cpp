#include "platform/base/routine.h"

#include <algorithm>

namespace ll {

namespace {
RoutineClocks g_clocks;
}

const RoutineClocks& routineClocks() { return g_clocks; }
void setRoutineClocks(const RoutineClocks& c) { g_clocks = c; }

void RoutineScheduler::add(Routine routine, Handle owner) {
  if (routine.done()) return;  // finished before its first wait
  entries_.push_back({routine.release(), owner, false});
}

void RoutineScheduler::stopOwnedBy(Handle owner) {
  for (auto& e : entries_)
    if (e.owner == owner) e.dead = true;
  // The frames are destroyed in the next sweep: the routine asking for this may be running.
}

void RoutineScheduler::resumeDue(const RoutineClocks& clocks, bool (*ownerActive)(Handle)) {
  resuming_ = true;
  // Routines started while resuming are appended and wait for the next frame.
  const std::size_t n = entries_.size();
  for (std::size_t i = 0; i < n; ++i) {
    // Index, not reference: resuming a routine may start another and grow the vector.
    if (entries_[i].dead) continue;
    auto& p = entries_[i].h.promise();
    bool due = false;
    switch (p.clock) {
      case WaitClock::GameTime: due = clocks.gameTime + 1e-9 >= p.target; break;
      case WaitClock::RealTime: due = clocks.realTime + 1e-9 >= p.target; break;
      case WaitClock::Frame: due = static_cast<double>(clocks.frame) >= p.target; break;
      case WaitClock::None: due = true; break;
    }
    if (!due) continue;
    // Deactivation, destruction and scene changes stop routines as they happen; this check
    // only guards the resume itself.
    if (!ownerActive(entries_[i].owner)) {
      entries_[i].dead = true;
      continue;
    }
    Routine::Handle h = entries_[i].h;
    h.resume();
    if (h.done()) entries_[i].dead = true;
  }
  resuming_ = false;
  // Sweep ended routines, keeping the start order of the rest.
  auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
    if (!e.dead) return false;
    e.h.destroy();
    return true;
  });
  entries_.erase(it, entries_.end());
}

void RoutineScheduler::clear() {
  for (auto& e : entries_) e.h.destroy();
  entries_.clear();
}

}  // namespace ll
