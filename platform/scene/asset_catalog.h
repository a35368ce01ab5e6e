#pragma once
// The names of the pictures and sound clips the game ships, so scene files can be checked
// against them: filled by code or from the build's asset folder (art/*.png, sounds/*.json).

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace ll {

class AssetCatalog {
 public:
  void addImage(std::string name) { images_.insert(std::move(name)); }
  void addSound(std::string name) { sounds_.insert(std::move(name)); }
  bool hasImage(std::string_view name) const { return images_.find(name) != images_.end(); }
  bool hasSound(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }
  const std::set<std::string, std::less<>>& images() const { return images_; }
  const std::set<std::string, std::less<>>& sounds() const { return sounds_; }

  // Adds every <dir>/art/<name>.png and <dir>/sounds/<name>.json; missing folders add nothing.
  void addFolder(const std::filesystem::path& dir);
  static AssetCatalog fromFolder(const std::filesystem::path& dir);

 private:
  std::set<std::string, std::less<>> images_;
  std::set<std::string, std::less<>> sounds_;
};

}  // namespace ll
