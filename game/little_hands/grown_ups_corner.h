#pragma once

#include <vector>

#include "platform/base/math.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class ParentalGate;

// On the main menu: the small button opens the gate, the gate opens the panel.
class GrownUpsCorner final : public Script<GrownUpsCorner> {
 public:
  static constexpr std::string_view kName = "GrownUpsCorner";

  Ref<ParentalGate> gate;
  ObjectRef panel;
  // The small button that opens the gate; it keeps out of the way (hidden) while any of
  // coveredBy shows (the privacy notice, the policy page, the exit question).
  ObjectRef button;
  std::vector<ObjectRef> coveredBy;
  // The switches: a button each, tinted with onColor or offColor, and a text that reads On or Off
  // (the text tables' "panel.on" and "panel.off").
  ObjectRef musicSwitch;
  ObjectRef soundsSwitch;
  // One button per entry of the limits (off, 10, 20, 30 minutes), the chosen one tinted onColor.
  std::vector<ObjectRef> limitChoices;
  // The language button: its text shows the chosen language's own name; a tap moves on to the
  // next language, stored as the grown-ups' choice.
  ObjectRef languageChoice;
  // "Clear the painted trains": removes every stored train look (and nothing else); it can be
  // pressed while a look is stored.
  ObjectRef clearLooks;
  Color onColor{0.3f, 0.72f, 0.3f, 1};
  Color offColor{0.8f, 0.82f, 0.86f, 1};

  void awake() override;
  void start() override;
  void update() override;

  void Open();   // asks the gate; a right answer shows the panel
  void Close();
  void ToggleMusic();
  void ToggleSounds();
  void SetLimit(int minutes);  // one of kPlayLimits; any other value is ignored
  void NextLanguage();
  void ClearPaintedTrains();

 private:
  void refresh();
  void store(const char* key, int value);
};

}  // namespace ll::game
