#pragma once
// Lane selection: of the three lane groups (straight, right, left), the children of the
// selected one are switched on and those of the other two off. The group objects themselves
// are left as they are. Both the ride's controller and its junction script use it.

#include "platform/scene/game_object.h"

namespace ll::game {

enum class Lane { Straight, Right, Left };

// A group that is missing is skipped; a group with no children changes nothing.
void selectLane(Lane selected, const ObjectRef& straight, const ObjectRef& right, const ObjectRef& left);

}  // namespace ll::game
