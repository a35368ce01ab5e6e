#pragma once
// The grown-up check that stands before every way out of the app (the store page, outside
// links): three digits written as words, typed on a digit pad. A reading adult passes at once;
// a small child tapping at random does not (one chance in a thousand per try, and every wrong
// try brings a new question). Passing runs what the caller handed over; closing runs nothing.

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "platform/render/ui.h"
#include "platform/scene/asset_names.h"
#include "platform/scene/script_registry.h"

namespace ll::game {

class ParentalGate final : public Script<ParentalGate> {
 public:
  static constexpr std::string_view kName = "ParentalGate";
  static constexpr int kDigits = 3;

  // The question in words ("seven  four  one"), in the chosen language.
  Ref<Text> question;
  // The digits typed so far, one slot per digit.
  Ref<Text> entry;
  // 0: a fresh random sequence; any other value gives the same questions every time (tests).
  int seed = 0;
  SoundName wrongSound{"boing"};
  SoundName passSound{"chime"};

  // Shows the gate with a new question; `onPassed` runs once, after a right answer.
  void ask(std::function<void()> onPassed);
  // The digit pad's keys (arg 0 ... 9).
  void Digit(int digit);
  // The close key: hides the gate, runs nothing.
  void Close();

  bool showing() const;
  // The digits that answer the current question, e.g. "741".
  const std::string& answer() const { return answer_; }
  const std::string& typed() const { return typed_; }

  // "seven  four  one" for "741", in the chosen language (the text tables' "gate.digit.N").
  static std::string inWords(const std::string& digits);
  static std::string digitKey(int digit);

 private:
  void newQuestion();
  void refreshEntry();
  void playSound(const SoundName& name);

  std::mt19937 rng_;
  bool seeded_ = false;
  std::string answer_;
  std::string typed_;
  std::function<void()> onPassed_;
};

}  // namespace ll::game
