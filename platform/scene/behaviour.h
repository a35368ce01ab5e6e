#pragma once
// The base class of every game script. The engine calls its hooks in the frame order of the
// engine loop; scripts start timed routines from here.

#include <cstdint>
#include <string_view>

#include "platform/base/routine.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_host.h"

namespace ll {

class BoxCollider;
class ImmediateDraw;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other) {}

  // Hooks, in the order the engine may call them.
  virtual void awake() {}       // created (first time the object is active)
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void start() {}       // the frame after it was first enabled
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void onPointerDown() {}
  virtual void onPointerDrag() {}
  virtual void onPointerUp() {}
  virtual void onTriggerEnter(BoxCollider& /*other*/) {}
  virtual void onTriggerExit(BoxCollider& /*other*/) {}
  // Immediate full-screen drawing; only called for scripts that ask for it.
  virtual bool wantsImmediateDraw() const { return false; }
  virtual void onImmediateDraw(ImmediateDraw& /*draw*/) {}

  // Takes over a routine that has run to its first wait; it ends with this object.
  void startRoutine(Routine routine);
  // Starts a routine the script class registered under this name; false when unknown.
  bool startRoutine(std::string_view name);
  // Runs a parameterless action the script class registered under this name.
  bool invokeAction(std::string_view name);

  bool started() const { return life_.started; }
  // Switched on as far as its hooks know: onEnable was the last of onEnable/onDisable it got.
  bool enabledNow() const { return life_.enabledState; }

 protected:
  void onActiveChanged(bool nowActiveAndEnabled) override;

 private:
  friend struct detail::HostAccess;
  detail::ScriptLife life_;
};

inline detail::ScriptLife& detail::HostAccess::life(Behaviour& b) { return b.life_; }

}  // namespace ll
