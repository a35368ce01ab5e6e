#pragma once
// The words a person reads, one table per language: <dir>/<code>.json holds one JSON object
// of key -> text. Scene files and scripts name keys; the shown text comes from the chosen
// language's table, and any key that table lacks (or the whole table, when it is missing or
// damaged) comes from the fallback language's. docs/texts.md says how to add a text or a
// language.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ll {

class TextTables {
 public:
  // Reads <dir>/<code>.json for every code; the first code is the fallback, whose table
  // defines the keys. Returns one warning per file at fault, naming the file and what is
  // wrong with it (missing, damaged, or the keys it lacks); the texts concerned come from the
  // fallback. Forgets any tables read before. The chosen language becomes the fallback.
  std::vector<std::string> load(const std::filesystem::path& dir, const std::vector<std::string>& codes);
  // Tables given directly (tests, tools); the first is the fallback. The same checks as load().
  std::vector<std::string> set(const std::vector<std::pair<std::string, std::map<std::string, std::string, std::less<>>>>& tables);

  bool loaded() const { return !tables_.empty(); }
  // Whether the fallback table holds the key (every key a scene names must be there).
  bool has(std::string_view key) const;
  // The key's text in the chosen language (or the fallback's); an unknown key reads as itself.
  const std::string& get(std::string_view key) const;
  // The key's text in the given language's table (or the fallback's).
  const std::string& get(std::string_view code, std::string_view key) const;
  // The text with "{name}" replaced by value.
  std::string format(std::string_view key, std::string_view name, std::string_view value) const;
  // The same written into out, which allocates nothing once it has held as long a text.
  void formatInto(std::string& out, std::string_view key, std::string_view name, std::string_view value) const;

  // Chooses a language; false (and nothing changes) for a code that is not loaded.
  bool choose(std::string_view code);
  const std::string& language() const { return chosen_; }
  // The codes in the order given to load(), the fallback first.
  const std::vector<std::string>& languages() const { return codes_; }
  // Every key of the fallback table, in order.
  std::vector<std::string> keys() const;
  // Counts choose() calls that changed the language, so shown texts can tell they are stale.
  unsigned generation() const { return generation_; }

 private:
  using Table = std::map<std::string, std::string, std::less<>>;
  const Table* table(std::string_view code) const;
  std::vector<std::string> check();

  std::vector<std::string> codes_;
  std::map<std::string, Table, std::less<>> tables_;
  std::vector<std::string> files_;  // per code, the name warnings give
  std::string chosen_;
  unsigned generation_ = 0;
};

// The game's one set of tables, read at start-up beside the scene files.
TextTables& texts();

}  // namespace ll
