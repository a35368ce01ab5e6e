#include "platform/services/settings.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/log/log.h"

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ll {
namespace fs = std::filesystem;

namespace {

using ValueMap = std::map<std::string, int, std::less<>>;
using RawMap = std::map<std::string, std::string, std::less<>>;

bool keyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

// Checks a key before a set: asserts in a debug build, refuses with an error in a release one.
bool acceptKey(std::string_view key) {
  if (isValidSettingsKey(key)) return true;
  assert(!"settings keys are letters, digits, '_', '-' and '.' only");
  log::error("settings: refused to set the key \"" + std::string(key) +
             "\": keys are letters, digits, '_', '-' and '.' only");
  return false;
}

int lookup(const ValueMap& values, std::string_view key) {
  auto it = values.find(key);
  return it == values.end() ? 0 : it->second;
}

struct ParseResult {
  ValueMap values;
  RawMap unreadable;  // keys whose values are not 32-bit integers, with the values as they stood
  std::optional<std::string> fault;  // "line N: what is wrong", for the first fault
};

ParseResult parse(std::string_view text) {
  ParseResult result;
  // A byte-order mark, as some editors put at the start of a text file.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::map<std::string, std::size_t, std::less<>> firstLine;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view ln = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!ln.empty() && ln.back() == '\r') ln.remove_suffix(1);  // a file edited on Windows

    auto fail = [&](const std::string& what) {
      result.fault = "line " + std::to_string(lineNo) + ": " + what;
      result.values.clear();
      result.unreadable.clear();
    };
    if (lineNo == 1) {
      if (ln != kSettingsHeader) {
        fail("expected the header \"" + std::string(kSettingsHeader) + "\", found \"" +
             log::printable(ln, 40) + "\"");
        return result;
      }
      continue;
    }
    if (ln.empty()) continue;
    const std::size_t eq = ln.find('=');
    if (eq == std::string_view::npos) {
      fail("expected KEY=VALUE, found \"" + log::printable(ln, 40) + "\"");
      return result;
    }
    const std::string_view key = ln.substr(0, eq);
    const std::string_view value = ln.substr(eq + 1);
    if (!isValidSettingsKey(key)) {
      fail("the key \"" + log::printable(key, 40) + "\" is not letters, digits, '_', '-' and '.'");
      return result;
    }
    auto [it, inserted] = firstLine.emplace(std::string(key), lineNo);
    if (!inserted) {
      fail("the key \"" + std::string(key) + "\" appears again (first on line " +
           std::to_string(it->second) + ")");
      return result;
    }
    std::int32_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size()) {
      if (end == text.size()) {  // the last line, without its newline: the text was cut short
        fail("the value \"" + log::printable(value, 40) + "\" of \"" + std::string(key) +
             "\" is cut short");
        return result;
      }
      // One bad value spoils its own key only; the rest of the file is sound.
      result.unreadable.emplace(std::string(key), std::string(value));
      continue;
    }
    result.values.emplace(std::string(key), static_cast<int>(parsed));
  }
  if (lineNo == 0) result.fault = "line 1: the file is empty";
  return result;
}

std::string render(const ValueMap& values, const RawMap& unreadable) {
  std::string out(kSettingsHeader);
  out.push_back('\n');
  for (const auto& [key, value] : values) {
    out.append(key).push_back('=');
    out.append(std::to_string(value)).push_back('\n');
  }
  for (const auto& [key, raw] : unreadable) {
    if (values.contains(key)) continue;  // set since: the set value wins
    out.append(key).push_back('=');
    out.append(raw).push_back('\n');
  }
  return out;
}

// Temporary files are "<file>.tmp-<process>-<count>", made with O_EXCL, so two writers never
// share one and nothing else at a fixed name (a folder, another program's file) can block a
// save. Older versions used "<file>.tmp"; both forms are cleaned up when they read as ours.
constexpr std::string_view kTempInfix = ".tmp-";

bool isOurTempName(const std::string& name, const std::string& fileName) {
  if (name == fileName + ".tmp") return true;
  if (!name.starts_with(fileName) || name.compare(fileName.size(), kTempInfix.size(), kTempInfix) != 0) return false;
  const std::string_view rest = std::string_view(name).substr(fileName.size() + kTempInfix.size());
  if (rest.empty()) return false;
  for (char c : rest)
    if (!(c >= '0' && c <= '9') && c != '-') return false;
  return true;
}

// Whether the text is what this game writes, or the start of it (a write cut short): the
// header, or a piece of it (nothing at all included).
bool readsAsOurs(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (text.size() <= kSettingsHeader.size()) return kSettingsHeader.starts_with(text);
  if (!text.starts_with(kSettingsHeader)) return false;
  const char next = text[kSettingsHeader.size()];
  return next == '\n' || next == '\r';
}

// Whether a file starts with this game's whole header line: only such a file is ever moved.
bool hasOurHeader(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  if (!text.starts_with(kSettingsHeader)) return false;
  return text.size() == kSettingsHeader.size() || text[kSettingsHeader.size()] == '\n' ||
         text[kSettingsHeader.size()] == '\r';
}

fs::path uniqueTempPath(const fs::path& file) {
  static std::atomic<unsigned> counter{0};
#if defined(_WIN32)
  const long pid = static_cast<long>(_getpid());
#else
  const long pid = static_cast<long>(::getpid());
#endif
  fs::path tmp = file;
  tmp += std::string(kTempInfix) + std::to_string(pid) + "-" + std::to_string(++counter);
  return tmp;
}

// Symbolic links this deep are a loop (the limit most systems use).
constexpr int kMaxLinkHops = 40;

// The path with symbolic links followed to the file they lead to, which need not exist yet.
// Empty when the links go round in a loop.
fs::path followLinks(fs::path p) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return p;
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return p;
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
  return {};
}

#if defined(_WIN32)
std::FILE* openForWrite(const fs::path& p) { return _wfopen(p.c_str(), L"wbx"); }
#endif

// Writes, flushes and syncs the whole file, which must not exist yet; on failure says why, and
// `taken` says the name was already in use (nothing was made).
bool writeDurably(const fs::path& p, std::string_view data, std::string& why, bool& taken) {
  taken = false;
#if !defined(_WIN32)
  // A new file only: never through a link, into a device or over anything already there.
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    taken = errno == EEXIST;
    why = std::strerror(errno);
    return false;
  }
  bool ok = true;
  for (std::size_t done = 0; ok && done < data.size();) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  return ok;
#else
  std::FILE* f = openForWrite(p);
  if (!f) {
    taken = errno == EEXIST;
    why = std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size() && std::fflush(f) == 0;
#if defined(_WIN32)
  ok = ok && _commit(_fileno(f)) == 0;
#else
  ok = ok && ::fsync(::fileno(f)) == 0;
#endif
  if (!ok) why = std::strerror(errno);
  if (std::fclose(f) != 0 && ok) {
    ok = false;
    why = std::strerror(errno);
  }
  return ok;
#endif
}

// The whole of a regular file, read without blocking on a pipe or a device put in its place.
// Empty optional with `why` set when it cannot be read; `notFound` when it is not there.
std::optional<std::string> readRegularFile(const fs::path& p, std::string& why, bool& notFound, bool& tooLarge) {
  notFound = tooLarge = false;
#if !defined(_WIN32)
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    notFound = errno == ENOENT;
    why = std::strerror(errno);
    return std::nullopt;
  }
  struct stat st {};
  std::optional<std::string> out;
  if (::fstat(fd, &st) != 0) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > kMaxSettingsFileBytes) {
    tooLarge = true;  // only its start is read, to tell whose it is
    char head[64];
    ssize_t n;
    do n = ::read(fd, head, sizeof head);
    while (n < 0 && errno == EINTR);
    out.emplace(head, n > 0 ? static_cast<std::size_t>(n) : 0);
  } else {
    std::string text;
    char buf[4096];
    while (true) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        why = std::strerror(errno);
        break;
      }
      if (n == 0) {
        out = std::move(text);
        break;
      }
      text.append(buf, static_cast<std::size_t>(n));
      if (text.size() > kMaxSettingsFileBytes) {  // grew while being read
        tooLarge = true;
        out = std::move(text);
        break;
      }
    }
  }
  ::close(fd);
  return out;
#else
  std::error_code ec;
  const fs::file_status st = fs::status(p, ec);
  if (st.type() == fs::file_type::not_found) {
    notFound = true;
    return std::nullopt;
  }
  if (ec || !fs::is_regular_file(st)) {
    why = ec ? ec.message() : "not a regular file";
    return std::nullopt;
  }
  std::ifstream in(p, std::ios::binary);
  if (fs::file_size(p, ec) > kMaxSettingsFileBytes) {
    tooLarge = true;
    char head[64];
    in.read(head, sizeof head);
    return std::string(head, static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  }
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    why = "read error";
    return std::nullopt;
  }
  return text;
#endif
}

// Makes the rename itself durable. Some file systems cannot sync a folder; that is not an
// error worth reporting, the data is already on disk.
void syncFolder([[maybe_unused]] const fs::path& folder) {
#if !defined(_WIN32)
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
#endif
}

}  // namespace

bool isValidSettingsKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    if (!keyChar(c)) return false;
  }
  return true;
}

std::string renderSettingsText(const ValueMap& values, const RawMap& unreadable) { return render(values, unreadable); }

SettingsText parseSettingsText(std::string_view text) {
  ParseResult parsed = parse(text);
  return SettingsText{std::move(parsed.values), std::move(parsed.unreadable), parsed.fault.value_or(std::string())};
}

std::string unreadableSettingsWarning(const RawMap& unreadable) {
  if (unreadable.empty()) return {};
  const auto& [key, raw] = *unreadable.begin();
  std::string more;
  if (unreadable.size() > 1) more = " (and " + std::to_string(unreadable.size() - 1) + " more)";
  return "the value \"" + log::printable(raw, 40) + "\" of \"" + key + "\"" + more +
         " is not a 32-bit integer; it reads as unset and is kept as it stands until it is set";
}

bool applySettingsChange(const SettingsChange& change, ValueMap& values, RawMap& unreadable) {
  for (const auto& [key, value] : change.set)
    if (!acceptKey(key)) return false;
  for (const std::string& key : change.remove) {
    values.erase(key);
    unreadable.erase(key);
  }
  for (const auto& [key, value] : change.set) {
    values.insert_or_assign(key, value);
    unreadable.erase(key);
  }
  return true;
}

// --- MemorySettings ---

int MemorySettings::getInt(std::string_view key) const { return lookup(values_, key); }

void MemorySettings::setInt(std::string_view key, int value) {
  if (!acceptKey(key)) return;
  values_.insert_or_assign(std::string(key), value);
}

bool MemorySettings::hasKey(std::string_view key) const { return values_.contains(key); }

void MemorySettings::apply(const SettingsChange& change) {
  RawMap none;
  applySettingsChange(change, values_, none);
}

// --- FileSettings ---

FileSettings::FileSettings(fs::path file) : file_(std::move(file)) { load(); }

int FileSettings::getInt(std::string_view key) const { return lookup(values_, key); }

bool FileSettings::hasKey(std::string_view key) const { return values_.contains(key); }

void FileSettings::setInt(std::string_view key, int value) {
  if (!acceptKey(key)) return;
  // The file holds this value already (the menu sets some keys on every start): nothing to write.
  if (auto it = values_.find(key); saved_ && it != values_.end() && it->second == value && !unreadable_.contains(key))
    return;
  values_.insert_or_assign(std::string(key), value);
  if (auto it = unreadable_.find(key); it != unreadable_.end()) unreadable_.erase(it);
  if (!memoryOnly_) saved_ = save();
}

void FileSettings::apply(const SettingsChange& change) {
  if (applySettingsChange(change, values_, unreadable_) && !memoryOnly_) saved_ = save();
}

void FileSettings::keepInMemory(const std::string& why) {
  memoryOnly_ = true;
  log::warning("settings: \"" + file_.string() + "\" " + why +
               "; it is left as it is and settings are kept in memory until the game closes");
}

void FileSettings::load() {
  target_ = followLinks(file_);
  if (target_.empty()) {
    target_ = file_;
    keepInMemory("is a loop of symbolic links");
    return;
  }
  // Through a link, the file it leads to is kept up to date only when it is a sound settings
  // file of this game: anything else there (missing, damaged, someone else's) is not ours to
  // make, replace or move.
  const bool throughLink = target_ != file_;
  const std::string leadsTo = "is a symbolic link to \"" + target_.string() + "\", ";

  const std::string name = file_.string();
  std::error_code ec;
  const fs::file_status st = fs::status(target_, ec);
  if (st.type() == fs::file_type::not_found) {
    if (throughLink) {
      keepInMemory(leadsTo + "which does not exist");
      return;
    }
    removeLeftovers();
    return;  // first run
  }
  if (ec) {
    keepInMemory("cannot be read (" + ec.message() + ")");
    return;
  }
  if (fs::is_directory(st)) {
    if (throughLink) {
      keepInMemory(leadsTo + "which is a folder");
      return;
    }
    // Nothing can be renamed over a folder, so the sets may go on trying: once it is gone,
    // the next one saves everything.
    log::warning("settings: \"" + name + "\" is a folder; starting from empty settings");
    return;
  }
  std::string why;
  bool notFound = false, tooLarge = false;
  const std::optional<std::string> text = readRegularFile(target_, why, notFound, tooLarge);
  if (notFound) {  // gone since it was looked at
    if (throughLink) keepInMemory(leadsTo + "which does not exist");
    return;
  }
  if (!text) {
    keepInMemory(why == "not a regular file" ? "is not a regular file" : "cannot be read (" + why + ")");
    return;
  }

  std::optional<std::string> fault;
  if (tooLarge) {
    fault = "the file is larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
  } else {
    ParseResult parsed = parse(*text);
    if (!parsed.fault) {
      values_ = std::move(parsed.values);
      unreadable_ = std::move(parsed.unreadable);
      if (!unreadable_.empty()) log::warning("settings: \"" + name + "\": " + unreadableSettingsWarning(unreadable_));
      removeLeftovers();
      return;
    }
    fault = std::move(parsed.fault);
  }
  if (throughLink) {
    keepInMemory(leadsTo + "which is not a sound settings file (" + *fault + ")");
    return;
  }
  if (!hasOurHeader(*text)) {
    keepInMemory("is not a settings file of this game (" + *fault + ")");
    return;
  }

  // Ours, and damaged: set aside where a parent can find it, over an older copy of ours only.
  fs::path aside = target_;
  aside += ".damaged";
  std::string asideWhy;
  bool asideMissing = false, asideLarge = false;
  if (fs::exists(fs::symlink_status(aside, ec))) {
    const std::optional<std::string> older = readRegularFile(aside, asideWhy, asideMissing, asideLarge);
    if (!asideMissing && (!older || !hasOurHeader(*older))) {
      keepInMemory("is damaged (" + *fault + ") and \"" + aside.string() +
                   "\", where it would be set aside, is not an older copy of it");
      return;
    }
  }
  fs::rename(target_, aside, ec);  // replaces an older set-aside copy
  if (ec) {
    keepInMemory("is damaged (" + *fault + ") and could not be set aside as \"" + aside.string() + "\" (" +
                 ec.message() + ")");
  } else {
    syncFolder(target_.parent_path());
    log::warning("settings: \"" + name + "\" is damaged (" + *fault + "); set aside as \"" + aside.string() +
                 "\"; starting from empty settings");
    removeLeftovers();
  }
}

void FileSettings::removeLeftovers() const {
  // A temporary file left by a run killed mid-write is never the real data: the rename that
  // would have made it so did not happen. Only files that read as this game's are removed.
  const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
  const std::string fileName = target_.filename().string();
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (isOurTempName(it->path().filename().string(), fileName)) leftovers.push_back(it->path());
  }
  for (const fs::path& p : leftovers) {
    std::string why;
    bool notFound = false, tooLarge = false;
    const std::optional<std::string> text = readRegularFile(p, why, notFound, tooLarge);
    if (text && readsAsOurs(*text)) fs::remove(p, ec);
  }
}

bool FileSettings::save() const {
  const fs::path folder = target_.parent_path();
  fs::path tmp;
  auto fail = [&](const std::string& why) {
    std::error_code ignored;
    if (!tmp.empty()) fs::remove(tmp, ignored);
    log::error("settings: cannot save \"" + file_.string() + "\" (" + why +
               "); the value is kept for this run only");
    return false;
  };

  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec)) {
    fs::create_directories(folder, ec);
    if (ec) return fail("cannot create its folder: " + ec.message());
  }
  std::string why;
  const std::string text = render(values_, unreadable_);
  for (int attempt = 0;; ++attempt) {
    fs::path candidate = uniqueTempPath(target_);
    bool taken = false;
    if (writeDurably(candidate, text, why, taken)) {
      tmp = std::move(candidate);
      break;
    }
    if (!taken) {
      tmp = std::move(candidate);  // made, then failed: removed by fail
      return fail(why);
    }
    if (attempt == 20) return fail(why);  // name after name taken: something is very wrong
  }
  fs::rename(tmp, target_, ec);
  if (ec) return fail(ec.message());
  syncFolder(folder);
  return true;
}

}  // namespace ll
