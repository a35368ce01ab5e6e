#include "game/ride/lane_selection.h"

namespace ll::game {

namespace {
void showChildren(const ObjectRef& group, bool on) {
  GameObject* g = group.get();
  if (!g) return;
  for (std::size_t i = 0; i < g->childCount(); ++i) g->child(i)->setActive(on);
}
}  // namespace

void selectLane(Lane selected, const ObjectRef& straight, const ObjectRef& right, const ObjectRef& left) {
  showChildren(straight, selected == Lane::Straight);
  showChildren(right, selected == Lane::Right);
  showChildren(left, selected == Lane::Left);
}

}  // namespace ll::game
