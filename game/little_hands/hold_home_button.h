#pragma once
// The way back to the selection from every building and play scene: a small home button in a
// corner that acts only when held (a ring of dots lights up around it while it is held, so a
// stray tap never leaves the scene), and the back key, which goes at once. Both ask for the
// selection through the loading screen. A hold let go too soon shows what is wanted: the ring
// goes on filling a little, then empties with a soft sound.

#include <vector>

#include "platform/scene/asset_names.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class HoldHomeButton final : public Script<HoldHomeButton> {
 public:
  static constexpr std::string_view kName = "HoldHomeButton";

  // On an object with a Button (its clicks do nothing; the hold does the work). The ring's dots
  // light up in list order as the hold goes on; all of them are lit as it acts.
  std::vector<ObjectRef> ring;
  // Seconds of real time the button must be held.
  float holdSeconds = 1.5f;
  // Where the button and the back key lead: the selection.
  int homeScene = 2;
  // The back key goes home too.
  bool backKey = true;
  // Played as the hold completes.
  SoundName leaveSound{"whoosh"};
  // A tone that rises while the button is held (as long as holdSeconds), cut short with a fade
  // when the finger lets go early.
  SoundName holdSound{"hold_rise"};
  // Played as the ring empties after a hold let go too soon.
  SoundName shortSound{"ring_empty"};
  // After a hold let go too soon the ring fills on to this share, then empties.
  static constexpr float kHintFill = 1.0f / 3.0f;
  static constexpr double kHintFillSeconds = 0.3, kHintEmptySeconds = 0.45;

  void start() override;
  void update() override;

  // How far the hold has come, 0 ... 1.
  float progress() const;
  // The ring shows a hold let go too soon.
  bool hinting() const { return hint_ >= 0; }
  bool leaving() const { return leaving_; }

 private:
  void leave();
  void showRing(float p);

  void endHoldSound();

  double held_ = 0;
  unsigned holdVoice_ = 0;
  bool leaving_ = false;
  double hint_ = -1;       // seconds into the ring's lesson after a short hold; -1: none
  float hintFrom_ = 0;     // the ring's share when the lesson began
  bool hintSounded_ = false;
};

}  // namespace ll::game
