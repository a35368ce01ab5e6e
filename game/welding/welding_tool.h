#pragma once
// The welding mechanism shared by the two welding scripts: a torch that follows the finger
// inside its clamp box, a flame and crackle while it is held, and N seams on the chosen
// train's body that fade in one step per drag frame while the torch touches them. When the
// count of welded seams reaches N the torch goes, the celebration plays and the next button
// shows. Each script class keeps its own run-long `counter` and its own hints.

#include <array>
#include <cstddef>
#include <string>

#include "game/state/chosen_train.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/render/effect.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

// Self provides: static RunValue<int> counter; void incdication(); void hideHints().
template <class Self, std::size_t N>
class WeldingTool : public Script<Self> {
 public:
  static constexpr std::size_t kSeams = N;
  // Child of a train body that holds its seams.
  static constexpr std::size_t kSeamGroupChild = 3;

  // Alpha added to seam k (1-based) on each drag frame of touch: seam 6 welds in four
  // frames, every other seam in six.
  static constexpr float step(std::size_t k) { return k == 6 ? 0.25f : 0.18f; }

  ObjectRef car;  // holder of the four train bodies, in train order
  float minX = 0, maxX = 0, minY = 0, maxY = 0;  // world box the torch stays in
  Vec3 ObjPosition;  // the pointer's latest world point, z = 0
  ObjectRef indicator;
  ObjectRef particle;    // celebration effect
  ObjectRef nextButton;  // shown when every seam is welded

  // Seam k's collider (1-based), filled at set-up; absent once the seam is welded.
  Ref<BoxCollider>& Collider(std::size_t k) { return colliders_[k - 1]; }
  const Ref<BoxCollider>& Collider(std::size_t k) const { return colliders_[k - 1]; }

  void start() override {
    self().incdication();
    GameObject* seams = seamGroup();
    for (std::size_t k = 1; k <= N; ++k) {
      GameObject* seam = seams ? seams->child(k - 1) : nullptr;
      Collider(k) = seam ? seam->get<BoxCollider>() : nullptr;
    }
  }

  void onPointerDown() override {
    if (GameObject* flame = this->object().child(0)) playEffect(*flame);
  }

  void onPointerUp() override {
    if (GameObject* flame = this->object().child(0)) stopEffect(*flame);
  }

  void onPointerDrag() override {
    const Vec3 w = world::screenToWorld(world::input().pointerPosition());
    ObjPosition = {w.x, w.y, 0};
    this->object().setPosition({clampTo(w.x, minX, maxX), clampTo(w.y, minY, maxY), 0});

    if (const BoxCollider* torch = this->object().template get<BoxCollider>()) {
      for (std::size_t k = 1; k <= N; ++k) {
        BoxCollider* seam = Collider(k).get();
        if (!seam || !torch->overlaps(*seam)) continue;
        weld(k, *seam);
        log::line("kill");
      }
    }

    // A count left behind by an earlier visit can step past N when two seams weld in one
    // frame, so the welding is complete at N or more.
    if (Self::counter >= static_cast<int>(N)) complete();
  }

 protected:
  Self& self() { return static_cast<Self&>(*this); }

  // A live reference only: a seam welded this frame is still read as present until the
  // frame ends, as the engine destroys components then.
  bool present(std::size_t k) const { return Collider(k).get() != nullptr; }

 private:
  static float clampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

  GameObject* seamGroup() const {
    GameObject* holder = car.get();
    GameObject* body = holder ? holder->child(static_cast<std::size_t>(chosenTrainIndex())) : nullptr;
    return body ? body->child(kSeamGroupChild) : nullptr;
  }

  void weld(std::size_t k, BoxCollider& seam) {
    // A seam without a sprite cannot show its progress; it is taken as welded at the touch.
    float a = 1;
    if (Sprite* sprite = seam.object().template get<Sprite>()) {
      sprite->color = {1, 1, 1, sprite->color.a + step(k)};
      a = sprite->color.a;
    }
    if (a >= 1) {
      world::destroy(seam);
      ++Self::counter;
      // A seam may carry its own sparkle and ting for the moment it is done.
      GameObject& o = seam.object();
      if (o.template get<ParticleEmitter>() || o.template get<AudioSource>()) playEffect(o);
    }
  }

  void complete() {
    log::line(std::to_string(N));
    Self::counter = 0;
    log::line(std::to_string(static_cast<int>(Self::counter)));
    self().hideHints();
    setActive(nextButton, true);
    if (GameObject* p = particle.get()) playEffect(*p);
    this->object().setActive(false);
  }

  std::array<Ref<BoxCollider>, N> colliders_{};
};

// The scene-set fields both welding scripts share.
template <class T>
ScriptBuilder<T>& registerWeldingFields(ScriptBuilder<T>& b) {
  return b.field("car", &T::car)
      .field("minX", &T::minX)
      .field("maxX", &T::maxX)
      .field("minY", &T::minY)
      .field("maxY", &T::maxY)
      .field("indicator", &T::indicator)
      .field("particle", &T::particle)
      .field("nextButton", &T::nextButton);
}

}  // namespace ll::game
