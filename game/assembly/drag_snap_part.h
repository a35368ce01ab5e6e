#pragma once
// Drag-and-snap parts: a part that pulses until the child presses it, grows and shows its
// indicator while held, follows the finger, and snaps into its fitted place the moment its box
// touches its target's box. A second after the snap it takes its settled sorting order, plays
// its burst and opens the next step. Let go short of the target, it jumps back and pulses again.
//
// One mechanism for the whole family. DragSnapPart does all of the above; a member of the
// family is a DragSnapScript<T> that changes only what differs, through these hooks:
//   fittedScale()   scale x, y after the snap                 (default: XX, YY)
//   droppedOrder()  sorting order after a failed drop         (default: 3)
//   onSnapped()     runs at the snap, before the one-second wait (default: nothing;
//                   a counted family adds 1 to its counter here)
//   openNextStep()  runs one second after the snap, after the settled order and the burst
//                   (default: activate nextScript; a counted family also switches on the next
//                   part, or at its group limit opens another tool and resets its counter)
// switchOnPart<S>() is the helper for "switch on the box collider and the S script" of another
// object, and registerDragSnapFields() declares the shared scene-set fields; a family member
// registers its own extra fields after them.

#include "platform/base/routine.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/asset_names.h"
#include "platform/scene/game_object.h"
#include "platform/base/math.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class DragSnapPart : public Behaviour {
 public:
  // Tuning shared by the whole family.
  static constexpr int kHeldOrder = 13;         // sorting order while held and until settled
  static constexpr float kPulseSeconds = 0.5f;  // each way of the hint pulse
  static constexpr float kGlideSeconds = 0.5f;  // into the fitted place, and to the fitted size
  static constexpr double kSettleSeconds = 1.0; // from the snap to the next step
  static constexpr float kDragDepth = 10.0f;    // units in front of the main camera

  // Scene-set.
  ObjectRef Collider1;   // the target; carries a box collider
  ObjectRef Indicator;   // shown while held
  ObjectRef nextScript;  // the next step, activated a second after the snap
  ObjectRef particle;    // the burst (emitter and sound), played a second after the snap
  float Xposition = 0, YPosition = 0;  // fitted place: local x, y in the parent's space
  float X = 1, Y = 1;                  // scale at the far end of the hint pulse
  float XX = 1, YY = 1;                // scale while held
  int LayerOrder = 0;                  // sorting order once settled
  SoundName snapSound{"tick"};         // at the snap itself, before the burst a second later
  SoundName returnSound{"boop"};       // a part let go short of its target, as it jumps back

  void start() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

  // The part is placed (set at the snap, never cleared).
  bool placed() const { return value; }
  // Where a dropped part returns to (its world position at start).
  Vec3 startPosition() const { return v; }

 protected:
  virtual Vec2 fittedScale() const { return {XX, YY}; }
  virtual int droppedOrder() const { return 3; }
  virtual void onSnapped() {}
  virtual void openNextStep() { setActive(nextScript, true); }

 private:
  void startHintPulse();
  void setOrder(int order);
  void snap();
  Routine wait();

  bool value = false;
  Vec3 MousePosition;
  Vec3 ObjPosition;
  Vec3 v;
};

// Gives a family member T (with a static kName) its type name and copy.
template <class T>
class DragSnapScript : public DragSnapPart {
 public:
  std::string_view typeName() const override { return T::kName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

// Switches on the box collider and the S script of obj (a part or a tool waiting its turn).
template <class S>
void switchOnPart(const ObjectRef& obj) {
  GameObject* o = obj.get();
  if (!o) return;
  if (auto* c = o->get<BoxCollider>()) c->setEnabled(true);
  if (auto* s = o->get<S>()) s->setEnabled(true);
}

// The fields every family member has, in their declared order.
template <class T>
ScriptBuilder<T>& registerDragSnapFields(ScriptBuilder<T>& b) {
  return b.field("Collider1", &T::Collider1)
      .field("Indicator", &T::Indicator)
      .field("nextScript", &T::nextScript)
      .field("particle", &T::particle)
      .field("Xposition", &T::Xposition)
      .field("YPosition", &T::YPosition)
      .field("X", &T::X)
      .field("Y", &T::Y)
      .field("XX", &T::XX)
      .field("YY", &T::YY)
      .field("LayerOrder", &T::LayerOrder)
      .field("snapSound", &T::snapSound)
      .field("returnSound", &T::returnSound);
}

}  // namespace ll::game
