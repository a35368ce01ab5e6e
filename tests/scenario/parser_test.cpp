// The scenario parser: every command form, quoting and comments, and bad lines reported with
// their number before anything runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenario/scenario.h"
#include "app/scenario/scenario_runner.h"

namespace ll::scenario {
namespace {

// The tests feed scenario text to parseScenario and look at the ParseResult, which carries either
// the commands read or an error with its line, source and message; no scenario is run. Two tables
// drive most of the checks: rows like this one pair an accepted line with the command it must
// produce, and later rows pair bad text with a line number and part of a message. A row names only
// the fields its command sets, and the rest keep defaults that are compared too, so a value
// landing in the wrong field fails. The last test also passes errors through formatFailure to
// check what would be printed.
struct Accepted {
  const char* line;
  CommandKind kind;
  std::string path = {}, to = {}, text = {};
  int count = 0, intValue = 0;
  double x = 0, y = 0;
  bool flag = false;
  AdKind ad = AdKind::Init;
};

TEST(ScenarioParser, ReadsEveryCommandForm) {
  using K = CommandKind;
  // Values are positional: path, to, text, count, intValue, x, y, flag, ad. So "seconds 5.5" fills
  // count and intValue with 0 to reach x, and "setting LevelPassed -3" fills count with 0 to reach
  // intValue. A scene line yields both the number and the scene's name. Left-out frame counts have
  // defaults: 1 for moveto, kDefaultDragFrames for drag.
  const Accepted cases[] = {
      {"scene 0", K::Scene, "MainMenu"},
      {"scene 7", K::Scene, "MiniFinalScene", {}, {}, 7},
      {"load 5", K::Load, {}, {}, {}, 5},
      {"load -1", K::Load, {}, {}, {}, -1},  // the game checks nothing; neither do we
      {"frames 0", K::Frames},
      {"frames 120", K::Frames, {}, {}, {}, 120},
      {"seconds 5.5", K::Seconds, {}, {}, {}, 0, 0, 5.5},
      {"tap Menu/Play", K::Tap, "Menu/Play"},
      {"tap \"Main Camera\"", K::Tap, "Main Camera"},
      {"tap tag:Player", K::Tap, "tag:Player"},
      {"press Holder/#2/Part", K::Press, "Holder/#2/Part"},
      {"moveto Target", K::MoveTo, "Target", {}, {}, 1},
      {"moveto Target 12", K::MoveTo, "Target", {}, {}, 12},
      {"release", K::Release},
      {"drag Part Slot", K::Drag, "Part", "Slot", {}, kDefaultDragFrames},
      {"drag Part Slot 4", K::Drag, "Part", "Slot", {}, 4},
      {"key back", K::KeyBack},
      {"hold back 90", K::HoldBack, {}, {}, {}, 90},
      {"online false", K::Online},
      {"online true", K::Online, {}, {}, {}, 0, 0, 0, 0, true},
      {"setting PRIVACY 1", K::Setting, "PRIVACY", {}, {}, 0, 1},
      {"setting LevelPassed -3", K::Setting, "LevelPassed", {}, {}, 0, -3},
      {"restart", K::Restart},
      {"screenshot menu-open_1", K::Screenshot, "menu-open_1"},
      {"expect active Menu/Play", K::ExpectActive, "Menu/Play"},
      {"expect inactive Menu/#1", K::ExpectInactive, "Menu/#1"},
      {"expect missing tag:Destroy", K::ExpectMissing, "tag:Destroy"},
      {"expect scene LoadingScene", K::ExpectScene, "LoadingScene"},
      {"expect log \"kill\"", K::ExpectLog, {}, {}, "kill"},
      {R"(expect log "say \"hi\" \\ bye")", K::ExpectLog, {}, {}, R"(say "hi" \ bye)"},
      {"expect nolog \"a # not a comment\"", K::ExpectNoLog, {}, {}, "a # not a comment"},
      {"expect sound pop", K::ExpectSound, "pop"},
      {"expect nosound whoosh", K::ExpectNoSound, "whoosh"},
      {"expect setting ConsentSet 0", K::ExpectSetting, "ConsentSet"},
      {"expect nosetting IsWeRated", K::ExpectNoSetting, "IsWeRated"},
      {"expect text Bar/Label \"Loading: 20%\"", K::ExpectText, "Bar/Label", {}, "Loading: 20%"},
      {"expect text Bar/Label \"\"", K::ExpectText, "Bar/Label"},
      {"expect fill Bar 0.25", K::ExpectFill, "Bar", {}, {}, 0, 0, 0.25},
      {"expect position Train -2.5 1e1", K::ExpectPosition, "Train", {}, {}, 0, 0, -2.5, 10},
      {"expect rotation Wheel 90", K::ExpectRotation, "Wheel", {}, {}, 0, 0, 90},
      {"expect scale Logo 1.1 +0.9", K::ExpectScale, "Logo", {}, {}, 0, 0, 1.1, 0.9},
      {"expect interactable Next true", K::ExpectInteractable, "Next", {}, {}, 0, 0, 0, 0, true},
      {"expect order Parts/Boiler 13", K::ExpectOrder, "Parts/Boiler", {}, {}, 0, 13},
      {"expect order Sky -20", K::ExpectOrder, "Sky", {}, {}, 0, -20},
      {"expect alpha Fade 0.5", K::ExpectAlpha, "Fade", {}, {}, 0, 0, 0.5},
      {"expect enabled Press BoxCollider false", K::ExpectEnabled, "Press", {}, "BoxCollider"},
      {"expect enabled Parts/Cab dragScript true", K::ExpectEnabled, "Parts/Cab", {}, "dragScript", 0, 0, 0, 0, true},
      {"expect ads interstitial 2", K::ExpectAds, {}, {}, {}, 2, 0, 0, 0, false, AdKind::Interstitial},
      {"expect ads hide 0", K::ExpectAds, {}, {}, {}, 0, 0, 0, 0, false, AdKind::Hide},
      {"expect value GameManager.carColorrr 1", K::ExpectValue, "GameManager.carColorrr", {}, "1"},
      {"expect value LoadingScene.showVideoAd true", K::ExpectValue, "LoadingScene.showVideoAd", {}, "true"},
      {"expect timescale 0", K::ExpectTimescale},
      {"set GameManager.carColorrr 3", K::SetValue, "GameManager.carColorrr", {}, "3"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.line);
    // The held-pointer commands are read after a press.
    const bool held = c.kind == K::MoveTo || c.kind == K::Release;
    const ParseResult r = parseScenario(std::string(held ? "press Part\n" : "") + c.line);
    ASSERT_FALSE(r.error) << r.error->message;
    // This has to stop the test on a wrong count, as back() on an empty list is undefined.
    ASSERT_EQ(r.scenario.commands.size(), held ? 2u : 1u);
    const Command& got = r.scenario.commands.back();
    EXPECT_EQ(got.kind, c.kind);
    EXPECT_EQ(got.path, c.path);
    EXPECT_EQ(got.to, c.to);
    EXPECT_EQ(got.text, c.text);
    EXPECT_EQ(got.count, c.count);
    EXPECT_EQ(got.intValue, c.intValue);
    EXPECT_DOUBLE_EQ(got.x, c.x);
    EXPECT_DOUBLE_EQ(got.y, c.y);
    EXPECT_EQ(got.flag, c.flag);
    EXPECT_EQ(got.ad, c.ad);
    EXPECT_EQ(got.line, held ? 2 : 1);
    // The source is the command's own line, without the press put before it.
    EXPECT_EQ(got.source, c.line);
  }
}

TEST(ScenarioParser, SkipsBlanksAndCommentsAndKeepsLineNumbers) {
  const ParseResult ok = parseScenario("# only\n\n   scene 0   # open the menu\r\n\ttap Menu/#0 #1\n");
  ASSERT_FALSE(ok.error) << ok.error->message;
  ASSERT_EQ(ok.scenario.commands.size(), 2u);
  EXPECT_EQ(ok.scenario.commands[0].line, 3);
  EXPECT_EQ(ok.scenario.commands[0].source, "scene 0");
  EXPECT_EQ(ok.scenario.commands[1].line, 4);
  EXPECT_EQ(ok.scenario.commands[1].path, "Menu/#0");
}

// A null message marks text that must be accepted; its line number is then ignored.
struct Rejected {
  const char* text;
  int line;
  const char* message;  // a part of the message
};

TEST(ScenarioParser, RejectsBadLinesWithTheirNumber) {
  const Rejected cases[] = {
      {"tapp Menu", 1, "unknown command \"tapp\""},
      {"expect", 1, "needs what to expect"},
      {"expect colour Menu red", 1, "unknown command \"expect colour\""},
      {"\"scene\" 0", 1, "unknown command"},
      {"scene", 1, "missing N; expected: scene N"},
      {"scene 8", 1, "out of range 0 ... 7"},
      {"scene one", 1, "whole number"},
      {"frames 10 20", 1, "too many words; expected: frames N"},
      {"frames -1", 1, "out of range"},
      {"frames 1.5", 1, "whole number"},
      {"frames 99999999", 1, "out of range"},
      {"seconds -2", 1, "between 0 and"},
      {"seconds nan", 1, "must be a number"},
      {"tap", 1, "missing PATH"},
      {"tap Menu//Play", 1, "empty name between slashes"},
      {"tap Menu/", 1, "empty name"},
      {"tap \"#1/Play\"", 1, "starts with a top-level object's name"},
      {"tap #1/Play", 1, "missing PATH"},  // '#' where a word begins starts a comment
      {"tap Menu/#x", 1, "not \"#\" and a child index"},
      {"tap Menu/#", 1, "needs a child index"},
      {"tap tag:", 1, "no tag"},
      {"drag Part", 1, "missing TO"},
      {"drag Part Slot 0", 1, "out of range"},
      {"key home", 1, "unknown key \"home\""},
      {"hold back", 1, "missing N"},
      {"online yes", 1, "true or false"},
      {"setting Bad/Key 1", 1, "may hold only"},
      {"setting PRIVACY 1.5", 1, "whole number"},
      {"setting PRIVACY 99999999999", 1, "out of range"},
      {"screenshot ../escape", 1, "NAME"},
      {"screenshot .hidden", 1, "NAME"},
      {"expect log kill", 1, "double quotes"},
      {"expect log \"open", 1, "no closing quote"},
      {"expect log \"a\\n\"", 1, "unknown escape \\n"},
      {"expect log \"a\"b", 1, "followed by a space"},
      {"expect text Label hi\"there\"", 1, "quote in the middle of a word"},
      {"expect ads popup 1", 1, "unknown advert call \"popup\""},
      {"expect value carColorrr 1", 1, "CLASS.FIELD"},
      {"expect value GameManager. 1", 1, "CLASS.FIELD"},
      {"set carColorrr 1", 1, "CLASS.FIELD"},
      {"set GameManager.carColorrr", 1, "missing V"},
      {"expect interactable Next maybe", 1, "true or false"},
      {"expect order Body 1.5", 1, "whole number"},
      {"expect alpha Part", 1, "missing A"},
      {"expect enabled Part BoxCollider", 1, "missing the flag"},
      {"expect enabled Part", 1, "missing TYPE"},
      {"expect position Train 1", 1, "missing Y"},
      {"release", 1, "no pointer is held"},
      {"press A\npress B", 2, "already held"},
      {"press A\ntap B", 2, "already held"},
      {"press A\nrelease\nmoveto B", 3, "no pointer is held"},
      {"press A\nrestart\ntap B", 0, nullptr},  // a restart lets the pointer go
      {"frames 1\n\n# note\nframes x", 4, "whole number"},
  };
  for (const Rejected& c : cases) {
    SCOPED_TRACE(c.text);
    const ParseResult r = parseScenario(c.text);
    if (!c.message) {
      EXPECT_FALSE(r.error) << r.error->message;
      continue;
    }
    // The error is dereferenced below, so the test must stop here if there is none.
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->line, c.line);
    EXPECT_NE(r.error->message.find(c.message), std::string::npos) << r.error->message;
    EXPECT_TRUE(r.scenario.commands.size() < static_cast<std::size_t>(c.line));
  }
}

TEST(ScenarioParser, ErrorNamesTheLineAsWritten) {
  // The reported source loses its indentation and its comment but is otherwise as written, and the
  // message quotes the offending word.
  const ParseResult r = parseScenario("scene 0\n   frames ten   # wait a bit\n");
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->line, 2);
  EXPECT_EQ(r.error->source, "frames ten");
  EXPECT_EQ(r.error->message, "N must be a whole number, not \"ten\"");
}

TEST(ScenarioParser, AByteOrderMarkIsSkippedAndHostileBytesAreNamedEscaped) {
  // The three bytes are the UTF-8 byte order mark. The hex escape ends at the s of scene because s
  // is not a hex digit; a letter from a to f there would be swallowed into it.
  const ParseResult bom = parseScenario("\xEF\xBB\xBFscene 0\nframes 1\n");
  ASSERT_FALSE(bom.error) << bom.error->message;
  EXPECT_EQ(bom.scenario.commands.size(), 2u);

  struct Case {
    const char* what;
    std::string text;
    std::string message;  // a part of the message, as shown
  };
  // The explicit length 10 keeps the NUL, where a plain C string would stop: 8 characters, the
  // written \0 and the literal's own terminator. The NUL is thus at column 9, counted from 1, just
  // as the escape byte follows the 9 characters of "tap Menu/" at column 10. The long line has
  // 5004 bytes, over the 4096 limit, while the 3003-byte word stays under it and so reaches the
  // unknown command message.
  const std::vector<Case> cases = {
      {"a NUL after a number", std::string("frames 1\0", 10), "a control character \\x00 at column 9"},
      {"an escape sequence", "tap Menu/\x1b[2J", "a control character \\x1b at column 10"},
      {"a line too long", "tap " + std::string(5000, 'A'), "longer than 4096 bytes"},
      {"a long unknown word", std::string(3000, 'x') + "\xe2\x80\xae", "unknown command \"xxxx"},
      {"non-ASCII in a number", "frames 1\xc2\xb2", "not \"1\\xc2\\xb2\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ParseResult r = parseScenario(c.text);
    ASSERT_TRUE(r.error);
    EXPECT_NE(r.error->message.find(c.message), std::string::npos) << r.error->message;
    // The 3003-byte word must therefore be cut short in the message, not quoted whole.
    EXPECT_LT(r.error->message.size(), 200u);
    // The formatted failure also carries the source line, which may hold the same raw bytes or
    // great length, so it is checked separately from the message.
    const std::string shown = formatFailure("a.scn", Failure{r.error->line, r.error->source, r.error->message});
    EXPECT_LT(shown.size(), 1000u);
    // The range runs from the space to the tilde, so a line break fails as well. Bytes of 0x80 and
    // above fail whether char is signed, when they are negative, or unsigned, when they exceed the
    // upper bound.
    for (char ch : shown) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << "only printable ASCII reaches the terminal";
  }
}

}  // namespace
}  // namespace ll::scenario
