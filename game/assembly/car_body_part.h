#pragma once
// The car body parts: drag-and-snap parts that take their own fitted size (XXX, YYY), drop
// back to sorting order 5 and count their placements in a counter shared by their class.
// Below the group limit a settled part switches on the next part of its chain; the part that
// reaches the limit opens the welding tool instead and sets the counter back to 0.

#include "game/assembly/drag_snap_part.h"

namespace ll::game {

// Self provides: static RunValue<int> count. Tool is the welding script the limit opens.
template <class Self, int Limit, class Tool>
class CarBodyPart : public DragSnapScript<Self> {
 public:
  static constexpr int kGroupLimit = Limit;
  static constexpr int kDroppedOrder = 5;

  ObjectRef nextScript1;  // the welding tool, opened at the group limit
  float XXX = 1, YYY = 1;  // fitted size

 protected:
  Vec2 fittedScale() const override { return {XXX, YYY}; }
  int droppedOrder() const override { return kDroppedOrder; }
  void onSnapped() override { ++Self::count; }
  void openNextStep() override {
    setActive(this->nextScript, true);
    if (Self::count == Limit) {
      setActive(nextScript1, true);
      switchOnPart<Tool>(nextScript1);
      Self::count = 0;
    } else {
      switchOnPart<Self>(this->nextScript);
    }
  }
};

// The shared fields, then the car body's own, in their declared order.
template <class T>
ScriptBuilder<T>& registerCarBodyPartFields(ScriptBuilder<T>& b) {
  registerDragSnapFields(b);
  return b.field("nextScript1", &T::nextScript1).field("XXX", &T::XXX).field("YYY", &T::YYY);
}

}  // namespace ll::game
