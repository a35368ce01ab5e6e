#pragma once
// The game's pictures as SDL textures: every PNG of <assets>/art loaded at start-up, keyed by
// file name without extension. A picture that cannot be loaded is a start-up error naming it.

#include <SDL.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ll {

struct TextureInfo {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;  // pixels; 100 px to a unit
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

  const TextureInfo* find(std::string_view name) const;
  std::size_t size() const { return textures_.size(); }
  void clear();

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  SDL_Renderer* renderer_;
  std::unordered_map<std::string, TextureInfo, NameHash, std::equal_to<>> textures_;
};

}  // namespace ll
