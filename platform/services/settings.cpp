#include "platform/services/settings.h"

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

#include "platform/log/log.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ll {
namespace fs = std::filesystem;

namespace {

using ValueMap = std::map<std::string, int, std::less<>>;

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
  std::optional<std::string> fault;  // "line N: what is wrong", for the first fault
};

ParseResult parse(std::string_view text) {
  ParseResult result;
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
    std::int32_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
    if (value.empty() || ec != std::errc() || ptr != value.data() + value.size()) {
      fail("the value \"" + log::printable(value, 40) + "\" of \"" + std::string(key) +
           "\" is not a 32-bit integer");
      return result;
    }
    auto [it, inserted] = firstLine.emplace(std::string(key), lineNo);
    if (!inserted) {
      fail("the key \"" + std::string(key) + "\" appears again (first on line " +
           std::to_string(it->second) + ")");
      return result;
    }
    result.values.emplace(std::string(key), static_cast<int>(parsed));
  }
  if (lineNo == 0) result.fault = "line 1: the file is empty";
  return result;
}

std::string render(const ValueMap& values) {
  std::string out(kSettingsHeader);
  out.push_back('\n');
  for (const auto& [key, value] : values) {
    out.append(key).push_back('=');
    out.append(std::to_string(value)).push_back('\n');
  }
  return out;
}

fs::path tempPathFor(const fs::path& file) {
  fs::path tmp = file;
  tmp += ".tmp";
  return tmp;
}

std::FILE* openForWrite(const fs::path& p) {
#if defined(_WIN32)
  return _wfopen(p.c_str(), L"wb");
#else
  return std::fopen(p.c_str(), "wb");
#endif
}

// Writes, flushes and syncs the whole file; on failure says why.
bool writeDurably(const fs::path& p, std::string_view data, std::string& why) {
  std::FILE* f = openForWrite(p);
  if (!f) {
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

std::string renderSettingsText(const std::map<std::string, int, std::less<>>& values) { return render(values); }

SettingsText parseSettingsText(std::string_view text) {
  ParseResult parsed = parse(text);
  return SettingsText{std::move(parsed.values), parsed.fault.value_or(std::string())};
}

// --- MemorySettings ---

int MemorySettings::getInt(std::string_view key) const { return lookup(values_, key); }

void MemorySettings::setInt(std::string_view key, int value) {
  if (!acceptKey(key)) return;
  values_.insert_or_assign(std::string(key), value);
}

bool MemorySettings::hasKey(std::string_view key) const { return values_.contains(key); }

// --- FileSettings ---

FileSettings::FileSettings(fs::path file) : file_(std::move(file)) {
  // A temporary file left by a run killed mid-write is never the real data: the rename that
  // would have made it so did not happen.
  std::error_code ec;
  fs::remove(tempPathFor(file_), ec);
  load();
}

int FileSettings::getInt(std::string_view key) const { return lookup(values_, key); }

bool FileSettings::hasKey(std::string_view key) const { return values_.contains(key); }

void FileSettings::setInt(std::string_view key, int value) {
  if (!acceptKey(key)) return;
  values_.insert_or_assign(std::string(key), value);
  save();
}

void FileSettings::load() {
  const std::string name = file_.string();
  std::error_code ec;
  const fs::file_status st = fs::status(file_, ec);
  if (st.type() == fs::file_type::not_found) return;  // first run
  if (ec) {
    log::warning("settings: cannot read \"" + name + "\" (" + ec.message() +
                 "); starting from empty settings");
    return;
  }
  if (!fs::is_regular_file(st)) {
    log::warning("settings: \"" + name + "\" is not a regular file; starting from empty settings");
    return;
  }

  std::optional<std::string> fault;
  const std::uintmax_t size = fs::file_size(file_, ec);
  if (!ec && size > kMaxSettingsFileBytes) {
    fault = "the file is larger than " + std::to_string(kMaxSettingsFileBytes) + " bytes";
  } else {
    std::ifstream in(file_, std::ios::binary);
    std::string text;
    if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
      log::warning("settings: cannot read \"" + name + "\"; starting from empty settings");
      return;
    }
    ParseResult parsed = parse(text);
    if (!parsed.fault) {
      values_ = std::move(parsed.values);
      return;
    }
    fault = std::move(parsed.fault);
  }

  fs::path aside = file_;
  aside += ".damaged";
  fs::rename(file_, aside, ec);  // replaces an older set-aside copy
  if (ec) {
    log::warning("settings: \"" + name + "\" is damaged (" + *fault + ") and could not be set aside (" +
                 ec.message() + "); starting from empty settings");
  } else {
    syncFolder(file_.parent_path());
    log::warning("settings: \"" + name + "\" is damaged (" + *fault + "); set aside as \"" +
                 aside.string() + "\"; starting from empty settings");
  }
}

bool FileSettings::save() const {
  const fs::path folder = file_.parent_path();
  const fs::path tmp = tempPathFor(file_);
  auto fail = [&](const std::string& why) {
    std::error_code ignored;
    fs::remove(tmp, ignored);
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
  if (!writeDurably(tmp, render(values_), why)) return fail(why);
  fs::rename(tmp, file_, ec);
  if (ec) return fail(ec.message());
  syncFolder(folder);
  return true;
}

}  // namespace ll
