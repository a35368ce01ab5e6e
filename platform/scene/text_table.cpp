/*
 * Holds one key-to-text map per language code and answers a lookup from the chosen language, then
 * from the first code's table, then with the key itself. load() and set() replace everything,
 * choose the first code and raise the generation, while check() compares the other tables with the
 * first. choose() only changes which table is asked first, so switching language reads no file.
 * References from get() point into the maps, so they must not be kept across a later load() or
 * set().
 */
#include "platform/scene/text_table.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace ll {

namespace {
// A table file is a handful of kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxTableBytes = 1 << 20;

// Keys a and b come out as "a", "b"; an empty out marks the first key, which takes no comma.
std::string keyList(const std::vector<std::string>& keys) {
  std::string out;
  for (const std::string& k : keys) out += (out.empty() ? "" : ", ") + ("\"" + k + "\"");
  return out;
}
}  // namespace

std::vector<std::string> TextTables::load(const std::filesystem::path& dir, const std::vector<std::string>& codes) {
  tables_.clear();
  codes_ = codes;
  files_.clear();
  std::vector<std::string> warnings;
  for (const std::string& code : codes) {
    const std::filesystem::path file = dir / (code + ".json");
    // Pushed before any continue below, so files_[i] still belongs to codes_[i] when check() names
    // a file.
    files_.push_back(file.string());
    std::error_code ec;
    // The error_code form reports a missing file through ec instead of throwing.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
      warnings.push_back(file.string() + ": missing; its texts come from the fallback");
      continue;
    }
    if (size > kMaxTableBytes) {
      warnings.push_back(file.string() + ": too large to be a text table; its texts come from the fallback");
      continue;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // The false turns exceptions off: broken text gives a discarded value, tested next.
    const nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      warnings.push_back(file.string() + ": damaged (not a JSON object of texts); its texts come from the fallback");
      continue;
    }
    // A value that is not text counts as missing: the fallback's shows, and check() names it.
    Table t;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.value().is_string()) t.emplace(it.key(), it.value().get<std::string>());
    tables_.emplace(code, std::move(t));
  }
  for (std::string& w : check()) warnings.push_back(std::move(w));
  chosen_ = codes_.empty() ? std::string() : codes_.front();
  ++generation_;
  return warnings;
}

std::vector<std::string> TextTables::set(
    const std::vector<std::pair<std::string, std::map<std::string, std::string, std::less<>>>>& tables) {
  tables_.clear();
  codes_.clear();
  files_.clear();
  for (const auto& [code, t] : tables) {
    codes_.push_back(code);
    files_.push_back(code + ".json");
    tables_.emplace(code, t);
  }
  chosen_ = codes_.empty() ? std::string() : codes_.front();
  ++generation_;
  return check();
}

std::vector<std::string> TextTables::check() {
  std::vector<std::string> warnings;
  if (codes_.empty()) return warnings;
  const Table* fallback = table(codes_.front());
  // Without a fallback table there are no keys to compare with; load() has already warned about
  // that file.
  if (!fallback) return warnings;
  for (std::size_t i = 1; i < codes_.size(); ++i) {
    auto it = tables_.find(codes_[i]);
    if (it == tables_.end()) continue;  // already named as missing or damaged
    // With fallback keys a, b and a table holding b, c, lacking gets a and unknown gets c, both
    // joined into one warning.
    std::vector<std::string> lacking, unknown;
    for (const auto& [key, text] : *fallback)
      if (it->second.find(key) == it->second.end()) lacking.push_back(key);
    for (const auto& [key, text] : it->second)
      if (fallback->find(key) == fallback->end()) unknown.push_back(key);
    // One warning per file, naming every key at fault.
    std::string w;
    if (!lacking.empty()) w = "lacks " + keyList(lacking) + " (shown from " + files_.front() + ")";
    if (!unknown.empty())
      w += (w.empty() ? "" : "; ") + ("has keys that " + files_.front() + " does not, never shown: " + keyList(unknown));
    if (!w.empty()) warnings.push_back(files_[i] + ": " + w);
  }
  return warnings;
}

const TextTables::Table* TextTables::table(std::string_view code) const {
  auto it = tables_.find(code);
  return it == tables_.end() ? nullptr : &it->second;
}

bool TextTables::has(std::string_view key) const {
  const Table* f = codes_.empty() ? nullptr : table(codes_.front());
  return f && f->find(key) != f->end();
}

const std::string& TextTables::get(std::string_view key) const { return get(chosen_, key); }

const std::string& TextTables::get(std::string_view code, std::string_view key) const {
  // An entry is null when that language's file failed to load, or when there are no codes at all.
  for (const Table* t : {table(code), codes_.empty() ? nullptr : table(codes_.front())}) {
    if (!t) continue;
    if (auto it = t->find(key); it != t->end()) return it->second;
  }
  // Not a text of any table: the key itself, so the fault shows (scene files cannot get here,
  // the loader refuses their unknown keys).
  static thread_local std::string unknown;
  // The returned reference holds this key only until the next unknown key is asked for on the same
  // thread.
  unknown.assign(key);
  return unknown;
}

std::string TextTables::format(std::string_view key, std::string_view name, std::string_view value) const {
  std::string out;
  formatInto(out, key, name, value);
  return out;
}

void TextTables::formatInto(std::string& out, std::string_view key, std::string_view name, std::string_view value) const {
  const std::string_view text = get(key);
  // The first "{name}", found without building the mark.
  std::size_t at = std::string_view::npos;
  // For "Hi {name}!" and the name "name", open is 3 and the closing brace is at 8, so at becomes
  // 3. The name is compared first because a match proves the second substr starts within the text;
  // substr throws past the end.
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1))
    if (text.substr(open + 1, name.size()) == name && text.substr(open + 1 + name.size(), 1) == "}") {
      at = open;
      break;
    }
  if (at == std::string_view::npos) {
    out.assign(text);
    return;
  }
  out.assign(text.substr(0, at));
  out.append(value);
  // Skips the name and its two braces: in the example 3 + 4 + 2 = 9, which leaves "!".
  out.append(text.substr(at + name.size() + 2));
}

bool TextTables::choose(std::string_view code) {
  // Looks in codes_, not tables_, so a language whose file failed can still be chosen and shows
  // the fallback's texts.
  bool known = false;
  for (const std::string& c : codes_) known = known || c == code;
  if (!known) return false;
  // Choosing the current language again leaves the generation alone, so shown texts are not
  // rebuilt for nothing.
  if (chosen_ != code) {
    chosen_.assign(code);
    ++generation_;
  }
  return true;
}

std::vector<std::string> TextTables::keys() const {
  std::vector<std::string> out;
  if (const Table* f = codes_.empty() ? nullptr : table(codes_.front()))
    for (const auto& [key, text] : *f) out.push_back(key);
  return out;
}

TextTables& texts() {
  static TextTables t;
  return t;
}

}  // namespace ll
