#include "app/monkey/monkey.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <utility>

#include "app/scenario/object_path.h"
#include "app/scenario/scenario.h"
#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/parental_gate.h"
#include "game/little_hands/hint_hand.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/scene/camera.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"

namespace ll::monkey {

namespace {

constexpr double kFrame = HeadlessHost::kFrame;
constexpr int kPopUpCheckFrames = 30;    // pop-ups are looked for twice a second
constexpr int kMemoryCheckFrames = 600;  // memory is read every ten seconds of play
constexpr int kObjectCountFrame = 120;   // objects are counted two seconds into a scene

std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

bool isPopUpName(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("popup") != std::string::npos;
}

// Whether a touch at this object does something: an enabled collider or an interactable button.
bool takesTouch(const GameObject& o) {
  if (!o.activeInHierarchy()) return false;
  if (const BoxCollider* c = o.get<BoxCollider>(); c && c->enabled()) return true;
  if (const Button* b = o.get<Button>(); b && b->enabled() && b->interactable) return true;
  return false;
}

}  // namespace

std::size_t residentBytes() {
  std::ifstream in("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  if (!(in >> pages >> resident)) return 0;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::string formatReport(const Report& r) {
  std::string out = "monkey: played " + fmt("%.1f", r.playedSeconds / 60.0) + " min in " + std::to_string(r.launches) +
                    (r.launches == 1 ? " launch, " : " launches, ") + std::to_string(r.actions) + " actions, " +
                    std::to_string(r.scenes.size()) + " scenes visited, " + std::to_string(r.grownUpAnswers) +
                    " gates passed by a grown-up, " + std::to_string(r.hintsFollowed) + " hints followed\n";
  for (const auto& [name, t] : r.scenes)
    out += "  " + name + ": " + std::to_string(t.visits) + (t.visits == 1 ? " visit, " : " visits, ") +
           fmt("%.1f", t.seconds) + " s, up to " + std::to_string(t.maxObjects) + " objects\n";
  if (!r.unseen.empty()) {
    out += "  never reached:";
    for (const std::string& n : r.unseen) out += " " + n;
    out += "\n";
  }
  out += "  memory: " + fmt("%.1f", static_cast<double>(r.firstQuarterPeakBytes) / 1048576.0) +
         " MB at most in the first quarter, " + fmt("%.1f", static_cast<double>(r.peakBytes) / 1048576.0) +
         " MB at most in all\n";
  return out;
}

Monkey::Monkey(scenario::ScenarioRunner& runner, Options options)
    : runner_(runner), options_(std::move(options)), rng_(options_.seed) {}

Report Monkey::play() {
  report_ = Report{};
  limitSet_ = false;
  grownUpOpened_ = false;
  grownUpChoosing_ = 0;
  launch();
  while (!done()) act();
  for (const std::string& name : options_.everyScene)
    if (!seen(name)) report_.unseen.push_back(name);
  if (options_.requireEveryScene && !report_.unseen.empty() && report_.failure.empty()) {
    std::string names;
    for (const std::string& n : report_.unseen) names += (names.empty() ? "" : ", ") + n;
    report_.failure = "scenes never reached in " + fmt("%.1f", report_.playedSeconds / 60.0) + " min: " + names;
  }
  return report_;
}

bool Monkey::anyUnseen() const {
  return std::any_of(options_.everyScene.begin(), options_.everyScene.end(), [&](const std::string& n) { return !seen(n); });
}

bool Monkey::grownUp() {
  auto chance = [&](int perMille) { return std::uniform_int_distribution<int>(0, 999)(rng_) < perMille; };
  const bool limitFirst = !options_.restScenes.empty() && !seen(options_.restScenes.front());
  // Just past a gate: the grown-up picks one of the panel's choices, then leaves it to the child.
  if (grownUpChoosing_ > 0) {
    --grownUpChoosing_;
    std::vector<GameObject*> choices;
    world::visitAll([&](GameObject& o) {
      if (!takesTouch(o)) return;
      for (std::size_t i = 0; i < options_.grownUpChoices.size(); ++i)
        if (o.name() == options_.grownUpChoices[i] && (!limitFirst || i == 0)) choices.push_back(&o);
    });
    if (!choices.empty()) {
      grownUpChoosing_ = 0;
      limitSet_ = true;

      GameObject* choice = choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(rng_)];
      const ObjectRef panel(choice->parent());
      tapAt(world::screenPointOf(*choice));
      // And closes the panel, so the child's taps do not undo the choice.
      if (GameObject* p = panel.get(); p && !done())
        if (GameObject* close = p->find(options_.grownUpCloses); close && takesTouch(*close)) tapAt(world::screenPointOf(*close));
      return true;
    }
  }
  game::ParentalGate* gate = nullptr;
  world::visitAll([&](GameObject& o) {
    if (gate || !o.activeInHierarchy()) return;
    if (game::ParentalGate* g = o.get<game::ParentalGate>(); g && g->showing()) gate = g;
  });
  if (!gate && limitFirst && !limitSet_ && !options_.grownUpOpens.empty()) {
    // No limit yet: a grown-up opens their corner to set one, or, away from it, now and then
    // takes the child back towards it (the back key leads home, and from there to the menu).
    GameObject* opener = nullptr;
    world::visitAll([&](GameObject& o) {
      if (!opener && o.name() == options_.grownUpOpens && takesTouch(o)) opener = &o;
    });
    if (opener && chance(options_.grownUpOpensPerMille)) {
      tapAt(world::screenPointOf(*opener));
      grownUpOpened_ = true;
      return true;
    }
    if (!opener && report_.playedSeconds > options_.grownUpSeeksAfterSeconds && chance(options_.grownUpSeeksPerMille)) {
      // Back, scene by scene (each hop may pass a loading screen), until the corner shows.
      for (int hop = 0; hop < 3 && !done(); ++hop) {
        backKey();
        idle(static_cast<int>(7.0 / kFrame));
        bool found = false;
        world::visitAll([&](GameObject& o) { found = found || (o.name() == options_.grownUpOpens && takesTouch(o)); });
        if (found) break;
      }
      return true;
    }
  }
  // A grown-up who has just opened a gate answers it; otherwise one comes by now and then.
  const bool opened = std::exchange(grownUpOpened_, false);
  if (!gate || !(opened || chance(options_.grownUpPerMille))) return false;
  // A reading adult: first any digits a child typed are made up to a whole (wrong) answer,
  // which brings a new question; then the question's digits. Each tap runs frames, in which
  // the gate may go: it is looked up again every time.
  const ObjectRef pad(&gate->object());
  auto showing = [&]() -> game::ParentalGate* {
    game::ParentalGate* g = pad.get() ? pad.get()->get<game::ParentalGate>() : nullptr;
    return g && g->showing() ? g : nullptr;
  };
  auto type = [&](char d) {
    GameObject* key = pad.get() ? pad.get()->find(std::string("Key") + d) : nullptr;
    if (!key || done()) return false;
    tapAt(world::screenPointOf(*key));
    return true;
  };
  for (int i = 0; i < game::ParentalGate::kDigits && showing() && !showing()->typed().empty(); ++i)
    if (!type('0')) return true;
  if (!showing()) return true;
  const std::string digits = showing()->answer();
  for (char d : digits)
    if (!type(d)) return true;
  ++report_.grownUpAnswers;
  grownUpChoosing_ = 3;
  return true;
}

bool Monkey::followHint() {
  ObjectRef holder;
  world::visitAll([&](GameObject& o) {
    if (!holder.get() && o.activeInHierarchy())
      if (game::HintHand* h = o.get<game::HintHand>(); h && h->enabled()) holder = ObjectRef(&o);
  });
  // The hand, while its object lives (a frame may change the scene and take it away).
  auto hand = [&]() -> game::HintHand* { return holder.get() ? holder.get()->get<game::HintHand>() : nullptr; };
  if (!hand()) return false;
  // Hands off the screen until the hand comes (it waits for a quiet spell).
  const int wait = static_cast<int>((hand()->idleSeconds + 1.0f) / kFrame);
  for (int i = 0; i < wait && !done() && hand() && hand()->shownStep() < 0; ++i) frame();
  game::HintHand* hint = hand();
  if (done() || !hint || hint->shownStep() < 0) return false;
  const Camera& cam = world::viewCamera();
  const float w = world::screenWidth(), h = world::screenHeight();
  std::vector<Vec2> points;
  for (const Vec2& v : hint->path()) points.push_back(cam.viewToScreen(v, w, h));
  if (points.empty()) return false;
  ++report_.hintsFollowed;
  if (points.size() == 1) {
    tapAt(points.front());
    return true;
  }
  // The drag runs through every point of the gesture (a sweep over the seams still open).
  runner_.host().pointerDown(points.front());
  frame();
  for (std::size_t k = 1; k < points.size() && !done(); ++k) {
    const Vec2 a = points[k - 1], b = points[k];
    constexpr int kLegFrames = 20;
    for (int i = 1; i <= kLegFrames && !done(); ++i) {
      const float t = static_cast<float>(i) / kLegFrames;
      runner_.host().pointerMove({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
      frame();
    }
  }
  runner_.host().pointerUp();
  frame();
  return true;
}

void Monkey::launch() {
  ++report_.launches;
  const auto parsed = scenario::parseScenario("scene 0\n");
  if (const auto failure = runner_.run(parsed.scenario)) {
    report_.failure = "the game did not start: " + failure->message;
    return;
  }
  scene_.clear();
  frame();
}

void Monkey::frame() {
  runner_.host().frame();
  report_.playedSeconds += kFrame;
  sinceWayOn_ += kFrame;
  const long frameNo = static_cast<long>(report_.playedSeconds / kFrame + 0.5);

  const std::string& now = world::sceneName();
  if (now != scene_) {
    scene_ = now;
    ++report_.scenes[scene_].visits;
    framesInScene_ = 0;
    sinceWayOn_ = 0;
    popUps_ = openPopUps();
  }
  ++framesInScene_;
  report_.scenes[scene_].seconds += kFrame;

  if (framesInScene_ == kObjectCountFrame) {
    SceneTime& t = report_.scenes[scene_];
    const int n = liveObjects();
    t.maxObjects = std::max(t.maxObjects, n);
    if (t.firstObjects < 0) t.firstObjects = n;
    else if (n > t.firstObjects + options_.objectGrowth)
      report_.failure = "objects grow: " + scene_ + " was entered with " + std::to_string(n) +
                        " live objects, " + std::to_string(t.firstObjects) + " on its first visit";
  }
  if (frameNo % kPopUpCheckFrames == 0) {
    const int open = openPopUps();
    if (open > popUps_) sinceWayOn_ = 0;
    popUps_ = open;
  }
  if (frameNo % kMemoryCheckFrames == 0) {
    const std::size_t bytes = residentBytes();
    report_.peakBytes = std::max(report_.peakBytes, bytes);
    if (report_.playedSeconds <= options_.playSeconds / 4) report_.firstQuarterPeakBytes = report_.peakBytes;
    else if (static_cast<double>(bytes) > static_cast<double>(report_.firstQuarterPeakBytes) + options_.memoryGrowthBytes)
      report_.failure = "memory grows: " + fmt("%.1f", static_cast<double>(bytes) / 1048576.0) + " MB after " +
                        fmt("%.1f", report_.playedSeconds / 60.0) + " min, " +
                        fmt("%.1f", static_cast<double>(report_.firstQuarterPeakBytes) / 1048576.0) +
                        " MB at most in the first quarter";
  }
  if (sinceWayOn_ > options_.stuckSeconds && report_.failure.empty()) {
    int targets = 0;
    std::string names;
    world::visitAll([&](GameObject& o) {
      if (!takesTouch(o)) return;
      if (++targets <= 12) names += (names.empty() ? "" : ", ") + scenario::describe(o);
    });
    report_.failure = "stuck: no way on from " + scene_ + " in " + fmt("%.0f", sinceWayOn_) + " s of play (" +
                      std::to_string(openPopUps()) + " pop-ups open, " + std::to_string(targets) +
                      " things that take a touch: " + names + (targets > 12 ? ", ..." : "") + ")";
  }
  if (options_.progress && report_.playedSeconds >= nextProgress_) {
    nextProgress_ += 60;
    options_.progress("monkey: " + fmt("%.0f", report_.playedSeconds / 60.0) + " min, in " + scene_);
  }
  const bool resting = std::find(options_.restScenes.begin(), options_.restScenes.end(), scene_) != options_.restScenes.end();
  if (report_.failure.empty() && (runner_.app().quitRequested() || (resting && framesInScene_ * kFrame > options_.restSeconds)))
    launch();
}

int Monkey::liveObjects() const {
  int n = 0;
  world::visitAll([&](GameObject&) { ++n; });
  return n;
}

int Monkey::openPopUps() const {
  int n = 0;
  world::visitAll([&](GameObject& o) {
    if (isPopUpName(o.name()) && o.activeInHierarchy()) ++n;
  });
  return n;
}

Vec2 Monkey::pickPoint(bool preferTargets) {
  const float w = world::screenWidth(), h = world::screenHeight();
  std::uniform_real_distribution<float> ux(0, w), uy(0, h);
  if (preferTargets) {
    std::vector<Vec2> targets;
    world::visitAll([&](GameObject& o) {
      if (!takesTouch(o)) return;
      const Vec2 p = world::screenPointOf(o);
      if (p.x >= 0 && p.x <= w && p.y >= 0 && p.y <= h) targets.push_back(p);
    });
    if (!targets.empty()) {
      // A child's finger lands near the thing, not on its exact centre.
      std::normal_distribution<float> jitter(0, 12);
      Vec2 p = targets[std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(rng_)];
      p.x = std::clamp(p.x + jitter(rng_), 0.0f, w);
      p.y = std::clamp(p.y + jitter(rng_), 0.0f, h);
      return p;
    }
  }
  return {ux(rng_), uy(rng_)};
}

void Monkey::tapAt(Vec2 p) {
  runner_.host().pointerDown(p);
  frame();
  runner_.host().pointerUp();
  frame();
}

void Monkey::dragFrom(Vec2 from, Vec2 to, int frames) {
  runner_.host().pointerDown(from);
  frame();
  for (int i = 1; i <= frames && !done(); ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    runner_.host().pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    frame();
  }
  runner_.host().pointerUp();
  frame();
}

void Monkey::holdAt(Vec2 p, int frames) {
  runner_.host().pointerDown(p);
  for (int i = 0; i < frames && !done(); ++i) frame();
  runner_.host().pointerUp();
  frame();
}

void Monkey::backKey() {
  runner_.host().key(Key::Back, true);
  frame();
  runner_.host().key(Key::Back, false);
  frame();
}

void Monkey::idle(int frames) {
  for (int i = 0; i < frames && !done(); ++i) frame();
}

void Monkey::act() {
  ++report_.actions;
  auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); };
  if (grownUp()) return;
  if (anyUnseen()) {
    if (framesInScene_ * kFrame > options_.boredSeconds && between(0, 999) < options_.boredBackPerMille) {
      backKey();
      return;
    }
    if (between(0, 999) < options_.followHintPerMille && followHint()) return;
  }
  // Out of a thousand actions: taps, drags, holds and double taps, now and then a pause, and the
  // back key rarely (it leaves a building scene at once, as a phone's back key does).
  const int roll = between(0, 999);
  if (roll < 360) {
    tapAt(pickPoint(true));
  } else if (roll < 420) {
    tapAt(pickPoint(false));
  } else if (roll < 720) {
    // Mostly from a thing to another thing (a part onto its place), sometimes anywhere.
    const Vec2 from = pickPoint(true);
    Vec2 to = pickPoint(between(0, 9) != 0);
    for (int tries = 0; tries < 3 && std::abs(to.x - from.x) + std::abs(to.y - from.y) < 40; ++tries) to = pickPoint(true);
    dragFrom(from, to, between(8, 60));
  } else if (roll < 800) {
    holdAt(pickPoint(true), between(20, 100));
  } else if (roll < 870) {
    const Vec2 p = pickPoint(true);
    tapAt(p);
    idle(between(0, 6));
    tapAt(p);
  } else if (roll < 871) {
    backKey();
  } else {
    idle(between(10, 240));
  }
}

}  // namespace ll::monkey
