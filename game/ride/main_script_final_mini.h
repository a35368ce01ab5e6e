#pragma once
// The ride's controller: set-up with the advert pacing, the camera that keeps to the follow
// object's height, the steady push up the track, the reset boxes that bring back the straight
// lane, the lane buttons (a change only while one is open) and the pop-up's Replay and Home.

#include "platform/scene/camera.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class mainScriptFinalMini final : public Script<mainScriptFinalMini> {
 public:
  static constexpr std::string_view kName = "mainScriptFinalMini";
  static constexpr int kReplayScene = 7;
  static constexpr int kHomeScene = 2;
  static constexpr float kCameraZ = -10.0f;

  ObjectRef Train;         // the 2D collider, rigid body and animation player of the ride
  ObjectRef FollowObject;  // the camera keeps to its height
  float z = -15.0f;        // tilt of rightBUtton, degrees
  float speed = 0.4f;      // upward force added at every physics step
  ObjectRef Trigger;       // the object tagged "Trigger"; children 1 ... 5 are the reset boxes
  int colliderValue = 0;   // condition of the turn animation
  Ref<Camera> myCamera;
  ObjectRef rightCollider;
  ObjectRef MidCollider;
  ObjectRef LeftCollider;

  void start() override;
  void update() override;
  void fixedUpdate() override;

  void RightDown();
  void RightUp();
  void LeftDown();
  void LeftUp() {}
  void rightBUtton();
  void rightAnimDown();
  void rightAnimUp() {}
  void Replay();
  void Home();
};

}  // namespace ll::game
