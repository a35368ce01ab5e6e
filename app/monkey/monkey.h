#pragma once
// The monkey player: plays the game on the headless host as a child who cannot read would,
// at random from a fixed seed: taps, drags, holds and double taps, mostly at things that
// take a touch (buttons, colliders), sometimes anywhere, now and then the back key. When the
// game quits it is started again with the same stored settings. It stops at the first sign
// of trouble: no scene change for a long time while it keeps playing (a pop-up opening
// counts as a way on), the live objects or the memory growing from one visit of a scene to
// the next. Crashes and sanitizer reports end the process by themselves.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/scenario/scenario_runner.h"

namespace ll::monkey {

struct Options {
  std::uint64_t seed = 1;
  double playSeconds = 600;   // game time to play, at 60 frames a second
  double stuckSeconds = 1200;  // no scene change (nor pop-up) for this long fails the run
  // Memory may grow by this much over the largest size seen in the first quarter of the run.
  double memoryGrowthBytes = 256.0 * 1024 * 1024;
  // A scene entered with this many more live objects than on its first visit fails the run.
  int objectGrowth = 200;
  // Scenes where play stops by design until a grown-up steps in (the trains asleep after the
  // play-time limit): after restSeconds there the app is closed and started again, as a parent
  // would, instead of counting as stuck.
  std::vector<std::string> restScenes{"TrainsSleeping"};
  double restSeconds = 60;
  // Called with a line of progress now and then (every played minute); may be empty.
  std::function<void(const std::string&)> progress;
};

struct SceneTime {
  int visits = 0;
  double seconds = 0;
  int firstObjects = -1;  // live objects a few frames after the first entry
  int maxObjects = 0;
};

struct Report {
  double playedSeconds = 0;
  int launches = 0;        // the first start and every start after a quit
  long actions = 0;
  std::map<std::string, SceneTime> scenes;
  std::size_t firstQuarterPeakBytes = 0, peakBytes = 0;
  std::string failure;     // empty when the monkey played its time through
  bool ok() const { return failure.empty(); }
};

// The resident memory of this process in bytes (0 when it cannot be read).
std::size_t residentBytes();

// The run's table: every scene visited, how often and for how long.
std::string formatReport(const Report& report);

class Monkey {
 public:
  // The runner's scene provider and settings are used for every launch; give it settings of
  // your own (RunnerOptions::settings) so progress survives the relaunches.
  Monkey(scenario::ScenarioRunner& runner, Options options);

  Report play();

 private:
  void launch();
  // One frame with the bookkeeping: scene changes, pop-ups, stuck and growth checks, quits.
  void frame();
  bool done() const { return !report_.failure.empty() || report_.playedSeconds >= options_.playSeconds; }

  void act();
  Vec2 pickPoint(bool preferTargets);
  void tapAt(Vec2 p);
  void dragFrom(Vec2 from, Vec2 to, int frames);
  void holdAt(Vec2 p, int frames);
  void backKey();
  void idle(int frames);
  int liveObjects() const;
  int openPopUps() const;

  scenario::ScenarioRunner& runner_;
  Options options_;
  std::mt19937_64 rng_;
  Report report_;
  std::string scene_;
  double sinceWayOn_ = 0;
  int framesInScene_ = 0;
  int popUps_ = 0;
  double nextProgress_ = 60;
};

}  // namespace ll::monkey
