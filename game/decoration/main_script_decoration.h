#pragma once
// The decoration scene's controller: the chosen train with its starting colour and tyres, three
// choice buttons that step through ten colours, ten tyre sets and ten decals (each step with its
// effect), the chosen train's next button once all three were used, and the drive-off that
// stores the finished train and asks for the final ride four seconds later.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/base/routine.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class mainScriptDecoration final : public Script<mainScriptDecoration> {
 public:
  static constexpr std::string_view kName = "mainScriptDecoration";

  // Options per choice; each index runs -1 ... kOptions - 1 (-1: before option 0).
  static constexpr int kOptions = 10;
  // How long a tyre set spins after it is shown, in seconds of game time.
  static constexpr double kTyreSpinSeconds = 0.5;
  // The drive-off: where the train goes, how long it drives, and the wait after the farewell.
  static constexpr float kDriveToX = -18.0f;
  static constexpr double kDriveSeconds = 3.0;
  static constexpr double kFarewellSeconds = 1.0;
  static constexpr int kFinalRideScene = 7;

  // Scene-set.
  ObjectRef Trains;        // holder of the four colour groups; the object that drives away
  ObjectRef TyresOfTrain;  // holder of the four tyre groups
  ObjectRef DecalTrain;    // child 0: decals of trains 1 to 3; child 1: decals of train 4
  ObjectRef Base;
  ObjectRef nextButton, nextButton2, nextButton3, nextButton4;
  ObjectRef particle, particle1, particle2, particle3, particle4;  // the choice effects
  ObjectRef particle5;                                             // the farewell effect
  std::vector<ObjectRef> decorButtons;  // made interactable once no rate prompt is up

  int color = 0;
  int tyres = -1;
  int decals = -1;
  int count = 0, count1 = 0, count2 = 0;  // 1 once that choice was first used
  bool b = false;                         // the next button has been shown
  bool doOnce = false;                    // the decoration buttons have been made interactable

  void start() override;
  void update() override;

  void TrainColor();
  void TrainTyres();
  void TrainDecals();
  void nextScene();
  void nextScene2();
  void nextScene3();
  void nextScene4();

 private:
  void trainSelection();
  Routine StopTireAnimation();
  Routine wait();
  // The four ways out differ only in the number stored and the button taken away.
  void leave(int train, const ObjectRef& button);
  void playEffectAt(int effect);
  void markFirstUse(int& counter);
  GameObject* colourGroup() const;
  GameObject* tyreGroup() const;
  GameObject* decalGroup() const;

  // Frame in which a choice was first used: the next button waits for a later frame.
  std::uint64_t lastFirstUseFrame_ = 0;
};

// Shows option k of a group: every child off in index order, then child k on (none when k is
// outside the group).
void showOption(GameObject& group, int k);
// Enables or disables the animation player of every child of a tyre option, in child order.
void setTyreSpin(GameObject& option, bool on);

}  // namespace ll::game
