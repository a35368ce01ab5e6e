#pragma once

#include "platform/scene/script_registry.h"

namespace ll::game {

// The selection scene's train actions: tapping the framed train chooses it and goes on to
// building its engine.
class mainScriptSelection final : public Script<mainScriptSelection> {
 public:
  static constexpr std::string_view kName = "mainScriptSelection";

  void start() override;
  void train1() { chooseTrain(1); }
  void train2() { chooseTrain(2); }
  void train3() { chooseTrain(3); }
  void train4() { chooseTrain(4); }

 private:
  void chooseTrain(int n);
};

}  // namespace ll::game
