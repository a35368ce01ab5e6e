#include "game/assembly/engine_press.h"

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/audio/audio_source.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation_player.h"
#include "platform/render/effect.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"

namespace ll::game {

void EnginePress::onPointerDown() {
  if (used_) {
    // Pressed again while it runs: it ignores the press, but shows it felt it.
    if (running_ && !wiggling_) {
      playSound("click");
      startRoutine(Wiggle());
    }
    return;
  }
  used_ = true;
  running_ = true;
  if (AnimationPlayer* idle = object().get<AnimationPlayer>()) idle->setEnabled(false);
  object().setRotation({0, 0, kFlippedZ});
  // A press may carry its own sound (the hiss of the press starting).
  if (AudioSource* hiss = object().get<AudioSource>()) hiss->play();
  startRoutine(DownEngine());
}

Routine EnginePress::DownEngine() {
  pressBegun();
  TweenSystem& tw = world::tweens();
  if (GameObject* e = DieselEngine.get())
    tw.moveTo(*e, {.x = X, .y = Y, .time = static_cast<float>(kFirstLegSeconds), .ease = Ease::Linear});
  co_await waitSeconds(kFirstLegSeconds);

  if (GameObject* e = DieselEngine.get()) {
    if (GameObject* left = e->child(0)) left->detachFromParent();
    tw.moveTo(*e, {.x = X, .y = YY, .time = static_cast<float>(kSecondLegSeconds), .ease = Ease::Linear});
  }
  if (GameObject* burst = Particle.get()) playEffect(*burst);
  co_await waitSeconds(kSecondLegSeconds);

  running_ = false;
  object().setRotation({0, 0, 0});
  // Done: the hidden press takes no more taps.
  if (BoxCollider* c = object().get<BoxCollider>()) world::destroy(*c);
  if (GameObject* first = object().child(0)) first->setActive(false);
  if (Sprite* s = object().get<Sprite>()) s->setEnabled(false);
  pressEnded();
  setActive(NextScript, true);
}

Routine EnginePress::Wiggle() {
  wiggling_ = true;
  for (float z : {kFlippedZ + kWiggleZ, kFlippedZ - kWiggleZ, kFlippedZ + kWiggleZ * 0.5f, kFlippedZ}) {
    if (!running_) break;  // the timeline ended: it stands upright now
    object().setRotation({0, 0, z});
    co_await waitSeconds(kWiggleStepSeconds);
  }
  wiggling_ = false;
}

}  // namespace ll::game
