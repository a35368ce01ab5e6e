/*
 * Turns scenario text into a list of commands and stops at the first line that does not parse.
 * parseScenario cuts the text into lines, tokenize cuts a line into words and quoted texts, and
 * the leading word or two pick a Form from a table. That form's filler then pulls the arguments
 * through a LineParser into a Command. A filler reports a problem by throwing LineError, which
 * parseScenario catches and returns as a ParseError with the line's number. Between lines one
 * thing is remembered besides the position: whether the pointer is held, so that press, moveto and
 * release are checked in file order.
 */
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>

#include "app/scenario/scenario.h"
#include "game/flow/loading/loading_scene.h"
#include "platform/base/object_path.h"
#include "platform/log/log.h"

namespace ll::scenario {

namespace {

struct Token {
  // Text after unescaping, without the surrounding quotes.
  std::string value;
  // Kept because quoting changes the meaning: a quoted first word is no command, and word()
  // refuses a quoted token while quoted() demands one.
  bool quoted = false;
};

struct Line {
  std::vector<Token> tokens;
  std::string source;  // trimmed, comment removed
  // Set when the line cannot be split. The source is then still empty, and tokens may hold the
  // words before the bad one.
  std::string error;
};

// The carriage return counts as blank, so files with Windows line ends parse the same. The newline
// is absent because lines are already cut at it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A word from the file as messages show it: in quotes, control and non-ASCII bytes escaped, cut.
std::string shown(std::string_view w) { return "\"" + log::printable(w, 60) + "\""; }

// Splits a line into bare words and quoted texts. '#' begins a comment where a word could begin.
Line tokenize(std::string_view text) {
  Line out;
  // end stays just behind the last token, so blanks and a comment after it are left out of the
  // source.
  std::size_t i = 0, end = 0;
  while (true) {
    while (i < text.size() && isBlank(text[i])) ++i;
    // Tested at the start of a token only: "Menu/#2" keeps its '#', while in "tap #2" the rest of
    // the line is a comment and tap lacks its PATH.
    if (i >= text.size() || text[i] == '#') break;
    Token t;
    if (text[i] == '"') {
      t.quoted = true;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        const char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\') {
          // A backslash as the last character leaves closed false, so it is reported as a missing
          // closing quote.
          if (i >= text.size()) break;
          const char e = text[i++];
          if (e != '"' && e != '\\') {
            out.error = "unknown escape \\" + log::printable(std::string_view(&e, 1)) + " in quoted text (only \\\" and \\\\)";
            return out;
          }
          t.value += e;
        } else {
          t.value += c;
        }
      }
      if (!closed) {
        out.error = "quoted text has no closing quote";
        return out;
      }
      // Without this check, "a"b would silently become two arguments.
      if (i < text.size() && !isBlank(text[i])) {
        out.error = "a quoted text must be followed by a space or the end of the line";
        return out;
      }
    } else {
      while (i < text.size() && !isBlank(text[i])) {
        if (text[i] == '"') {
          out.error = "a quote in the middle of a word (quote the whole word)";
          return out;
        }
        t.value += text[i++];
      }
    }
    end = i;
    out.tokens.push_back(std::move(t));
  }
  std::size_t start = 0;
  while (start < end && isBlank(text[start])) ++start;
  out.source = std::string(text.substr(start, end - start));
  return out;
}

// Reads a whole number that fills the entire text. from_chars takes no leading '+', so that is
// stepped over first. "12x" fails because reading stops before the end, and a value too big for
// long long fails through ec.
std::optional<long long> toInteger(const std::string& s) {
  long long v = 0;
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  if (ec != std::errc() || p != e || b == e) return std::nullopt;
  return v;
}

// Thrown only inside the parser, turned into a ParseError for the line.
struct LineError {
  std::string message;
};

// Hands out the arguments of one line from left to right; each reading method moves next_ on by
// one token. Whatever does not fit throws through fail(), so a filler can use a returned value
// without checking it.
class LineParser {
 public:
  // first is the index behind the command words: 1 for "tap", 2 for "expect text". The tokens are
  // held by reference and must outlive the parser.
  LineParser(const std::vector<Token>& tokens, std::size_t first, std::string usage)
      : tokens_(tokens), next_(first), usage_(std::move(usage)) {}

  bool more() const { return next_ < tokens_.size(); }
  // Called after the filler, so words it did not read are an error instead of being ignored.
  void done() const {
    if (more()) fail("too many words; expected: " + usage_);
  }
  [[noreturn]] void fail(const std::string& message) const { throw LineError{message}; }

  // The returned reference points into the token list. what names the argument in the message.
  const Token& take(const char* what) {
    if (!more()) fail(std::string("missing ") + what + "; expected: " + usage_);
    return tokens_[next_++];
  }
  std::string word(const char* what) {
    const Token& t = take(what);
    if (t.quoted) fail(std::string(what) + " is a plain word, not quoted text");
    return t.value;
  }
  // Accepts bare and quoted tokens alike, so an object name with a blank can be written as "Main
  // Menu/Play". The form is checked here; whether the object exists shows when the command runs.
  std::string path(const char* what = "PATH") {
    const Token& t = take(what);
    const std::string problem = checkPath(t.value);
    if (!problem.empty()) fail(std::string(what) + " " + shown(t.value) + ": " + problem);
    return t.value;
  }
  std::string quoted(const char* what = "\"TEXT\"") {
    const Token& t = take(what);
    if (!t.quoted) fail(std::string(what) + " must be in double quotes: " + shown(t.value));
    return t.value;
  }
  // The range is compared as long long before the cast, so 3000000000 is reported as out of range
  // instead of wrapping. Callers must pass bounds that fit an int.
  int integer(const char* what, long long lo, long long hi) {
    const std::string w = word(what);
    const auto v = toInteger(w);
    if (!v) fail(std::string(what) + " must be a whole number, not " + shown(w));
    if (*v < lo || *v > hi)
      fail(std::string(what) + " " + shown(w) + " is out of range " + std::to_string(lo) + " ... " + std::to_string(hi));
    return static_cast<int>(*v);
  }
  double number(const char* what) {
    const std::string w = word(what);
    const auto v = parseNumber(w);
    if (!v) fail(std::string(what) + " must be a number, not " + shown(w));
    return *v;
  }
  bool boolean(const char* what) {
    const std::string w = word(what);
    if (w == "true") return true;
    if (w == "false") return false;
    // fail() does not return, so no value is needed after it.
    fail(std::string(what) + " must be true or false, not " + shown(w));
  }

 private:
  const std::vector<Token>& tokens_;
  std::size_t next_;
  std::string usage_;
};

using Filler = std::function<void(LineParser&, Command&)>;

// How one command is read: its kind, the usage text quoted in messages, and the filler that reads
// its arguments. The command words themselves are the key in the table.
struct Form {
  CommandKind kind;
  const char* usage;
  Filler fill;
};

// Shared by the three setting commands, so a key that can be set can also be expected.
void settingKey(LineParser& p, Command& c) {
  c.path = p.word("KEY");
  if (c.path.empty() || c.path.size() > 64) p.fail("KEY must be 1 to 64 characters");
  // The cast to unsigned char matters: isalnum is undefined for negative values, which bytes of
  // non-ASCII text can be.
  for (char ch : c.path)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.'))
      p.fail("KEY " + shown(c.path) + " may hold only letters, digits, '_', '-' and '.'");
}

// Every command form, by its leading word(s).
const std::map<std::string, Form, std::less<>>& forms() {
  // Built once, on the first call. Two-word commands are stored with a single space between the
  // words, exactly as parseScenario joins them for the lookup.
  static const std::map<std::string, Form, std::less<>> table = [] {
    std::map<std::string, Form, std::less<>> m;
    auto add = [&](const char* words, CommandKind kind, const char* usage, Filler fill) {
      // emplace leaves an existing entry alone, so adding the same words twice would silently keep
      // the first form.
      m.emplace(words, Form{kind, usage, std::move(fill)});
    };
    add("scene", CommandKind::Scene, "scene N", [](LineParser& p, Command& c) {
      c.count = p.integer("N", 0, 7);
      // The result is dereferenced without a test, so the range above must not go beyond the
      // numbers that have a scene name.
      c.path = *game::sceneNameForNumber(c.count);
    });
    add("load", CommandKind::Load, "load N", [](LineParser& p, Command& c) {
      // Wider than the range of "scene": the number goes to the game's own loading code, not
      // through sceneNameForNumber here.
      c.count = p.integer("N", -1'000'000, 1'000'000);
    });
    add("frames", CommandKind::Frames, "frames N", [](LineParser& p, Command& c) {
      c.count = p.integer("N", 0, kMaxFrames);
    });
    add("seconds", CommandKind::Seconds, "seconds S", [](LineParser& p, Command& c) {
      c.x = p.number("S");
      // Compared in frames of 1/60 s: 3600 gives 216000, which is just allowed, and 3601 fails.
      // NaN and infinity were already refused by parseNumber.
      if (c.x < 0 || c.x * 60 > kMaxFrames) p.fail("S must be between 0 and " + std::to_string(kMaxFrames / 60));
    });
    add("tap", CommandKind::Tap, "tap PATH", [](LineParser& p, Command& c) { c.path = p.path(); });
    add("press", CommandKind::Press, "press PATH", [](LineParser& p, Command& c) { c.path = p.path(); });
    add("moveto", CommandKind::MoveTo, "moveto PATH [N]", [](LineParser& p, Command& c) {
      c.path = p.path();
      // At least 1, because the runner divides by this count. Left out, the pointer jumps to the
      // target in one frame.
      c.count = p.more() ? p.integer("N", 1, kMaxFrames) : 1;
    });
    add("release", CommandKind::Release, "release", [](LineParser&, Command&) {});
    add("answer", CommandKind::Answer, "answer PATH [wrong]", [](LineParser& p, Command& c) {
      c.path = p.path();
      if (p.more()) {
        const std::string w = p.word("wrong");
        if (w != "wrong") p.fail("expected \"wrong\" or nothing after the gate's path, not \"" + w + "\"");
        // flag means a deliberately wrong answer; without the word it stays false.
        c.flag = true;
      }
    });
    add("locale", CommandKind::Locale, "locale NAME...", [](LineParser& p, Command& c) {
      // The do loop makes the first name compulsory. Names are joined by one space, which the
      // runner splits on again; a bare word cannot contain a blank, so that is unambiguous.
      do {
        const std::string name = p.word("NAME");
        for (char ch : name)
          if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' && ch != '.' && ch != '@')
            p.fail(shown(name) + " is not a locale name (\"de_DE.UTF-8\", \"pt-BR\" ...)");
        c.text += (c.text.empty() ? "" : " ") + name;
      } while (p.more());
    });
    add("drag", CommandKind::Drag, "drag PATH TO [N]", [](LineParser& p, Command& c) {
      c.path = p.path();
      c.to = p.path("TO");
      c.count = p.more() ? p.integer("N", 1, kMaxFrames) : kDefaultDragFrames;
    });
    add("swipe", CommandKind::Swipe, "swipe PATH left|right", [](LineParser& p, Command& c) {
      c.path = p.path();
      const std::string w = p.word("left or right");
      if (w != "left" && w != "right") p.fail("expected left or right, not " + shown(w));
      // true is right; the runner turns it into the sign of the horizontal move.
      c.flag = w == "right";
    });
    add("key", CommandKind::KeyBack, "key back", [](LineParser& p, Command&) {
      // The word is checked and then dropped, since the command kind already says which key it is.
      const std::string k = p.word("the key");
      if (k != "back") p.fail("unknown key " + shown(k) + " (the only key is back)");
    });
    add("hold", CommandKind::HoldBack, "hold back N", [](LineParser& p, Command& c) {
      const std::string k = p.word("the key");
      if (k != "back") p.fail("unknown key " + shown(k) + " (the only key is back)");
      c.count = p.integer("N", 1, kMaxFrames);
    });
    add("online", CommandKind::Online, "online true|false",
        [](LineParser& p, Command& c) { c.flag = p.boolean("the answer"); });
    add("setting", CommandKind::Setting, "setting KEY V", [](LineParser& p, Command& c) {
      settingKey(p, c);
      c.intValue = p.integer("V", INT32_MIN, INT32_MAX);
    });
    add("set", CommandKind::SetValue, "set CLASS.FIELD V", [](LineParser& p, Command& c) {
      c.path = p.word("CLASS.FIELD");
      // The first dot decides, and there must be text on both sides: "A.b" passes, ".b" and "A."
      // do not. Whether such a value exists is checked by the runner before it plays.
      const std::size_t dot = c.path.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == c.path.size())
        p.fail("\"" + c.path + "\" is not of the form CLASS.FIELD");
      // take() instead of word(), so V may be bare or quoted. It stays text here, and the value's
      // writer judges it at run time.
      c.text = p.take("V").value;
    });
    add("restart", CommandKind::Restart, "restart", [](LineParser&, Command&) {});
    add("advert cards", CommandKind::AdvertCards, "advert cards true|false",
        [](LineParser& p, Command& c) { c.flag = p.boolean("the answer"); });
    add("advert close", CommandKind::AdvertClose, "advert close", [](LineParser&, Command&) {});
    add("screenshot", CommandKind::Screenshot, "screenshot NAME", [](LineParser& p, Command& c) {
      c.path = p.word("NAME");
      if (!isSafeShotName(c.path))
        p.fail("NAME " + shown(c.path) + " must be letters, digits, '_', '-' or '.' (not first), at most 100");
    });

    add("expect active", CommandKind::ExpectActive, "expect active PATH",
        [](LineParser& p, Command& c) { c.path = p.path(); });
    add("expect inactive", CommandKind::ExpectInactive, "expect inactive PATH",
        [](LineParser& p, Command& c) { c.path = p.path(); });
    add("expect missing", CommandKind::ExpectMissing, "expect missing PATH",
        [](LineParser& p, Command& c) { c.path = p.path(); });
    add("expect scene", CommandKind::ExpectScene, "expect scene NAME", [](LineParser& p, Command& c) {
      // The name may be quoted, which allows blanks in it. A quoted empty text is the one way to
      // reach the check below.
      const Token& t = p.take("NAME");
      c.path = t.value;
      if (c.path.empty()) p.fail("NAME is empty");
    });
    add("expect log", CommandKind::ExpectLog, "expect log \"TEXT\"",
        [](LineParser& p, Command& c) { c.text = p.quoted(); });
    add("expect nolog", CommandKind::ExpectNoLog, "expect nolog \"TEXT\"",
        [](LineParser& p, Command& c) { c.text = p.quoted(); });
    add("expect setting", CommandKind::ExpectSetting, "expect setting KEY V", [](LineParser& p, Command& c) {
      settingKey(p, c);
      c.intValue = p.integer("V", INT32_MIN, INT32_MAX);
    });
    add("expect nosetting", CommandKind::ExpectNoSetting, "expect nosetting KEY",
        [](LineParser& p, Command& c) { settingKey(p, c); });
    add("expect text", CommandKind::ExpectText, "expect text PATH \"TEXT\"", [](LineParser& p, Command& c) {
      c.path = p.path();
      c.text = p.quoted();
    });
    add("expect fill", CommandKind::ExpectFill, "expect fill PATH F", [](LineParser& p, Command& c) {
      c.path = p.path();
      c.x = p.number("F");
    });
    add("expect position", CommandKind::ExpectPosition, "expect position PATH X Y",
        [](LineParser& p, Command& c) {
          c.path = p.path();
          c.x = p.number("X");
          c.y = p.number("Y");
        });
    add("expect rotation", CommandKind::ExpectRotation, "expect rotation PATH Z", [](LineParser& p, Command& c) {
      c.path = p.path();
      // The angle travels in x; y is not used for rotation.
      c.x = p.number("Z");
    });
    add("expect scale", CommandKind::ExpectScale, "expect scale PATH X Y", [](LineParser& p, Command& c) {
      c.path = p.path();
      c.x = p.number("X");
      c.y = p.number("Y");
    });
    add("expect interactable", CommandKind::ExpectInteractable, "expect interactable PATH true|false",
        [](LineParser& p, Command& c) {
          c.path = p.path();
          c.flag = p.boolean("the flag");
        });
    add("expect order", CommandKind::ExpectOrder, "expect order PATH N", [](LineParser& p, Command& c) {
      c.path = p.path();
      c.intValue = p.integer("N", INT32_MIN, INT32_MAX);
    });
    add("expect alpha", CommandKind::ExpectAlpha, "expect alpha PATH A", [](LineParser& p, Command& c) {
      c.path = p.path();
      c.x = p.number("A");
    });
    add("expect enabled", CommandKind::ExpectEnabled, "expect enabled PATH TYPE true|false",
        [](LineParser& p, Command& c) {
          c.path = p.path();
          c.text = p.word("TYPE");
          c.flag = p.boolean("the flag");
        });
    add("expect ads", CommandKind::ExpectAds, "expect ads init|banner|hide|interstitial N",
        [](LineParser& p, Command& c) {
          // Built on first use and then shared by later "expect ads" lines.
          static const std::map<std::string, AdKind, std::less<>> kinds = {
              {"init", AdKind::Init},
              {"banner", AdKind::Banner},
              {"hide", AdKind::Hide},
              {"interstitial", AdKind::Interstitial}};
          const std::string k = p.word("K");
          const auto it = kinds.find(k);
          if (it == kinds.end()) p.fail("unknown advert call " + shown(k) + " (init, banner, hide or interstitial)");
          c.ad = it->second;
          c.count = p.integer("N", 0, INT32_MAX);
        });
    add("expect value", CommandKind::ExpectValue, "expect value CLASS.FIELD V", [](LineParser& p, Command& c) {
      c.path = p.word("CLASS.FIELD");
      const std::size_t dot = c.path.find('.');
      if (dot == std::string::npos || dot == 0 || dot + 1 == c.path.size())
        p.fail(shown(c.path) + " is not of the form CLASS.FIELD");
      // Kept as written, because the runner compares as numbers when both sides are numbers and as
      // text otherwise.
      c.text = p.take("V").value;
    });
    add("expect timescale", CommandKind::ExpectTimescale, "expect timescale V",
        [](LineParser& p, Command& c) { c.x = p.number("V"); });
    add("expect sound", CommandKind::ExpectSound, "expect sound NAME",
        [](LineParser& p, Command& c) { c.path = p.word("NAME"); });
    add("expect advert", CommandKind::ExpectAdvert, "expect advert shown|gone", [](LineParser& p, Command& c) {
      const std::string w = p.word("shown or gone");
      if (w != "shown" && w != "gone") p.fail("expected shown or gone, not " + shown(w));
      c.flag = w == "shown";
    });
    add("expect nosound", CommandKind::ExpectNoSound, "expect nosound NAME",
        [](LineParser& p, Command& c) { c.path = p.word("NAME"); });
    return m;
  }();
  return table;
}

}  // namespace

// Unlike strtod, from_chars ignores the locale, so the decimal sign is a point on every machine.
// It would accept "inf" and "nan", which isfinite turns away; "1e999" fails through ec.
std::optional<double> parseNumber(const std::string& s) {
  double v = 0;
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v, std::chars_format::general);
  if (ec != std::errc() || p != e || b == e || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Checks the form only and needs no scene, which is why it can run while parsing.
std::string checkPath(std::string_view path) {
  if (path.empty()) return "the path is empty";
  // Four characters is the bare prefix. After it, whatever follows counts as the tag name, slashes
  // included.
  if (path.starts_with("tag:")) return path.size() == 4 ? "no tag after \"tag:\"" : "";
  bool first = true;
  for (std::string_view part : path::split(path)) {
    if (part.empty()) return "an empty name between slashes";
    // Filled by childIndex but not used; only its yes or no matters here.
    std::size_t index = 0;
    if (part[0] == '#') {
      // A child index counts below a parent, and the first part has none.
      if (first) return "a path starts with a top-level object's name, not \"#N\"";
      if (part.size() == 1) return "\"#\" needs a child index";
      if (!path::childIndex(part, index)) return "\"" + std::string(part) + "\" is not \"#\" and a child index";
    }
    first = false;
  }
  return "";
}

// With no slash and no leading dot allowed, the name cannot be ".." or point into another
// directory. The runner appends ".png" to it.
bool isSafeShotName(std::string_view name) {
  if (name.empty() || name.size() > 100 || name[0] == '.') return false;
  for (char ch : name)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-' || ch == '.')) return false;
  return true;
}

// On an error the result still holds the commands of the earlier lines, so the caller must look at
// error before using the scenario.
ParseResult parseScenario(std::string_view text) {
  ParseResult result;
  // A byte-order mark, as some editors put at the start of a text file.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  // Can be tracked while parsing because commands run in file order, without branches or loops.
  bool pointerHeld = false;
  int lineNo = 0;
  std::size_t pos = 0;
  // Uses <= so that the piece behind the last newline is read too; an empty one yields no tokens.
  // For "a\nb" pos goes 0, 2, 4, and 4 is past the size of 3, which ends the loop.
  while (pos <= text.size()) {
    const std::size_t nl = text.find('\n', pos);
    const std::string_view raw = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++lineNo;

    Line line;
    // Checked before the line is scanned or split, so an overlong line costs no further work.
    if (raw.size() > kMaxScenarioLineBytes) {
      line.error = "the line is longer than " + std::to_string(kMaxScenarioLineBytes) + " bytes";
    } else {
      for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto u = static_cast<unsigned char>(raw[i]);
        // Bytes from 0x80 up pass, so UTF-8 names and texts are allowed. Tabs and carriage returns
        // pass as blanks. The column in the message counts bytes, starting at 1.
        if ((u < 0x20 && !isBlank(raw[i])) || u == 0x7f) {
          line.error = "a control character " + log::printable(raw.substr(i, 1)) + " at column " + std::to_string(i + 1);
          break;
        }
      }
    }
    if (line.error.empty()) line = tokenize(raw);
    auto fail = [&](std::string message) {
      std::string source = line.source;
      // Empty when the line failed before or during splitting. The raw line is shown instead,
      // trimmed and cut to the length limit, with its comment still in it.
      if (source.empty()) {
        std::size_t s = 0;
        while (s < raw.size() && isBlank(raw[s])) ++s;
        std::size_t e = raw.size();
        while (e > s && isBlank(raw[e - 1])) --e;
        source = std::string(raw.substr(s, std::min(e - s, kMaxScenarioLineBytes)));
      }
      result.error = ParseError{lineNo, std::move(source), std::move(message)};
    };
    if (!line.error.empty()) {
      fail(line.error);
      return result;
    }
    // Blank and comment lines produce no command, but lineNo has already counted them, so reported
    // numbers match the file.
    if (line.tokens.empty()) continue;

    const Token& head = line.tokens[0];
    std::string key = head.value;
    std::size_t first = 1;
    // These words say little alone, so the second word joins the key, as in "expect text", and the
    // arguments start at index 2.
    if (!head.quoted && key == "expect") {
      if (line.tokens.size() < 2) {
        fail("\"expect\" needs what to expect (active, inactive, missing, scene, log, nolog, setting, nosetting, "
             "text, fill, position, rotation, scale, interactable, order, alpha, enabled, ads, value, timescale, sound, nosound, advert)");
        return result;
      }
      key += " " + line.tokens[1].value;
      first = 2;
    } else if (!head.quoted && key == "advert") {
      if (line.tokens.size() < 2) {
        fail("\"advert\" needs what to do (cards, close)");
        return result;
      }
      key += " " + line.tokens[1].value;
      first = 2;
    }
    // A quoted first word goes straight to the unknown command message, even if its text matches a
    // command.
    const auto it = head.quoted ? forms().end() : forms().find(key);
    if (it == forms().end()) {
      fail("unknown command " + shown(key));
      return result;
    }

    Command c;
    c.line = lineNo;
    c.source = line.source;
    c.kind = it->second.kind;
    try {
      LineParser p(line.tokens, first, it->second.usage);
      it->second.fill(p, c);
      p.done();
      // The pointer is either held or free; say so where a command asks for the other.
      switch (c.kind) {
        case CommandKind::Press:
          // Thrown inside the try, so a pointer mistake is reported for this line just like a bad
          // argument.
          if (pointerHeld) p.fail("the pointer is already held (release it first)");
          pointerHeld = true;
          break;
        case CommandKind::MoveTo:
          if (!pointerHeld) p.fail("no pointer is held (press first)");
          break;
        case CommandKind::Release:
          if (!pointerHeld) p.fail("no pointer is held (press first)");
          pointerHeld = false;
          break;
        case CommandKind::Tap:
        case CommandKind::Drag:
        case CommandKind::Swipe:
        // These commands press and release the pointer themselves, so they cannot run while a
        // press is open.
        case CommandKind::AdvertClose:
        case CommandKind::Answer:
          if (pointerHeld) p.fail("the pointer is already held (release it first)");
          break;
        case CommandKind::Restart:
          pointerHeld = false;  // a new run starts with the pointer up
          break;
        default:
          break;
      }
    } catch (const LineError& e) {
      fail(e.message);
      return result;
    }
    result.scenario.commands.push_back(std::move(c));
  }
  // A scenario that ends with the pointer still held is accepted.
  return result;
}

}  // namespace ll::scenario
