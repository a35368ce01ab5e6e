/*
 * Carries one part from pulse to hold to snap, driven by pointer events. The flag value is the
 * latch between them: while it is false, a drag may snap the part and a release sends it home;
 * once snap() has set it, both return early and wait() finishes the sequence alone.
 */
#include "game/assembly/drag_snap_part.h"

#include "platform/audio/audio_mix.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/loop/world.h"
#include "platform/render/effect.h"
#include "platform/render/sprite.h"
#include "platform/scene/camera.h"
#include "platform/tween/tween.h"

namespace ll::game {

void DragSnapPart::startHintPulse() {
  world::tweens().scaleTo(object(), {.x = X, .y = Y, .time = kPulseSeconds, .ease = Ease::Linear,
                                       .loop = LoopMode::PingPong});
}

void DragSnapPart::setOrder(int order) {
  if (Sprite* s = object().get<Sprite>()) s->sortingOrder = order;
}

void DragSnapPart::start() {
  startHintPulse();
  // Taken once, in world space, so each failed drop returns to the same spot however often the
  // part is dragged.
  v = object().position();
}

void DragSnapPart::onPointerDown() {
  // The tween defaults (1 s, easeOutExpo, no loop) replace the hint pulse.
  world::tweens().scaleTo(object(), {.x = XX, .y = YY});
  setOrder(kHeldOrder);
  setActive(Indicator, true);
  // A part may carry its own pick-up sound.
  if (AudioSource* pop = object().get<AudioSource>()) pop->play();
}

void DragSnapPart::onPointerDrag() {
  if (value) return;
  const Vec2 pointer = world::input().pointerPosition();
  MousePosition = {pointer.x, pointer.y, kDragDepth};
  ObjPosition = world::screenToWorld({MousePosition.x, MousePosition.y});
  // Adds the drag depth to the camera's z: a camera at -10 gives -10 + 10 = 0, and the fallback
  // without a camera gives 0 too.
  const Camera* cam = world::mainCamera();
  ObjPosition.z = (cam ? cam->object().position().z : -kDragDepth) + MousePosition.z;
  object().setPosition(ObjPosition);

  // Without a box on both the part and its target, the part still follows the finger but cannot
  // snap.
  BoxCollider* own = object().get<BoxCollider>();
  if (!own) return;
  GameObject* target = Collider1.get();
  BoxCollider* goal = target ? target->get<BoxCollider>() : nullptr;
  if (!goal || !own->overlaps(*goal)) return;
  snap();
}

void DragSnapPart::snap() {
  if (BoxCollider* own = object().get<BoxCollider>()) world::destroy(*own);
  // Set at the snap, so the release that follows neither moves the part back to v nor replaces the
  // glide tweens with the hint pulse.
  value = true;
  setActive(Indicator, false);
  playSound(snapSound.name);
  TweenSystem& tw = world::tweens();
  tw.moveTo(object(), {.x = Xposition, .y = YPosition, .time = kGlideSeconds, .ease = Ease::EaseInOutBack,
                       .isLocal = true});
  const Vec2 fitted = fittedScale();
  tw.scaleTo(object(), {.x = fitted.x, .y = fitted.y, .time = kGlideSeconds, .ease = Ease::Linear});
  log::line("kill");
  startRoutine(wait());
}

void DragSnapPart::onPointerUp() {
  if (value) return;
  object().setPosition(v);
  playSound(returnSound.name);
  startHintPulse();
  setActive(Indicator, false);
  setOrder(droppedOrder());
}

Routine DragSnapPart::wait() {
  onSnapped();
  co_await waitSeconds(kSettleSeconds);
  // The held order lasts through the 0.5 s glide, since this runs 1 s after the snap.
  setOrder(LayerOrder);
  if (GameObject* burst = particle.get()) playEffect(*burst);
  openNextStep();
}

}  // namespace ll::game
