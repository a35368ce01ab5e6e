#pragma once
// The welding of a car body built from four parts: seven seams, and three hints that slide
// along their seams until every seam of their group is welded.

#include "game/welding/welding_tool.h"
#include "platform/loop/run_state.h"

namespace ll::game {

class WeldingScript final : public WeldingTool<WeldingScript, 7> {
 public:
  static constexpr std::string_view kName = "WeldingScript";

  // Run-long: welded seams; back to 0 when a welding completes.
  static inline RunValue<int> counter{"WeldingScript.counter", 0};

  ObjectRef indicator1;
  ObjectRef indicator2;

  // Hides each hint once every seam of its group is welded: seams 1-2, 3-5 and 6-7.
  void update() override;

 private:
  friend class WeldingTool<WeldingScript, 7>;
  // Shows the three hints and starts their slides.
  void incdication();
  void hideHints();
};

}  // namespace ll::game
