#pragma once
// The diagnostic log: the scripts' fixed lines go to a bounded capture (echoed to stderr only
// when asked, as the desktop host's --log does); the engine's own warnings and errors always
// go to stderr and are kept too. Write from any thread; read the captures on the main thread.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ll::log {

// At most this many script lines are kept; when full the oldest half is dropped at once.
inline constexpr std::size_t kMaxCapturedLines = 10'000;
// At most this many engine messages are kept, dropped the same way.
inline constexpr std::size_t kMaxEngineMessages = 1'000;

// An engine message is cut after this many bytes, and its control bytes other than the line
// break are written as \xNN.
inline constexpr std::size_t kMaxEngineMessageBytes = 256 * 1024;

// A script's diagnostic line: captured; echoed to stderr only when echo is on.
void line(std::string_view text);
// An engine warning: always to stderr as "little-loco: warning: <text>"; kept in
// engineMessages() as "warning: <text>".
void warning(std::string_view text);
// An engine error: always to stderr as "little-loco: error: <text>"; kept in engineMessages()
// as "error: <text>".
void error(std::string_view text);

// Script lines since the last clear, oldest first (the dropped ones excepted).
const std::vector<std::string>& captured();
// How many script lines were dropped since the last clear: captured()[i] is line number
// capturedDropped() + i (from 0) of those written since the last clear.
std::size_t capturedDropped();
// Warnings and errors since the last clear, oldest first.
const std::vector<std::string>& engineMessages();

// Empties both captures and resets the dropped count.
void clear();
// Whether script lines are echoed to stderr (off at start).
void setEcho(bool on);

// Text safe to put in a message: control and non-ASCII bytes written as \xNN, and at most
// maxBytes of the input shown (followed by "..." when cut).
std::string printable(std::string_view text, std::size_t maxBytes = std::string_view::npos);

}  // namespace ll::log
