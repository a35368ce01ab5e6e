#pragma once
// What scene objects ask of whatever runs them: news about objects and components of a live
// scene (so scripts get their awake/onEnable/onDisable), and a place to run routines. Scene
// code knows only this interface; the engine loop implements it, and sceneHost() returns it
// (defined beside the engine, which is the one host of the process).

#include "platform/base/handle.h"
#include "platform/base/routine.h"

namespace ll {

class Behaviour;
class Component;
class GameObject;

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

SceneHost& sceneHost();

}  // namespace ll
