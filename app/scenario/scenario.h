#pragma once
// A scenario: the commands of a scenario file (one a line) and the parser that reads the whole
// file before anything runs, so a bad line is reported with its number before the game starts.
// docs/scenarios.md describes the format.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ll::scenario {

enum class CommandKind {
  Scene,      // scene N
  Load,       // load N
  Frames,     // frames N
  Seconds,    // seconds S
  Tap,        // tap PATH
  Press,      // press PATH
  MoveTo,     // moveto PATH [N]
  Release,    // release
  Drag,       // drag PATH TO [N]
  Swipe,      // swipe PATH left|right
  KeyBack,    // key back
  HoldBack,   // hold back N
  Online,     // online true|false
  Setting,    // setting KEY V
  SetValue,   // set CLASS.FIELD V
  Restart,    // restart
  Answer,     // answer PATH [wrong]
  Locale,     // locale NAME...
  AdvertCards,  // advert cards true|false
  AdvertClose,  // advert close
  ExpectActive,
  ExpectInactive,
  ExpectMissing,
  ExpectScene,
  ExpectLog,
  ExpectNoLog,
  ExpectSetting,
  ExpectNoSetting,
  ExpectText,
  ExpectFill,
  ExpectPosition,
  ExpectRotation,
  ExpectScale,
  ExpectInteractable,
  ExpectOrder,    // expect order PATH N
  ExpectAlpha,    // expect alpha PATH A
  ExpectEnabled,  // expect enabled PATH TYPE true|false
  ExpectAds,
  ExpectValue,
  ExpectTimescale,
  ExpectSound,    // expect sound NAME
  ExpectNoSound,  // expect nosound NAME
  ExpectAdvert,   // expect advert shown|gone
  Screenshot,
};

// The advertising calls `expect ads` counts.
enum class AdKind { Init, Banner, Hide, Interstitial };

// The longest wait one command may ask for, in frames (an hour of 1/60 s frames): a typo such as
// `frames 6000000` fails to parse instead of hanging the run.
inline constexpr int kMaxFrames = 60 * 60 * 60;
// A scenario file is at most this large, and each line at most this long.
inline constexpr std::size_t kMaxScenarioBytes = 4u * 1024 * 1024;
inline constexpr std::size_t kMaxScenarioLineBytes = 4096;
// Frames a `drag` takes to move when the scenario does not say.
inline constexpr int kDefaultDragFrames = 30;

// One parsed line. Which fields are used depends on the kind (see the comments).
struct Command {
  int line = 0;         // 1-based line number in the file
  std::string source;   // the line as written, without surrounding blanks and comment
  CommandKind kind = CommandKind::Frames;
  std::string path;     // PATH; KEY (setting); NAME (scene, screenshot, sound); CLASS.FIELD (value)
  std::string to;       // drag: the PATH dragged to
  std::string text;     // quoted TEXT (text, log); the expected value as written (value); TYPE (enabled);
                        // the locale names, one space apart (locale)
  int count = 0;        // N: scene number, load target, frames, moveto/drag frames, hold, ads
  int intValue = 0;     // setting value; sorting order
  double x = 0, y = 0;  // seconds, fill, position, rotation, scale, alpha, timescale
  bool flag = false;    // online, interactable, enabled, advert cards, advert shown
  AdKind ad = AdKind::Init;
};

struct ParseError {
  int line = 0;
  std::string source;
  std::string message;
};

struct Scenario {
  std::vector<Command> commands;
};

struct ParseResult {
  Scenario scenario;
  std::optional<ParseError> error;  // the first line that does not parse; nothing runs then
};

ParseResult parseScenario(std::string_view text);

// A well-formed PATH: `tag:NAME`, or names joined by '/' where a part after the first may be
// "#N". Returns what is wrong, empty when fine.
std::string checkPath(std::string_view path);
// A screenshot name: letters, digits, '_', '-' and '.', not starting with '.', at most 100 long.
bool isSafeShotName(std::string_view name);
// A finite decimal number written whole ("-1.5", "+2", "1e3"); nothing otherwise.
std::optional<double> parseNumber(const std::string& text);

}  // namespace ll::scenario
