#include "game/little_hands/train_look.h"

#include "platform/scene/game_object.h"

namespace ll::game {

int shownChild(const GameObject& group) {
  for (std::size_t i = 0; i < group.childCount(); ++i)
    if (group.child(i)->activeSelf()) return static_cast<int>(i);
  return -1;
}

}  // namespace ll::game
