#pragma once
// What scene objects ask of whatever runs them: news about objects and components of a live
// scene (so scripts get their awake/onEnable/onDisable), and a place to run routines. Scene
// code knows only this interface; the engine loop implements it and sets itself as the host
// when it is made (the one host of the process), and sceneHost() returns it.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/base/handle.h"
#include "platform/base/routine.h"

namespace ll {

class Behaviour;
class Component;
class GameObject;
class Scene;

namespace detail {

// What the host keeps on each script: where it is in its life and its place in the host's list.
struct ScriptLife {
  bool awoken = false;
  bool started = false;
  bool registered = false;
  bool enabledState = false;      // last state reported through onEnable/onDisable
  std::uint64_t enabledFrame = 0; // frame in which it last became enabled
  std::size_t slot = 0;           // index in the host's list
};

// The few changes to scene objects that only their host makes (making a scene live, taking
// objects and components out at the end of a frame, moving a top-level object to the scene
// kept across scene changes). Scripts use the public API instead.
struct HostAccess {
  static void makeLive(Scene& scene);
  static void markPendingDestroy(GameObject& obj);
  // Marks the object's top-level object as kept and moves it to `kept` (a live scene) without
  // telling its components again.
  static void moveToKept(GameObject& root, Scene& kept);
  static void markDestroyed(Component& c);
  // The component's own hook for a change of its active-and-enabled state.
  static void activeChanged(Component& c, bool nowActiveAndEnabled);
  // Takes a component, or a child with its subtree, out of its object (freeing it).
  static void eraseComponent(Component& c);
  static void eraseObject(GameObject& obj);
  static ScriptLife& life(Behaviour& b);  // inline, in behaviour.h (the frame loop reads it)
};

}  // namespace detail

class SceneHost {
 public:
  // Every component in the subtree of obj, which has just joined a live scene.
  virtual void objectWentLive(GameObject& obj) = 0;
  // A component attached to an object of a live scene.
  virtual void componentAdded(Component& c) = 0;
  // obj's active-in-hierarchy state flipped (it is in a live scene).
  virtual void activeChanged(GameObject& obj, bool nowActive) = 0;
  // A script's enabled flag or its object's active state changed.
  virtual void behaviourStateChanged(Behaviour& b) = 0;
  // A script is going away: it leaves the update list.
  virtual void forgetBehaviour(Behaviour& b) = 0;
  // Runs a routine that has reached its first wait until it ends or its owner goes.
  virtual void addRoutine(Routine routine, Handle owner) = 0;

 protected:
  ~SceneHost() = default;
};

// The host set by setSceneHost. Asking before there is one is a fault of the program (it did
// not make the engine, see platform/host/set_up.h): it is reported and the program stops.
SceneHost& sceneHost();

namespace detail {
void setSceneHost(SceneHost* host);  // nullptr as the host goes
// The host, or nullptr before there is one (nothing can be registered with a host then).
SceneHost* sceneHostIfAny();
}  // namespace detail

}  // namespace ll
