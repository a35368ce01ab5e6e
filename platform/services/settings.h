#pragma once
// Stored settings: the integer key-value store that survives restarts. MemorySettings is the
// tests' store; FileSettings keeps a small text file that is rewritten atomically on every set.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ll {

// Keys are non-empty and made of ASCII letters, digits, '_', '-' and '.'. Setting any other key
// is a programming error: it asserts, and in a release build the set is refused with a log error.
bool isValidSettingsKey(std::string_view key);

// Keys set and keys removed together: a store saves the whole change in one write, so stored
// settings hold all of it or none of it (several keys that belong together, such as a look).
struct SettingsChange {
  std::vector<std::pair<std::string, int>> set;
  std::vector<std::string> remove;
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  virtual int getInt(std::string_view key) const = 0;  // 0 when absent
  virtual void setInt(std::string_view key, int value) = 0;
  virtual bool hasKey(std::string_view key) const = 0;
  // Sets and removes in one save; a key refused as in setInt leaves the whole change unmade.
  virtual void apply(const SettingsChange& change) = 0;
};

// Held in memory only; refuses the same keys FileSettings refuses, so tests catch bad keys.
class MemorySettings final : public SettingsStore {
 public:
  int getInt(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) const override;
  void apply(const SettingsChange& change) override;

 private:
  std::map<std::string, int, std::less<>> values_;
};

// The file holds the header line "little-loco-settings 1", then one "KEY=VALUE" line per key.
// Loading: a missing file is an empty store. A damaged file that starts with that header is
// renamed aside to "<file>.damaged" (over an older copy of ours only) with one warning naming
// the first fault, and the store starts empty. A sound line whose value is not a 32-bit integer
// (a word, a fraction, a number too large) damages only that key: it reads as absent, one
// warning names the first such key, and the line is written back as it stands on every save
// until the key is set or removed. Every set writes a new temporary file
// "<file>.tmp-<process>-<count>" in the same folder, flushes it to disk and renames it over the
// file, so a killed app loses nothing already set; the leftovers of killed runs are removed at
// load when they read as ours. A write that fails is logged as an error and the value stays in
// memory for the rest of the run (the next successful set saves it too).
// A file this game did not make is never renamed, replaced or deleted: a file in the way that
// cannot be read, that is not a regular file (a device, a pipe), that does not start with the
// header, or that is damaged and cannot be set aside is left as it is; the store says so once
// and keeps its values in memory for the run.
// A symbolic link is followed when it leads to a sound settings file: that file is the one
// read and replaced (its temporary files beside it), so the link stays. A link that leads
// nowhere, to a folder, or to a file that does not read whole as settings is left as it is,
// with its target, and the values stay in memory.
class FileSettings final : public SettingsStore {
 public:
  explicit FileSettings(std::filesystem::path file);
  FileSettings(const FileSettings&) = delete;
  FileSettings& operator=(const FileSettings&) = delete;

  int getInt(std::string_view key) const override;
  void setInt(std::string_view key, int value) override;
  bool hasKey(std::string_view key) const override;
  void apply(const SettingsChange& change) override;

  const std::filesystem::path& file() const { return file_; }
  // Whether sets stay in memory only, because the file could not be read safely.
  bool memoryOnly() const { return memoryOnly_; }

 private:
  void load();
  bool save() const;
  void removeLeftovers() const;
  void keepInMemory(const std::string& why);

  std::filesystem::path file_;
  std::filesystem::path target_;  // file_ with symbolic links followed: what is read and replaced
  bool memoryOnly_ = false;
  bool saved_ = true;  // the file holds values_; false once a write failed, until one succeeds
  std::map<std::string, int, std::less<>> values_;
  std::map<std::string, std::string, std::less<>> unreadable_;  // key -> its value as it stood
};

// The settings file's text, for stores that keep it somewhere other than a file (the browser's
// storage): renderSettingsText writes the header and one line per key; parseSettingsText reads
// it back, or names the first fault ("line N: ...") and returns no values. Keys whose values are
// not 32-bit integers are no fault: they come back in `unreadable`, their values as they stood.
struct SettingsText {
  std::map<std::string, int, std::less<>> values;
  std::map<std::string, std::string, std::less<>> unreadable;
  std::string fault;  // empty when the text is sound
};
std::string renderSettingsText(const std::map<std::string, int, std::less<>>& values,
                               const std::map<std::string, std::string, std::less<>>& unreadable = {});
SettingsText parseSettingsText(std::string_view text);
// The warning for a text with unreadable values (empty when there are none).
std::string unreadableSettingsWarning(const std::map<std::string, std::string, std::less<>>& unreadable);
// Applies a change to values held in memory; false (nothing changed, an error logged) when one
// of its keys is refused.
bool applySettingsChange(const SettingsChange& change, std::map<std::string, int, std::less<>>& values,
                         std::map<std::string, std::string, std::less<>>& unreadable);

// The header line every settings file starts with.
inline constexpr std::string_view kSettingsHeader = "little-loco-settings 1";
// A settings file larger than this is treated as damaged rather than read.
inline constexpr std::uintmax_t kMaxSettingsFileBytes = 1u << 20;

}  // namespace ll
