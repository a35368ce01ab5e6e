#include "platform/log/log.h"

#include <cstdio>
#include <mutex>

namespace ll::log {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::string> lines;
  std::vector<std::string> messages;
  std::size_t dropped = 0;
  bool echo = false;
};

LogState& state() {
  static LogState s;
  return s;
}

// Drops the oldest half when full, so keeping the cap costs one move per half-capacity writes.
std::size_t keepWithin(std::vector<std::string>& v, std::size_t cap) {
  if (v.size() < cap) return 0;
  const std::size_t drop = cap / 2 > 0 ? cap / 2 : 1;
  v.erase(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(drop));
  return drop;
}

// One fwrite per message keeps lines from different threads whole on stderr.
void toStderr(std::string_view prefix, std::string_view text) {
  std::string out;
  out.reserve(prefix.size() + text.size() + 1);
  out.append(prefix).append(text).push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

// Engine messages name things from files (object names, paths, values): whatever the caller did,
// no control byte but the line break reaches the terminal, and one message stays bounded.
std::string safeMessage(std::string_view text) {
  std::string out;
  const std::string_view kept = text.substr(0, kMaxEngineMessageBytes);
  out.reserve(kept.size() + 8);
  for (char c : kept) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\n') || u == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    } else {
      out.push_back(c);
    }
  }
  if (text.size() > kept.size()) out += "...";
  return out;
}

void engineMessage(std::string_view kind, std::string_view raw) {
  const std::string text = safeMessage(raw);
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  std::string prefix = "little-loco: ";
  prefix.append(kind).append(": ");
  toStderr(prefix, text);
  keepWithin(s.messages, kMaxEngineMessages);
  std::string kept(kind);
  kept.append(": ").append(text);
  s.messages.push_back(std::move(kept));
}

}  // namespace

void line(std::string_view text) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.echo) toStderr("", text);
  // Room for the whole capture at once: a script that logs every frame then allocates nothing
  // for the list (short lines need no allocation of their own).
  if (s.lines.capacity() < kMaxCapturedLines) s.lines.reserve(kMaxCapturedLines);
  s.dropped += keepWithin(s.lines, kMaxCapturedLines);
  s.lines.emplace_back(text);
}

void warning(std::string_view text) { engineMessage("warning", text); }

void error(std::string_view text) { engineMessage("error", text); }

const std::vector<std::string>& captured() { return state().lines; }

std::size_t capturedDropped() { return state().dropped; }

const std::vector<std::string>& engineMessages() { return state().messages; }

void clear() {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
  s.messages.clear();
  s.dropped = 0;
}

void setEcho(bool on) {
  LogState& s = state();
  std::lock_guard lock(s.mutex);
  s.echo = on;
}

std::string printable(std::string_view text, std::size_t maxBytes) {
  std::string out;
  for (char c : text.substr(0, maxBytes)) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) {
      out.push_back(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", u);
      out += hex;
    }
  }
  if (text.size() > maxBytes) out += "...";
  return out;
}

}  // namespace ll::log
