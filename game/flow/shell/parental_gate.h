#pragma once
// The grown-up check that stands before every way out of the app (the store page, outside
// links): three digits written as words, typed on a digit pad. A reading adult passes at once;
// a small child tapping at random does not (one chance in a thousand per try, and every wrong
// try brings a new question; after three wrong tries in a row the keys rest a while, longer
// after each further miss, with a calm picture of waiting). Passing runs what the caller handed
// over; closing runs nothing.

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
  // Wrong tries in a row that cost nothing; each one after rests the keys.
  static constexpr int kFreeMisses = 3;
  // The rest after the third miss in a row, in real seconds; it doubles with each further miss,
  // up to the longest.
  static constexpr double kFirstRestSeconds = 5.0;
  static constexpr double kLongestRestSeconds = 60.0;
  // How long the keys rest after `misses` wrong tries in a row (0 while still free).
  static double restSeconds(int misses);

  // The question in words ("seven  four  one"), in the chosen language.
  Ref<Text> question;
  // The digits typed so far, one slot per digit.
  Ref<Text> entry;
  // 0: a fresh random sequence; any other value gives the same questions every time (tests).
  int seed = 0;
  SoundName wrongSound{"boing"};
  SoundName passSound{"chime"};
  // Shown over the keys while they rest (the calm picture of waiting).
  ObjectRef restPicture;

  // Shows the gate with a new question; `onPassed` runs once, after a right answer.
  void ask(std::function<void()> onPassed);
  // The digit pad's keys (arg 0 ... 9).
  void Digit(int digit);
  // The close key: hides the gate, runs nothing.
  void Close();

  void start() override;
  void update() override;

  bool showing() const;
  // The keys are resting after too many wrong tries in a row.
  bool resting() const;
  static int misses() { return misses_; }
  // A new run: no misses, no rest.
  static void forgetMisses() {
    misses_ = 0;
    restUntil_ = 0;
  }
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
  void showRest(bool on);

  // Run-long, so closing the gate or leaving the scene does not make the keys wake: wrong tries
  // in a row and the real time the rest ends.
  static inline int misses_ = 0;
  static inline double restUntil_ = 0;
  bool restShown_ = false;

  std::mt19937 rng_;
  bool seeded_ = false;
  std::string answer_;
  std::string typed_;
  std::function<void()> onPassed_;
};

}  // namespace ll::game
