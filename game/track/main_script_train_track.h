#pragma once
// The track scene's controller: the train runs along the track and halts at five stop zones;
// at each, that stop's piece button turns its track piece one angle per tap and fills the
// progress bar, and the last tap lines the piece up and lets the train run on. The finish zone
// plays the celebration and shows the next button, which leads to the decoration scene.

#include "platform/base/routine.h"
#include "platform/render/ui.h"
#include "platform/scene/script_registry.h"

namespace ll {
class AnimationPlayer;
}

namespace ll::game {

class mainScriptTrainTrack final : public Script<mainScriptTrainTrack> {
 public:
  static constexpr std::string_view kName = "mainScriptTrainTrack";
  static constexpr int kStops = 5;
  static constexpr int kNextSceneNumber = 6;  // "DecorationScene"
  // What the moving routine does to the used piece button.
  static constexpr float kButtonAwayAngle = -160.0f;  // world z, degrees
  static constexpr float kButtonAwaySeconds = 1.5f;

  int count = 0;  // the stop (1 ... 5) the train last halted at; 0 before the first
  ObjectRef TrainFront;
  ObjectRef colliders;
  ObjectRef colliders1;
  ObjectRef collider2;
  ObjectRef collider3;
  ObjectRef collider4;
  ObjectRef collider5;  // the finish zone
  ObjectRef buttons;
  ObjectRef buttons1;
  ObjectRef button2;
  ObjectRef button3;
  ObjectRef button4;
  ObjectRef t1;
  ObjectRef t2;
  ObjectRef t3;
  ObjectRef t4;
  ObjectRef t5;
  ObjectRef particle;
  ObjectRef nextButton;
  Ref<Image> LoadingBarFill;
  int i = 0, j = 0, k = 0, l = 0, m = 0;  // taps on piece buttons 1 ... 5

  void start() override;
  void update() override;

  void buttonTrainTrack1();
  void buttonTrainTrack2();
  void buttonTrainTrack3();
  void buttonTrainTrack4();
  void buttonTrainTrack5();
  // Turns the piece button of stop `count` away and stops it answering taps.
  Routine moving();
  void nextScene();

  // The animation player that moves the train: on TrainFront or its nearest ancestor with one.
  AnimationPlayer* trainAnimator() const;

 private:
  // Stop n (1 ... 5): its zone, piece button and track piece.
  GameObject* zone(int n) const;
  GameObject* pieceButton(int n) const;
  GameObject* piece(int n) const;
  void tap(int stop, int& counter);
};

}  // namespace ll::game
