#include "game/assembly/engine_press.h"

#include "platform/audio/audio_source.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/animation_player.h"
#include "platform/render/effect.h"
#include "platform/render/sprite.h"
#include "platform/tween/tween.h"

namespace ll::game {

void EnginePress::onPointerDown() {
  if (used_) return;  // a second press in the frame before the collider goes
  used_ = true;
  if (BoxCollider* c = object().get<BoxCollider>()) world::destroy(*c);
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

  object().setRotation({0, 0, 0});
  if (GameObject* first = object().child(0)) first->setActive(false);
  if (Sprite* s = object().get<Sprite>()) s->setEnabled(false);
  pressEnded();
  setActive(NextScript, true);
}

}  // namespace ll::game
