#pragma once

#include <vector>

#include "platform/base/math.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

// Wherever a train shows outside the decoration and the ride (the selection, the ride's stop
// pop-up, the sleeping shed, the main menu, the building scenes' finished train): when the
// train has a stored look, `plain` hides and the painted train is drawn in its place, layer by
// layer as the decoration draws it, under this object. `layers` is an instance of
// prefabs/DecoratedTrain (kept switched off: only its parts are read), so there is one painted
// train to change; the layers are its sprites for this train, in their sorting order, each
// named after its part ("Colours1"'s "Colour2", "Tyres3.Wheel0", "Decal4.OnTrain1", "Train1.Over").
class PaintedTrainPicture final : public Script<PaintedTrainPicture> {
 public:
  static constexpr std::string_view kName = "PaintedTrainPicture";
  int train = 0;  // 1 ... 4; 0 is the chosen train; -1 the last train ridden (none: plain)
  ObjectRef layers;
  // The plain pictures: hidden; one this object is inside has only its Sprite or Image
  // switched off, so its children (this one among them) stay.
  std::vector<ObjectRef> plain;
  float scale = 1;  // the painted train's size against the decoration's
  // UI pictures (under a canvas) or sprites; sprites add their layer's order to sortingOrder.
  bool sprites = false;
  int sortingOrder = 0;
  // Mirrors the train to face right, as the plain pictures do (the decoration's face left).
  bool mirror = false;
  Color tint{1, 1, 1, 1};  // times each layer's colour (the sleeping shed dims its trains)

  void start() override;
  // Whether a painted train is drawn (for tests and scenarios).
  bool painted() const { return painted_; }
  // The train shown: `train`, the chosen one, or the last one ridden (0 when none was).
  int shownTrain() const;

 private:
  bool painted_ = false;
};

}  // namespace ll::game
