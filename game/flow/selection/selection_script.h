#pragma once
// The level selection: a strip of the four train images slides behind a fixed rim; the image
// in the rim can be tapped when its train is unlocked. Finished trains (stored "LevelPassed",
// compared with the "PreviousLevel" this scene stored on its last visit) unlock the next, and
// the strip glides over to a newly unlocked train. Two arrows step the strip one image at a
// time, and so does a swipe across the strip; a tap on an unlocked train beside the rim glides
// it into the rim. The back key returns to the main menu.
// mainScriptSelection (main_script_selection.h) holds the train actions.

#include <functional>
#include <vector>

#include "platform/loop/run_state.h"
#include "platform/base/math.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class SelectionScript final : public Script<SelectionScript> {
 public:
  static constexpr std::string_view kName = "SelectionScript";

  // Run-long: the stored values as read when the scene last started.
  static inline RunValue<int> levelPassed{"SelectionScript.levelPassed", 0};
  static inline RunValue<int> previousLevel{"SelectionScript.previousLevel", 0};

  // Image i stands for train i + 1: a child of the strip with a button and an animation player.
  std::vector<ObjectRef> selectionImages;
  std::vector<bool> levelUnlocked;
  // Strip position that brings image i into the rim.
  std::vector<Vec3> scrollPositions;
  ObjectRef scroll;
  ObjectRef rim;
  ObjectRef leftButton;
  ObjectRef rightButton;
  int numberOfLevels = 4;
  float maxXToScroll = 5.0f;
  float minX = 1.0f;
  float maxX = 0.6f;
  std::vector<float> distance;
  int index = 0;
  bool stop = false;
  bool startTranslate = false;
  // Drawn over image i while its train is locked (a padlock); entries may be missing.
  std::vector<ObjectRef> locks;
  // The tint of a locked train's picture (the image's Image, else its child "Picture"'s), so
  // it reads as not yet available.
  Color lockedColor{0.62f, 0.64f, 0.7f, 0.6f};

  // A swipe: the finger moves at least this far across (view units), mostly sideways.
  static constexpr float kSwipeUnits = 1.5f;
  // A tap: the finger moves less than this between press and release.
  static constexpr float kTapUnits = 0.5f;
  // The band of the screen the strip's trains fill (world y), where gestures count.
  static constexpr float kStripBottom = -1.2f, kStripTop = 2.1f;

  void start() override;
  void update() override;

  // The touch that ends in this frame is a swipe (a train's button it was released on must
  // not choose the train then).
  bool swipeEnding() const;

  void directionalButtonPressed(int i);
  void ScaleObject();
  void activeButton();
  // The button of lock i (over a locked train): its padlock shakes; the button's own click
  // sound says "locked". Nothing else happens.
  void lockedTap(int imageIndex);

 private:
  void unlock(int i);
  void showLocks();
  void glide(int position, float seconds, std::function<void()> landed);
  void setArrow(const ObjectRef& arrow, bool on);
  void imageState(int i, bool tappable);
  void gesture();
  void step(int direction);  // as the arrows: 0 back, 1 on; with their whoosh

  bool gliding_ = false;        // an arrow's (or a gesture's) glide runs
  bool touchOnStrip_ = false;   // the touch now held began over the strip
  Vec3 touchStart_;             // where it began, in world space
};
}  // namespace ll::game
