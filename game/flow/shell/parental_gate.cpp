#include "game/flow/shell/parental_gate.h"

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/sound_bank.h"
#include "platform/loop/run_state.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/scene/game_object.h"
#include "platform/scene/text_table.h"

namespace ll::game {

std::string ParentalGate::digitKey(int digit) { return "gate.digit." + std::to_string(digit); }

std::string ParentalGate::inWords(const std::string& digits) {
  std::string out;
  for (char c : digits) {
    if (c < '0' || c > '9') continue;
    if (!out.empty()) out += "  ";
    out += texts().get(digitKey(c - '0'));
  }
  return out;
}

bool ParentalGate::showing() const { return object().activeInHierarchy(); }

double ParentalGate::restSeconds(int misses) {
  if (misses < kFreeMisses) return 0;
  const int extra = std::min(misses - kFreeMisses, 16);
  return std::min(kLongestRestSeconds, kFirstRestSeconds * std::ldexp(1.0, extra));
}

bool ParentalGate::resting() const { return world::time().realTime() < restUntil_; }

void ParentalGate::start() { showRest(resting()); }

void ParentalGate::update() {
  if (restUntil_ > world::time().realTime() + kLongestRestSeconds) restUntil_ = 0;  // the clocks were reset
  const bool r = resting();
  if (r != restShown_) showRest(r);
}

void ParentalGate::showRest(bool on) {
  restShown_ = on;
  setActive(restPicture, on);
  // The keys rest: none of them takes a press (nor clicks) until the rest is over.
  for (int d = 0; d <= 9; ++d)
    if (GameObject* key = object().find("Key" + std::to_string(d)))
      if (Button* b = key->get<Button>()) b->interactable = !on;
}

void ParentalGate::ask(std::function<void()> onPassed) {
  onPassed_ = std::move(onPassed);
  newQuestion();
  object().setActive(true);
}

void ParentalGate::newQuestion() {
  if (!seeded_) {
    rng_.seed(seed != 0 ? static_cast<std::uint32_t>(seed) : std::random_device{}());
    seeded_ = true;
  }
  answer_.clear();
  // Each digit straight from the generator: the same seed gives the same digits everywhere.
  for (int i = 0; i < kDigits; ++i) answer_ += static_cast<char>('0' + rng_() % 10);
  typed_.clear();
  if (Text* q = question.get()) q->text = inWords(answer_);
  refreshEntry();
}

void ParentalGate::refreshEntry() {
  Text* e = entry.get();
  if (!e) return;
  std::string shown;
  for (int i = 0; i < kDigits; ++i) {
    if (i) shown += ' ';
    shown += i < static_cast<int>(typed_.size()) ? typed_[static_cast<std::size_t>(i)] : '_';
  }
  e->text = shown;
}

void ParentalGate::Digit(int digit) {
  if (!showing() || digit < 0 || digit > 9 || resting()) return;
  typed_ += static_cast<char>('0' + digit);
  if (static_cast<int>(typed_.size()) < kDigits) {
    refreshEntry();
    return;
  }
  if (typed_ != answer_) {
    // A wrong try: a new question, so guessing gains nothing from the last one; too many in
    // a row and the keys rest.
    playSound(wrongSound);
    ++misses_;
    if (const double rest = restSeconds(misses_); rest > 0) {
      restUntil_ = world::time().realTime() + rest;
      showRest(true);
    }
    newQuestion();
    return;
  }
  misses_ = 0;
  restUntil_ = 0;
  playSound(passSound);
  typed_.clear();
  object().setActive(false);
  // Taken out first: the action may ask again.
  std::function<void()> passed = std::exchange(onPassed_, nullptr);
  if (passed) passed();
}

void ParentalGate::Close() {
  onPassed_ = nullptr;
  typed_.clear();
  object().setActive(false);
}

void ParentalGate::playSound(const SoundName& name) {
  // Played on the device, not on this object: the gate hides in the same moment.
  ll::playSound(name.name);
}

namespace {
const bool registered = [] {
  using G = ParentalGate;
  registerScript<G>()
      .field("question", &G::question)
      .field("entry", &G::entry)
      .field("seed", &G::seed)
      .field("wrongSound", &G::wrongSound)
      .field("passSound", &G::passSound)
      .field("restPicture", &G::restPicture)
      .intAction("Digit", &G::Digit)
      .action("Close", &G::Close);
  registerRunStateReset([] { G::forgetMisses(); });
  registerRunValue("ParentalGate.misses", [] { return std::to_string(G::misses()); });
  return true;
}();
}  // namespace

}  // namespace ll::game
