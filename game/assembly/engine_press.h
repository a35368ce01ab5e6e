#pragma once
// The engine press: a press object the child taps once. The tap flips it upside down, stops its
// idle animation and runs DownEngine: the engine object glides to its first stop in 3 s, leaves
// its first child behind there with a burst and a sound, glides on to its second stop in 1.5 s;
// then the press turns upright, hides its sprite and its first child, and opens the next step.
// A tap while it runs changes nothing but answers: the press wiggles and clicks.
//
// One mechanism for both press scripts. A press that counts (machineScript) changes two hooks:
//   pressBegun()  at the start of DownEngine              (default: nothing)
//   pressEnded()  after the press is upright and hidden,  (default: nothing)
//                 just before the next step opens

#include "platform/base/routine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class EnginePress : public Behaviour {
 public:
  static constexpr double kFirstLegSeconds = 3.0;   // to the first stop
  static constexpr double kSecondLegSeconds = 1.5;  // on to the second stop
  static constexpr float kFlippedZ = 180.0f;        // degrees, while the press runs
  static constexpr float kWiggleZ = 8.0f;           // degrees either way of a tap's wiggle
  static constexpr double kWiggleStepSeconds = 0.06;

  // Scene-set.
  ObjectRef DieselEngine;  // moved in world space; its child 0 is left behind at the first stop
  ObjectRef Particle;      // effect played at the first stop
  ObjectRef NextScript;    // activated when the press is done
  float X = 0;             // world x of both stops
  float Y = 0;             // world y of the first stop
  float YY = 0;            // world y of the second stop

  void onPointerDown() override;
  // True from the tap on (the press can be used once).
  bool used() const { return used_; }
  // True while the tap's timeline runs.
  bool running() const { return running_; }

 protected:
  virtual void pressBegun() {}
  virtual void pressEnded() {}

 private:
  Routine DownEngine();
  Routine Wiggle();
  bool used_ = false;
  bool running_ = false;
  bool wiggling_ = false;
};

template <class T>
class EnginePressScript : public EnginePress {
 public:
  std::string_view typeName() const override { return T::kName; }
  std::unique_ptr<Component> clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }
};

}  // namespace ll::game
