#pragma once
// The monkey player: plays the game on the headless host as a child who cannot read would,
// at random from a fixed seed: taps, drags, holds and double taps, mostly at things that
// take a touch (buttons, colliders), sometimes anywhere, now and then the back key. When the
// game quits it is started again with the same stored settings. It stops at the first sign
// of trouble: no scene change for a long time while it keeps playing (a pop-up opening
// counts as a way on), the live objects or the memory growing from one visit of a scene to
// the next. Crashes and sanitizer reports end the process by themselves.
// Now and then a grown-up steps in: at a parental gate they type the right answer, and in the
// grown-ups' panel behind it they choose a play-time limit. While some of the scenes it was
// told about are still unseen, the child now and then waits for the game's hint hand and does
// what it shows, which leads on through the building scenes towards the ones not yet seen.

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
  // Every scene the run should reach (the scene files' names); empty: no such check. With
  // requireEveryScene, a run that ends with one of them unseen fails, naming them.
  std::vector<std::string> everyScene;
  bool requireEveryScene = false;
  // Out of a thousand actions while a parental gate shows: a grown-up answers it right.
  int grownUpPerMille = 150;
  // The buttons a grown-up chooses from in the panel behind the gate (the play-time limits):
  // the first while restScenes[0] has not been seen yet (so the limit comes about), then any.
  std::vector<std::string> grownUpChoices{"Limit10", "Limit20", "Limit30", "LimitOff"};
  // Beside the choices: the button that closes their panel, which the grown-up taps after.
  std::string grownUpCloses = "CloseButton";
  // The button that opens the grown-ups' gate (the gear on the main menu): while restScenes[0]
  // has not been seen yet, a grown-up in the room taps it themselves, out of a thousand
  // actions this often, and answers the gate.
  std::string grownUpOpens = "GrownUpsButton";
  int grownUpOpensPerMille = 500;
  // Elsewhere, after this much play with no limit set, out of a thousand actions this often
  // the grown-up takes the child back to it: the back key, scene by scene (home, then the main
  // menu), up to three times.
  double grownUpSeeksAfterSeconds = 120;
  int grownUpSeeksPerMille = 20;
  // Out of a thousand actions while a scene of everyScene is unseen: wait for the hint hand
  // and follow it.
  int followHintPerMille = 200;
  // While a scene of everyScene is unseen, a child who has been in one scene this long gets
  // bored: out of a thousand actions this often, the back key (the way home from a play scene).
  double boredSeconds = 180;
  int boredBackPerMille = 30;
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
  std::vector<std::string> unseen;  // scenes of Options::everyScene never visited
  int grownUpAnswers = 0;  // gates a grown-up passed
  int hintsFollowed = 0;   // gestures of the hint hand done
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
  // The grown-up's turn, when there is one to take: true when they did something.
  bool grownUp();
  // Waits for the hint hand and does its gesture: true when it showed one.
  bool followHint();
  bool anyUnseen() const;
  bool seen(const std::string& scene) const { return report_.scenes.contains(scene); }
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
  bool grownUpOpened_ = false;  // a grown-up just opened a gate, to answer it next
  int grownUpChoosing_ = 0;     // actions left while the grown-up who passed a gate stays
  bool limitSet_ = false;  // a grown-up chose one of grownUpChoices in this run
};

}  // namespace ll::monkey
