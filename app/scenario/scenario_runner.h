#pragma once
// Plays a parsed scenario on the headless host: a fresh run with recording services, the
// commands in order, and the first expectation that does not hold reported with its line and
// what was seen instead. The scenes come from whatever provider the caller gives.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/scenario/scenario.h"
#include "platform/host/headless_host.h"
#include "platform/scene/scene_build.h"
#include "platform/services/advertising.h"
#include "platform/services/app_control.h"
#include "platform/services/reachability.h"
#include "platform/services/sdl_house_ads.h"
#include "platform/services/settings.h"

namespace ll::scenario {

// The screen the headless runs play on by default, in pixels, and the sides `--screen` takes.
inline constexpr float kScreenWidth = 1500;
inline constexpr float kScreenHeight = 1000;
inline constexpr int kMinScreenSide = 64;
inline constexpr int kMaxScreenSide = 8192;
// Reads "WxH" (say "2340x1080"); on a bad or out-of-range size, false with what is wrong.
bool parseScreenSize(std::string_view text, int& w, int& h, std::string& error);
// How close a measured number must be to the expected one.
inline constexpr double kTransformTolerance = 0.01;  // position, rotation (degrees), scale
inline constexpr double kValueTolerance = 0.001;     // fill, run values, time scale

struct RunnerOptions {
  SceneProvider scenes;
  // The stored settings, owned by the caller and kept as they are at the end; null: a fresh
  // in-memory store for each run (a `restart` inside a run keeps it).
  SettingsStore* settings = nullptr;
  // Where `screenshot NAME` writes NAME.png; empty: screenshot lines are checked and skipped.
  std::filesystem::path screenshotDir;
  // Draws the engine's current frame and writes it to the file; returns what went wrong,
  // empty on success. Needed when screenshotDir is set.
  std::function<std::string(const std::filesystem::path& file)> screenshot;
  // The screen's size in pixels.
  float screenWidth = kScreenWidth, screenHeight = kScreenHeight;
};

struct Failure {
  int line = 0;
  std::string source;   // the line as written
  std::string message;  // what was expected and what was seen instead
  bool operator==(const Failure&) const = default;
};

// "FILE:LINE: SOURCE: MESSAGE", the one line the command prints.
std::string formatFailure(const std::string& file, const Failure& failure);

class ScenarioRunner {
 public:
  explicit ScenarioRunner(RunnerOptions options = {});
  ScenarioRunner(const ScenarioRunner&) = delete;
  ScenarioRunner& operator=(const ScenarioRunner&) = delete;
  // Leaves the engine empty and the services unset.
  ~ScenarioRunner();

  // Starts a fresh run and plays the commands; nothing when every expectation held.
  std::optional<Failure> run(const Scenario& scenario);

  // The run's services, as the game sees them.
  SettingsStore& settings() { return *settings_; }
  RecordingAdService& ads() { return *ads_; }
  RecordingAppControl& app() { return app_; }
  FixedReachability& reachability() { return net_; }
  HeadlessHost& host() { return host_; }

 private:
  void startRun();
  std::string checkBeforeRun(const Command& c) const;
  std::string execute(const Command& c);
  std::string openScene(const std::string& name);
  std::string expectLog(const Command& c);
  // Types the gate's answer (or, when `wrong`, the answer with its first digit changed) on its
  // keys "Key0" ... "Key9", one tap each, as a grown-up reading the question would.
  std::string answerGate(GameObject& gateObject, bool wrong);
  std::string expectNoLog(const Command& c) const;
  std::string expectSound(const Command& c);
  std::string expectNoSound(const Command& c) const;

  RunnerOptions options_;
  MemorySettings ownSettings_;
  SettingsStore* settings_;
  std::unique_ptr<RecordingAdService> ads_;
  // With `advert cards true`: the built-in house adverts beside the record, so an interstitial
  // shows its card over the game (and holds it) as in the real game.
  void useAdvertCards(bool on);
  bool cards_ = false;
  std::unique_ptr<HouseAds> house_;
  std::unique_ptr<AdService> both_;
  RecordingAppControl app_;
  FixedReachability net_{true};
  HeadlessHost host_{kScreenWidth, kScreenHeight};
  Vec2 pointer_;             // where the pointer was last put
  std::size_t logMark_ = 0;  // `expect log` looks from this line (counted since the run began)
  std::size_t soundMark_ = 0;  // `expect sound` looks from this event of the headless audio device
};

}  // namespace ll::scenario
