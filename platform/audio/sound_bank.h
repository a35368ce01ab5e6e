// SoundBank: every sound clip of the game, synthesised once from the recipes in a folder (one
// <name>.json per clip) and looked up by name. Clips keep their address for the
// life of the bank, so devices and audio sources may hold pointers to them.
//
// A game that shows its first frame before its sounds are made loads in two steps: planFolder
// (on the thread that reads the bank) holds a place for every recipe, so each clip can be found
// and asked for at once, then makePlanned (on one other thread) makes them one by one and
// publishes each when its samples are complete. Until made(clip) says so, a clip's samples must
// not be read; AudioDevice implementations that may meet such a clip (DeferredAudioDevice) wait.
//
// makePlanned can also make only the clips named first and check the others' recipes, keeping
// each to be made the first time find() asks for it (on the asking thread, about a millisecond
// for an effect): the game holds the sounds its scenes have played so far, not every one.
// A long looping tune is held as a stream (synth.h, clipOf), made as it plays.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/pcm.h"
#include "platform/audio/synth.h"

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
  // With `rest` WhenAsked, only the clips in `first` are made; every other recipe is read and
  // checked (its errors reported the same) and kept, and its clip made when find() asks for it.
  enum class Rest { Made, WhenAsked };
  std::vector<std::string> makePlanned(const std::vector<std::string>& first = {}, Rest rest = Rest::Made);

  // Adds or replaces one clip made from recipe text; returns the error, empty on success.
  std::string addRecipe(const std::string& name, std::string_view jsonText);

  // The clip of that name, made or planned; nullptr when there is none or it failed. A clip
  // kept to be made when asked for is made now, on this thread (or by the thread making the
  // planned ones, if that has not read its recipe yet).
  const PcmBuffer* find(std::string_view name) const;
  // Made: its samples may be read on any thread. A clip this bank does not hold counts as made
  // (its owner made it).
  ClipState state(const PcmBuffer& clip) const;
  bool made(const PcmBuffer& clip) const { return state(clip) == ClipState::Made; }
  // The name of a clip held by this bank; empty for any other clip (or none).
  std::string_view nameOf(const PcmBuffer* clip) const;
  std::vector<std::string> names() const;  // sorted; failed ones left out
  std::size_t size() const { return names().size(); }
  // Samples the made clips hold (a streamed one holds none): what the bank costs in memory.
  std::size_t samplesHeld() const;
  void clear();
  ~SoundBank();

 private:
  // Where a clip is on its way to made; kMade and kFailed are final.
  enum Step : unsigned char { kPlanned, kKept, kMaking, kMade, kFailed };
  struct Clip {
    PcmBuffer pcm;
    std::atomic<ClipState> state{ClipState::Waiting};  // stored after pcm is complete
    std::atomic<unsigned char> step{kPlanned};
    std::atomic<bool> asked{false};  // find() wanted it before it was made
    std::unique_ptr<RecipeDef> recipe;  // checked, while kept to be made when asked for
  };
  struct Planned {
    std::string file;
    Clip* clip = nullptr;
    std::size_t order = 0;  // place in file name order, for the errors
  };
  const Clip* clipOf(const PcmBuffer& pcm) const;
  // Makes one planned clip (or with keep, reads and checks its recipe and keeps it); the error
  // text, empty on success.
  std::string make(const Planned& p, bool keep);
  // Makes a kept clip if no other thread is making it; waits for nothing.
  static void makeKept(Clip& clip);

  // Node-based: addresses stay put. Mutable: find() makes a kept clip when it is first asked for.
  mutable std::map<std::string, Clip, std::less<>> clips_;
  std::vector<Planned> planned_;
};

}  // namespace ll
