// SoundBank: every sound clip of the game, synthesised once at start-up from the recipes in a
// folder (one <name>.json per clip) and looked up by name. Clips keep their address for the
// life of the bank, so devices and audio sources may hold pointers to them.
//
// A game that shows its first frame before its sounds are made loads in two steps: planFolder
// (on the thread that reads the bank) holds a place for every recipe, so each clip can be found
// and asked for at once, then makePlanned (on one other thread) makes them one by one and
// publishes each when its samples are complete. Until made(clip) says so, a clip's samples must
// not be read; AudioDevice implementations that may meet such a clip (DeferredAudioDevice) wait.
#pragma once

#include <atomic>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm.h"

namespace ll {

class SoundBank {
 public:
  enum class ClipState : unsigned char { Waiting, Made, Failed };

  // Synthesises every *.json in the folder (not its subfolders). Returns one error per file that
  // could not be made, each naming the file, in file name order; a good file is kept even when
  // others fail. A clip whose name is already in the bank is replaced in place (only while
  // nothing plays from the bank), and kept as it was when its new recipe fails.
  std::vector<std::string> loadFolder(const std::string& folder);

  // Lists the folder's recipes and holds a clip, not made yet, for each: find() knows them from
  // now on. Errors only for a folder that cannot be listed or holds no recipes.
  std::vector<std::string> planFolder(const std::string& folder);
  // Makes the planned clips, those named in `first` before the others, publishing each as it is
  // made (or marking it failed). Runs on one thread at a time; meanwhile other threads may read
  // the bank (find, state, made, nameOf, names) but nothing may change it. Errors as loadFolder.
  std::vector<std::string> makePlanned(const std::vector<std::string>& first = {});

  // Adds or replaces one clip made from recipe text; returns the error, empty on success.
  std::string addRecipe(const std::string& name, std::string_view jsonText);

  // The clip of that name, made or planned; nullptr when there is none or it failed.
  const PcmBuffer* find(std::string_view name) const;
  // Made: its samples may be read on any thread. A clip this bank does not hold counts as made
  // (its owner made it).
  ClipState state(const PcmBuffer& clip) const;
  bool made(const PcmBuffer& clip) const { return state(clip) == ClipState::Made; }
  // The name of a clip held by this bank; empty for any other clip (or none).
  std::string_view nameOf(const PcmBuffer* clip) const;
  std::vector<std::string> names() const;  // sorted; failed ones left out
  std::size_t size() const { return names().size(); }
  void clear() {
    clips_.clear();
    planned_.clear();
  }

 private:
  struct Clip {
    PcmBuffer pcm;
    std::atomic<ClipState> state{ClipState::Waiting};  // stored after pcm is complete
  };
  struct Planned {
    std::string file;
    Clip* clip = nullptr;
    std::size_t order = 0;  // place in file name order, for the errors
  };
  const Clip* clipOf(const PcmBuffer& pcm) const;
  // Makes one planned clip; the error text, empty on success.
  std::string make(const Planned& p);

  std::map<std::string, Clip, std::less<>> clips_;  // node-based: addresses stay put
  std::vector<Planned> planned_;
};

}  // namespace ll
