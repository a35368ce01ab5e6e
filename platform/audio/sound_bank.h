// SoundBank: every sound clip of the game, synthesised once at start-up from the recipes in a
// folder (one <name>.json per clip) and looked up by name. Clips keep their address for the
// life of the bank, so devices and audio sources may hold pointers to them.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm.h"

namespace ll {

class SoundBank {
 public:
  // Synthesises every *.json in the folder (not its subfolders). Returns one error per file that
  // could not be made, each naming the file; a good file is kept even when others fail. A clip
  // whose name is already in the bank is replaced in place.
  std::vector<std::string> loadFolder(const std::string& folder);

  // Adds or replaces one clip made from recipe text; returns the error, empty on success.
  std::string addRecipe(const std::string& name, std::string_view jsonText);

  const PcmBuffer* find(std::string_view name) const;
  // The name of a clip held by this bank; empty for any other clip (or none).
  std::string_view nameOf(const PcmBuffer* clip) const;
  std::vector<std::string> names() const;  // sorted
  std::size_t size() const { return clips_.size(); }
  void clear() { clips_.clear(); }

 private:
  std::map<std::string, PcmBuffer, std::less<>> clips_;  // node-based: addresses stay put
};

}  // namespace ll
