/*
 * Plays a parsed scenario against the game and returns the first command that fails. run checks
 * the names that can be checked up front, starts a clean run and passes the commands to execute
 * one by one. Throughout, an empty string means success and other text is the failure message.
 * Commands act through host_, which plays frames and pointer input, and through the services that
 * startRun installs. Two marks remember how far the log and the sounds have been matched, so
 * successive expectations must be met in order. Restart goes through startRun again but keeps the
 * settings, the online state and the choice of advert cards.
 */
#include "app/scenario/scenario_runner.h"
#include "platform/physics/box2d_world.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "app/scenario/object_path.h"
#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/parental_gate.h"
#include "game/state/language.h"
#include "platform/audio/audio_device.h"
#include "platform/log/log.h"
#include "platform/loop/run_state.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/game_object.h"
#include "platform/scene/text_table.h"
#include "platform/services/services.h"

namespace ll::scenario {

namespace {

// Six significant digits hide float noise in messages: 0.30000001 prints as 0.3. The longest such
// text fits easily in the buffer.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

// Escapes the quote and the backslash, the two escapes the scenario parser knows, so a text from a
// message can be copied into an expect line.
std::string quote(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The tolerance itself still counts as near. A NaN on either side compares false and so fails the
// expectation.
bool near(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// Difference of two angles in degrees, the shorter way round.
double angleGap(double a, double b) {
  // 359 and 1 differ by 358, which becomes 2. 350 and -10 differ by 360, which fmod turns into 0.
  const double d = std::fmod(std::abs(a - b), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

// Maps the scenario's word for an advertising call to the one the recorder counts. The return
// after the switch is reached by no named kind.
RecordingAdService::Call callOf(AdKind k) {
  switch (k) {
    case AdKind::Init: return RecordingAdService::Call::Initialise;
    case AdKind::Banner: return RecordingAdService::Call::ShowBanner;
    case AdKind::Hide: return RecordingAdService::Call::HideBanner;
    case AdKind::Interstitial: return RecordingAdService::Call::RequestInterstitial;
  }
  return RecordingAdService::Call::Initialise;
}

const char* adWord(AdKind k) {
  switch (k) {
    case AdKind::Init: return "init";
    case AdKind::Banner: return "banner";
    case AdKind::Hide: return "hide";
    case AdKind::Interstitial: return "interstitial";
  }
  return "?";
}

// Why an object is not active in the hierarchy: its own flag, or the nearest inactive parent.
std::string inactiveReason(const GameObject& o) {
  // The object's own flag is reported first, since an active parent would not help while it is
  // off. The loop then climbs upward, so the nearest inactive parent is named.
  if (!o.activeSelf()) return "its own active flag is off";
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (!p->activeSelf()) return "its parent " + describe(*p) + " is inactive";
  return "it is inactive";
}

// Fetches a component or explains its absence. out may be used only when the returned text is
// empty; otherwise it is null.
template <class T>
std::string component(const GameObject& o, const char* typeName, T*& out) {
  out = o.get<T>();
  return out ? "" : describe(o) + " has no " + typeName;
}

// Every call goes to the record and to the house adverts.
class BothAdServices final : public AdService {
 public:
  // Holds references, not ownership: both services must outlive this object. That is why both_ is
  // reset before house_ wherever the two are torn down.
  BothAdServices(AdService& a, AdService& b) : a_(a), b_(b) {}
  void initialise() override { a_.initialise(), b_.initialise(); }
  void showBanner() override { a_.showBanner(), b_.showBanner(); }
  void hideBanner() override { a_.hideBanner(), b_.hideBanner(); }
  void requestInterstitial() override { a_.requestInterstitial(), b_.requestInterstitial(); }

 private:
  AdService& a_;
  AdService& b_;
};

}  // namespace

// Accepts exactly two whole numbers around the first 'x'. When it returns false, w and h may
// already have been overwritten, so the caller must not use them.
bool parseScreenSize(std::string_view text, int& w, int& h, std::string& error) {
  const std::size_t x = text.find('x');
  auto side = [](std::string_view part, int& out) {
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // The number must fill its whole part: in "2340x1080x2" the second part stops at the next 'x'
    // and is refused. A minus sign parses but then fails the range check.
    return ec == std::errc() && end == part.data() + part.size() && !part.empty();
  };
  if (x == std::string_view::npos || !side(text.substr(0, x), w) || !side(text.substr(x + 1), h)) {
    error = "expected WIDTHxHEIGHT in pixels, such as 2340x1080";
    return false;
  }
  if (w < kMinScreenSide || h < kMinScreenSide || w > kMaxScreenSide || h > kMaxScreenSide) {
    error = "each side must be " + std::to_string(kMinScreenSide) + " to " + std::to_string(kMaxScreenSide) +
            " pixels, got " + std::to_string(w) + "x" + std::to_string(h);
    return false;
  }
  return true;
}

std::string formatFailure(const std::string& file, const Failure& f) {
  // The line and the message echo the file's words: shown escaped and cut, so nothing in a
  // scenario reaches the terminal as a control sequence.
  return file + ":" + std::to_string(f.line) + ": " + log::printable(f.source, 200) + ": " + log::printable(f.message, 1000);
}

// Uses the caller's settings store if there is one, otherwise the runner's own in-memory store.
ScenarioRunner::ScenarioRunner(RunnerOptions options)
    : options_(std::move(options)), settings_(options_.settings ? options_.settings : &ownSettings_) {}

ScenarioRunner::~ScenarioRunner() {
  // Wrapper first, then the adverts it refers to.
  both_.reset();
  house_.reset();
  host_.restart();
  host_.useScenes({});
  // services() holds pointers to members of this runner, so it is emptied before they are
  // destroyed.
  services() = Services{};
}

// Puts the game back to its state at program start, for run and for the restart command. The
// settings store is left alone, so what the game saved survives a restart.
void ScenarioRunner::startRun() {
  both_.reset();
  house_.reset();
  host_.restart();
  host_.setScreenSize(options_.screenWidth, options_.screenHeight);
  host_.useScenes(options_.scenes);
  log::clear();
  resetRunState();
  installPhysics();
  // A new recorder, so "expect ads" counts from the start of this run.
  ads_ = std::make_unique<RecordingAdService>(*settings_);
  app_.reset();
  defaultAudioDevice().reset();
  setAudioDevice(nullptr);
  services() = Services{settings_, ads_.get(), &app_, &net_};
  game::showStartLanguage();  // the stored choice is readable now
  // Must come after services() is filled and ads_ exists, because it reads ads_ and replaces
  // services().ads.
  useAdvertCards(cards_);
  pointer_ = {};
  // Both marks are positions in the log and the sound events, which were just cleared.
  logMark_ = 0;
  soundMark_ = 0;
}

// Can also be called in the middle of a run. The recorder ads_ stays the same object throughout,
// so its counts go on when cards are switched.
void ScenarioRunner::useAdvertCards(bool on) {
  cards_ = on;
  both_.reset();
  house_.reset();
  // Back to the plain recorder at once, since the wrapper that services() may have pointed to is
  // gone.
  services().ads = ads_.get();
  if (!on) return;
  house_ = std::make_unique<HouseAds>(*settings_);
  // If the game initialised advertising before the cards were switched on, the new object missed
  // that call. It is repeated on house_ alone, so the recorder does not count it twice.
  if (ads_->initialised()) house_->initialise();
  both_ = std::make_unique<BothAdServices>(*ads_, *house_);
  services().ads = both_.get();
}

std::optional<Failure> ScenarioRunner::run(const Scenario& scenario) {
  // Mistakes that can be seen without playing fail before anything runs.
  for (const Command& c : scenario.commands)
    if (std::string e = checkBeforeRun(c); !e.empty()) return Failure{c.line, c.source, std::move(e)};

  // Only the runner's own store is emptied; a store given by the caller keeps its contents from
  // earlier runs.
  if (settings_ == &ownSettings_) ownSettings_ = MemorySettings{};
  // Set here and not in startRun, so a restart keeps what "online" and "advert cards" last chose.
  net_.set(true);
  cards_ = false;
  startRun();
  for (const Command& c : scenario.commands)
    if (std::string e = execute(c); !e.empty()) return Failure{c.line, c.source, std::move(e)};
  return std::nullopt;
}

std::string ScenarioRunner::checkBeforeRun(const Command& c) const {
  if (c.kind == CommandKind::ExpectValue && !runValues().contains(c.path)) {
    // Name the values of the same class, or all of them when the class is unknown too.
    const std::string cls = c.path.substr(0, c.path.find('.') + 1);
    // cls ends with the dot: for "Score.best" it is "Score.", so values of a class called
    // "Scoreboard" are not listed.
    std::string known;
    for (auto& [name, read] : runValues())
      if (name.starts_with(cls)) known += (known.empty() ? "" : ", ") + name;
    if (known.empty())
      for (auto& [name, read] : runValues()) known += (known.empty() ? "" : ", ") + name;
    return "no run value is called " + c.path + (known.empty() ? "" : " (there are: " + known + ")");
  }
  // Writers are a separate table from the readers above, so a value that can be expected is not
  // necessarily one that can be set.
  if (c.kind == CommandKind::SetValue && !runValueWriters().contains(c.path)) {
    std::string known;
    for (auto& [name, write] : runValueWriters()) known += (known.empty() ? "" : ", ") + name;
    return "no run value is called " + c.path + (known.empty() ? "" : " (there are: " + known + ")");
  }
  if ((c.kind == CommandKind::ExpectSound || c.kind == CommandKind::ExpectNoSound) && !soundBank().find(c.path)) {
    std::string known;
    for (const std::string& name : soundBank().names()) known += (known.empty() ? "" : ", ") + name;
    return "no sound is called " + c.path + (known.empty() ? " (the sound bank is empty)" : " (there are: " + known + ")");
  }
  // Without a directory, screenshot commands do nothing, so a missing drawing function matters
  // only when a directory is given.
  if (c.kind == CommandKind::Screenshot && !options_.screenshotDir.empty() && !options_.screenshot)
    return "screenshots were asked for but there is nothing to draw them with";
  return "";
}

// Requests the scene, plays one frame and then compares the current scene's name, so the frame
// must be enough for the change to take effect.
std::string ScenarioRunner::openScene(const std::string& name) {
  world::loadScene(name);
  // Remembers where the frame's messages begin, so an older error is not blamed for this failure.
  const std::size_t before = log::engineMessages().size();
  host_.frame();
  if (world::sceneName() == name) return "";
  const auto& messages = log::engineMessages();
  // Searched from the end, so the latest error of that frame is quoted.
  for (std::size_t i = messages.size(); i > before; --i)
    if (messages[i - 1].starts_with("error:")) return "scene \"" + name + "\" did not open: " + messages[i - 1];
  return "scene \"" + name + "\" did not open; the scene is \"" + world::sceneName() + "\"";
}

// Looks for a line equal to the whole text, behind the last match. logMark_ counts lines since the
// log was cleared, including those the log has since dropped, so it stays right when old lines
// fall out.
std::string ScenarioRunner::expectLog(const Command& c) {
  const auto& lines = log::captured();
  const std::size_t dropped = log::capturedDropped();
  // With 100 lines dropped and the mark at 130, the search starts at index 30. If the marked place
  // itself was dropped, it starts at the oldest line kept.
  const std::size_t from = logMark_ > dropped ? logMark_ - dropped : 0;
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i] == c.text) {
      // One past the match, so a single written line cannot satisfy two expectations. In the
      // example above a match at index 34 sets the mark to 135.
      logMark_ = dropped + i + 1;
      return "";
    }
  std::string seen;
  // At most the last five unmatched lines are shown. The inner min keeps the unsigned subtraction
  // from wrapping when from lies past the end.
  const std::size_t shown = std::min<std::size_t>(lines.size() - std::min(from, lines.size()), 5);
  for (std::size_t i = lines.size() - shown; i < lines.size(); ++i) seen += (seen.empty() ? "" : ", ") + quote(lines[i]);
  return "no such log line since the last matched one; " +
         (seen.empty() ? std::string("nothing was written since") : "the last lines since: " + seen);
}

// Checks the lines written from the last match until now and leaves the mark where it is, so a
// later "expect log" searches the same lines.
std::string ScenarioRunner::expectNoLog(const Command& c) const {
  const auto& lines = log::captured();
  const std::size_t dropped = log::capturedDropped();
  const std::size_t from = logMark_ > dropped ? logMark_ - dropped : 0;
  for (std::size_t i = from; i < lines.size(); ++i)
    if (lines[i] == c.text)
      return logMark_ == 0 ? "the line was written since the run began" : "the line was written after the last matched one";
  return "";
}

// Works like expectLog, on the device's events: other actions than Play are skipped, and a match
// moves soundMark_ past it. Two plays of a sound are therefore needed to satisfy two expectations.
std::string ScenarioRunner::expectSound(const Command& c) {
  const auto& events = defaultAudioDevice().events();
  if (soundMark_ > events.size()) soundMark_ = 0;  // the device was reset since
  for (std::size_t i = soundMark_; i < events.size(); ++i) {
    const RecordingAudioDevice::Event& e = events[i];
    if (e.action == RecordingAudioDevice::Action::Play && soundBank().nameOf(e.clip) == c.path) {
      soundMark_ = i + 1;
      return "";
    }
  }
  const std::vector<std::string> played = defaultAudioDevice().playedNames(soundMark_);
  std::string seen;
  // Starts at most eight names before the end; the min keeps the unsigned start index from
  // wrapping on a short list.
  for (std::size_t i = played.size() - std::min<std::size_t>(played.size(), 8); i < played.size(); ++i)
    seen += (seen.empty() ? "" : ", ") + played[i];
  return "the sound was not played since the last matched one; " +
         (seen.empty() ? std::string("no sound was played since") : "the last sounds since: " + seen);
}

std::string ScenarioRunner::expectNoSound(const Command& c) const {
  const auto& events = defaultAudioDevice().events();
  // The same correction for a reset device as in expectSound, but on a local copy, because this
  // check changes nothing.
  const std::size_t from = soundMark_ > events.size() ? 0 : soundMark_;
  for (std::size_t i = from; i < events.size(); ++i)
    if (events[i].action == RecordingAudioDevice::Action::Play && soundBank().nameOf(events[i].clip) == c.path)
      return soundMark_ == 0 ? "the sound was played since the run began" : "the sound was played after the last matched one";
  return "";
}

// Reads the shown question, turns its words back into digits and taps the matching keys one after
// another.
std::string ScenarioRunner::answerGate(GameObject& gateObject, bool wrong) {
  const game::ParentalGate* gate = gateObject.get<game::ParentalGate>();
  if (!gate) return "the object carries no ParentalGate";
  if (!gate->showing()) return "the gate is not showing";
  // Read as a grown-up reads it: the shown words, each one the chosen language's word for a digit.
  const Text* question = gate->question.get();
  if (!question) return "the gate shows no question";
  std::string digits;
  // Splitting at whitespace means a digit's word must itself contain no blank to be recognised.
  std::istringstream words(question->text);
  for (std::string word; words >> word;) {
    int digit = -1;
    // Compares the word with the current language's text for 0 to 9 and stops at the first that
    // equals it.
    for (int d = 0; d <= 9 && digit < 0; ++d)
      if (texts().get(game::ParentalGate::digitKey(d)) == word) digit = d;
    if (digit < 0) return "the question " + quote(question->text) + " holds " + quote(word) + ", no number word of \"" + texts().language() + "\"";
    digits += static_cast<char>('0' + digit);
  }
  if (digits.empty()) return "the question is empty";
  // Changing the first digit is enough to make the answer wrong while keeping its length: 472
  // becomes 572, and 938 becomes 038.
  if (wrong && !digits.empty()) digits[0] = digits[0] == '9' ? '0' : static_cast<char>(digits[0] + 1);
  for (char d : digits) {
    // Searched for again before each tap, because the previous tap has let the game run.
    GameObject* key = gateObject.find(std::string("Key") + d);
    if (!key) return std::string("the gate has no key \"Key") + d + "\"";
    pointer_ = world::screenPointOf(*key);
    host_.tapAt(pointer_);
  }
  return "";
}

// Runs one command to its end, including the frames it takes. Commands with a PATH resolve it
// here, against the scene as it is at that moment.
std::string ScenarioRunner::execute(const Command& c) {
  // The one object a command's PATH must name.
  GameObject* obj = nullptr;
  // Also sets obj, to null when the lookup fails, so each user must return on a non-empty error
  // before touching obj.
  auto lookup = [&](const std::string& path) -> std::string {
    Lookup l = findOne(path);
    obj = l.object;
    return l.error;
  };

  switch (c.kind) {
    case CommandKind::Scene:
      return openScene(c.path);
    case CommandKind::Load:
      // No frame is played here; the scenario must follow with commands that let time pass.
      game::LoadingScene::LoadScene(c.count);
      return "";
    case CommandKind::Frames:
      host_.frames(c.count);
      return "";
    case CommandKind::Seconds:
      host_.seconds(c.x);
      return "";
    case CommandKind::Tap:
      if (auto e = lookup(c.path); !e.empty()) return e;
      pointer_ = world::screenPointOf(*obj);
      host_.tapAt(pointer_);
      return "";
    case CommandKind::Answer:
      if (auto e = lookup(c.path); !e.empty()) return e;
      return answerGate(*obj, c.flag);
    case CommandKind::Locale: {
      std::vector<std::string> names;
      std::istringstream in(c.text);
      for (std::string n; in >> n;) names.push_back(n);
      // The languages must be set before the start language is chosen from them.
      game::setDeviceLanguages(std::move(names));
      game::showStartLanguage();
      return "";
    }
    case CommandKind::Press:
      if (auto e = lookup(c.path); !e.empty()) return e;
      pointer_ = world::screenPointOf(*obj);
      host_.pointerDown(pointer_);
      // One frame lets the game see the press before the next command moves or releases the
      // pointer.
      host_.frame();
      return "";
    case CommandKind::MoveTo: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      // The target is read once, before the first frame, so an object that moves meanwhile is not
      // followed.
      const Vec2 from = pointer_, to = world::screenPointOf(*obj);
      for (int i = 1; i <= c.count; ++i) {
        // With a count of 4, t is 0.25, 0.5, 0.75 and 1, so the last step lands on the target.
        const float t = static_cast<float>(i) / static_cast<float>(c.count);
        pointer_ = {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
        host_.pointerMove(pointer_);
        host_.frame();
      }
      return "";
    }
    case CommandKind::Release:
      host_.pointerUp();
      host_.frame();
      return "";
    case CommandKind::Drag: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      // Taken before the second lookup, which overwrites obj.
      const Vec2 from = world::screenPointOf(*obj);
      if (auto e = lookup(c.to); !e.empty()) return "TO: " + e;
      pointer_ = world::screenPointOf(*obj);
      host_.drag(from, pointer_, c.count);
      return "";
    }
    case CommandKind::Swipe: {
      // A quick flick of four view units (a third of the way across) in a third of a second.
      if (auto e = lookup(c.path); !e.empty()) return e;
      const Vec2 from = world::screenPointOf(*obj);
      // The view is ten units high, so on a screen 1080 pixels high four units are 432 pixels.
      const float units = 4.0f * world::screenHeight() / 10.0f;
      pointer_ = {from.x + (c.flag ? units : -units), from.y};
      host_.drag(from, pointer_, 20);
      return "";
    }
    case CommandKind::KeyBack:
      host_.backKey();
      return "";
    case CommandKind::HoldBack:
      host_.holdBack(c.count);
      return "";
    case CommandKind::Online:
      net_.set(c.flag);
      return "";
    case CommandKind::AdvertCards:
      useAdvertCards(c.flag);
      return "";
    case CommandKind::AdvertClose: {
      // house_ is null while advert cards are off, so this covers both cases.
      if (!house_ || !house_->cardShown()) return "no advert card is showing";
      const HouseAds::Rect r = HouseAds::closeRect(kScreenWidth, kScreenHeight);
      // The middle of the close button's rectangle.
      pointer_ = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
      host_.tapAt(pointer_);
      return "";
    }
    case CommandKind::ExpectAdvert: {
      // With cards off nothing is shown, so "expect advert gone" passes then too.
      const bool shown = house_ && house_->cardShown();
      if (shown == c.flag) return "";
      return shown ? "an advert card is showing" : (house_ ? "no advert card is showing" : "no advert card is showing (advert cards are off)");
    }
    case CommandKind::Setting:
      settings_->setInt(c.path, c.intValue);
      return "";
    case CommandKind::SetValue:
      // at() finds its entry because checkBeforeRun refused unknown names. The writer returns
      // false when the text does not suit the value.
      return runValueWriters().at(c.path)(c.text) ? "" : "\"" + c.text + "\" does not fit " + c.path;
    case CommandKind::Restart: {
      startRun();
      // Scene 0 is where a run begins after a restart, and openScene plays its first frame.
      const auto name = game::sceneNameForNumber(0);
      return openScene(*name);
    }
    case CommandKind::Screenshot: {
      // Passing without a directory lets the same scenario run where no pictures are wanted.
      if (options_.screenshotDir.empty()) return "";
      const std::string e = options_.screenshot(options_.screenshotDir / (c.path + ".png"));
      return e.empty() ? "" : "no screenshot: " + e;
    }

    case CommandKind::ExpectActive:
      if (auto e = lookup(c.path); !e.empty()) return e;
      return obj->activeInHierarchy() ? "" : describe(*obj) + " is inactive: " + inactiveReason(*obj);
    case CommandKind::ExpectInactive:
      // The object must exist to count as inactive; an absent one fails here and belongs to
      // "expect missing".
      if (auto e = lookup(c.path); !e.empty()) return e;
      return obj->activeInHierarchy() ? describe(*obj) + " is active" : "";
    case CommandKind::ExpectMissing: {
      // Uses findObjects because findOne treats no match as an error, while here that is the
      // success.
      const auto found = findObjects(c.path);
      if (found.empty()) return "";
      std::string list;
      for (const GameObject* o : found) list += (list.empty() ? "" : "; ") + describe(*o);
      return "found " + std::to_string(found.size()) + (found.size() == 1 ? " object: " : " objects: ") + list;
    }
    case CommandKind::ExpectScene:
      return world::sceneName() == c.path ? "" : "the scene is " + quote(world::sceneName());
    case CommandKind::ExpectLog:
      return expectLog(c);
    case CommandKind::ExpectNoLog:
      return expectNoLog(c);
    case CommandKind::ExpectSetting:
      // A key that was never stored is told apart from one stored as 0.
      if (!settings_->hasKey(c.path)) return c.path + " is not set";
      if (settings_->getInt(c.path) != c.intValue) return c.path + " is " + std::to_string(settings_->getInt(c.path));
      return "";
    case CommandKind::ExpectNoSetting:
      return settings_->hasKey(c.path) ? c.path + " is set to " + std::to_string(settings_->getInt(c.path)) : "";
    case CommandKind::ExpectText: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      Text* t = nullptr;
      if (auto e = component(*obj, "Text", t); !e.empty()) return e;
      return t->text == c.text ? "" : "the text is " + quote(t->text);
    }
    case CommandKind::ExpectFill: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      Image* img = nullptr;
      if (auto e = component(*obj, "Image", img); !e.empty()) return e;
      return near(img->fillAmount(), c.x, kValueTolerance) ? "" : "the fill amount is " + num(img->fillAmount());
    }
    case CommandKind::ExpectPosition: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      // World position; only x and y are compared, z is ignored.
      const Vec3 p = obj->position();
      if (near(p.x, c.x, kTransformTolerance) && near(p.y, c.y, kTransformTolerance)) return "";
      return "the world position is " + num(p.x) + " " + num(p.y);
    }
    case CommandKind::ExpectRotation: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      const double z = obj->rotation().z;
      // Compared around the circle, so an expected -90 matches a rotation of 270.
      return angleGap(z, c.x) <= kTransformTolerance ? "" : "the world rotation is " + num(z);
    }
    case CommandKind::ExpectScale: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      // The local scale, so a parent's scale does not count, unlike the world values used for
      // position and rotation.
      const Vec3 s = obj->localScale();
      if (near(s.x, c.x, kTransformTolerance) && near(s.y, c.y, kTransformTolerance)) return "";
      return "the local scale is " + num(s.x) + " " + num(s.y);
    }
    case CommandKind::ExpectInteractable: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      Button* b = nullptr;
      if (auto e = component(*obj, "Button", b); !e.empty()) return e;
      if (b->interactable == c.flag) return "";
      return b->interactable ? "the button is interactable" : "the button is not interactable";
    }
    case CommandKind::ExpectOrder: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      Sprite* sp = nullptr;
      if (auto e = component(*obj, "Sprite", sp); !e.empty()) return e;
      return sp->sortingOrder == c.intValue ? "" : "the sorting order is " + std::to_string(sp->sortingOrder);
    }
    case CommandKind::ExpectAlpha: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      float a = 0;
      // With both components on one object, the Sprite's alpha is the one compared.
      if (const Sprite* sp = obj->get<Sprite>()) a = sp->color.a;
      else if (const Image* img = obj->get<Image>()) a = img->color.a;
      else return describe(*obj) + " has no Sprite or Image";
      return near(a, c.x, kValueTolerance) ? "" : "the alpha is " + num(a);
    }
    case CommandKind::ExpectEnabled: {
      if (auto e = lookup(c.path); !e.empty()) return e;
      const Component* found = nullptr;
      std::string has;
      for (const auto& comp : obj->components()) {
        // Skipped so that a component already destroyed neither satisfies the check nor appears in
        // the list of what the object has.
        if (comp->destroyed()) continue;
        // The first component of that type decides if there are several.
        if (!found && comp->typeName() == c.text) found = comp.get();
        has += (has.empty() ? "" : ", ") + std::string(comp->typeName());
      }
      if (!found) return describe(*obj) + " has no " + c.text + (has.empty() ? " (it has no components)" : "; it has: " + has);
      if (found->enabled() == c.flag) return "";
      return c.text + (found->enabled() ? " is enabled" : " is not enabled");
    }
    case CommandKind::ExpectAds: {
      // Asks the recorder, which gets the game's calls whether cards are on or off. The count must
      // match exactly.
      const int n = ads_->count(callOf(c.ad));
      if (n == c.count) return "";
      return "the advertising service got " + std::to_string(n) + " " + adWord(c.ad) + (n == 1 ? " call" : " calls");
    }
    case CommandKind::ExpectValue: {
      const auto it = runValues().find(c.path);
      // The iterator needs no test, because checkBeforeRun already refused names without a reader.
      const std::string actual = it->second();
      const auto want = parseNumber(c.text), have = parseNumber(actual);
      // Numbers compare with tolerance, so "1" matches "1.0". If either side is no number, such as
      // "true", the texts must be identical.
      const bool same = want && have ? near(*want, *have, kValueTolerance) : actual == c.text;
      return same ? "" : c.path + " is " + actual;
    }
    case CommandKind::ExpectSound:
      return expectSound(c);
    case CommandKind::ExpectNoSound:
      return expectNoSound(c);
    case CommandKind::ExpectTimescale: {
      const double s = world::time().timeScale();
      return near(s, c.x, kValueTolerance) ? "" : "the time scale is " + num(s);
    }
  }
  // Not reached for a named kind, since each case above returns.
  return "";
}

}  // namespace ll::scenario
