#pragma once
// The game's pictures as SDL textures, keyed by file name without extension: the PNGs of
// <assets>/art. Either every picture at once (loadFolder), or the folder indexed and pictures
// loaded as they are needed (load, acquire): the renderer loads what a frame draws and is
// missing before it builds that frame again. The pictures the current scene names are kept
// (keepOnly); the others go once they have not been drawn for a while (endFrame).

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace ll {

struct TextureInfo {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels; 100 px to a unit, times storedScale
  // A big soft picture (a sky, a card) may be stored smaller than it is drawn: <name>.scale
  // beside its PNG says by how much (docs/art.md). Its size in units is width / (100 * this).
  float storedScale = 1;
  bool opaque = false;  // every pixel fully opaque: drawn without blending where nothing shows through
  bool white = false;   // every pixel opaque white: drawn opaque, it is a plain rectangle of its tint
};

// Pictures decoded on worker threads while the caller gets on with other work (creating the
// window and renderer); SdlTextureStore::adopt makes them textures on the renderer's thread.
// Pictures are decoded to SDL_PIXELFORMAT_ARGB8888, the first texture format of SDL's
// renderers, so making the texture is a plain copy.
class PictureDecodeJob {
 public:
  // Starts decoding <artDir>/<name>.png for each name; with onWorkers a single picture is
  // decoded on a worker too, never on the calling thread.
  PictureDecodeJob(const std::filesystem::path& artDir, const std::vector<std::string>& names, bool onWorkers = false);
  PictureDecodeJob(const PictureDecodeJob&) = delete;
  PictureDecodeJob& operator=(const PictureDecodeJob&) = delete;
  ~PictureDecodeJob();  // waits for the workers; frees what was not adopted
  // Every picture decoded (adopting it waits for nothing).
  bool done() const;

  struct State;

 private:
  friend class SdlTextureStore;
  std::unique_ptr<State> state_;
};

class SdlTextureStore {
 public:
  explicit SdlTextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}
  SdlTextureStore(const SdlTextureStore&) = delete;
  SdlTextureStore& operator=(const SdlTextureStore&) = delete;
  ~SdlTextureStore();

  // Loads every *.png of the folder. Returns an empty string on success, else what is wrong,
  // naming the folder or the file ("art/title.png: ..."). Nothing is kept after an error.
  std::string loadFolder(const std::filesystem::path& artDir);

  // Learns which pictures the folder holds, loading none; empty on success, else what is wrong.
  std::string index(const std::filesystem::path& artDir);
  // Makes textures of a decode job's pictures (waiting for it). Empty on success, else the
  // first picture that failed, named as loadFolder names it; the good ones are kept.
  std::string adopt(PictureDecodeJob& job);
  // Loads the named pictures of the indexed folder that are not loaded yet, decoding in
  // parallel; names the folder does not hold are left out. Errors as adopt.
  std::string load(const std::set<std::string, std::less<>>& names);
  // The pictures of the scene starting now: every loaded picture that is not named and was
  // not drawn in the last frame is let go, and from now on one that is not named is let go
  // when it has not been drawn for kUnnamedKeepFrames frames (another scene's, a picture only
  // code names, such as an advert's).
  void keepOnly(const std::set<std::string, std::less<>>& names);
  static constexpr std::uint64_t kUnnamedKeepFrames = 120;
  // Pictures of the current scene to decode on worker threads once its first frames are drawn
  // (kAheadAfterFrames frames after this call), so one it shows later (the ride's lane glow, the
  // hint hand) is a texture before it is first drawn, and no frame stalls on its decoding. They
  // become textures between frames once decoded (endFrame), or in a frame that draws one
  // earlier (waiting for the rest). Call after keepOnly, which forgets them.
  void decodeAhead(const std::set<std::string, std::less<>>& names);
  static constexpr std::uint64_t kAheadAfterFrames = 3;
  // The picture, loaded now if the indexed folder holds it and it is not loaded yet; null when
  // there is no such picture or it cannot be read (tried once). Marks it used this frame.
  const TextureInfo* acquire(std::string_view name);
  // The picture if it is loaded (marked used this frame), else null; loads nothing.
  const TextureInfo* use(std::string_view name);
  // True when the picture is not loaded but the indexed folder holds it and it was not found
  // broken: load() would make it.
  bool loadable(std::string_view name) const;
  // Ends a drawn frame (for keepOnly's "drawn in the last frame"), letting go of the unnamed
  // pictures no longer drawn.
  void endFrame();

  // Moves whenever a picture is made, made again or let go: a picture found by use() or
  // acquire() may be kept and drawn again without a look-up (markUsed) while this stays the same.
  std::uint64_t generation() const { return generation_; }
  // What use() does for a picture it returned since the generation last moved, by its address.
  void markUsed(const TextureInfo* picture) {
    // The info is the first member of its standard-layout entry: the entry has its address.
    reinterpret_cast<Entry*>(const_cast<TextureInfo*>(picture))->lastUsed = frame_;
  }

  const TextureInfo* find(std::string_view name) const;
  std::size_t size() const { return textures_.size(); }
  // Textures made so far (a new one may take a freed one's address).
  std::uint64_t made() const { return made_; }
  void clear();

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    TextureInfo info;  // first, for markUsed
    std::uint64_t lastUsed = 0;
    bool named = false;  // by the current scene (keepOnly)
  };
  static_assert(std::is_standard_layout_v<Entry>);
  std::string make(PictureDecodeJob::State& decoded);
  void adoptAhead();

  SDL_Renderer* renderer_;
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> textures_;
  std::filesystem::path artDir_;
  std::set<std::string, std::less<>> files_;   // indexed pictures
  std::set<std::string, std::less<>> failed_;  // pictures that could not be loaded
  std::set<std::string, std::less<>> named_;   // by the current scene
  bool scene_ = false;                         // keepOnly has said which scene's pictures to keep
  std::uint64_t frame_ = 1;
  std::uint64_t made_ = 0;
  std::uint64_t generation_ = 1;
  std::set<std::string, std::less<>> aheadNames_;  // to decode from frame aheadAt_
  std::uint64_t aheadAt_ = 0;
  std::unique_ptr<PictureDecodeJob> ahead_;  // decoding them
};

}  // namespace ll
