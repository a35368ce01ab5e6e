#pragma once
// Text turned into textures with SDL2_ttf and the Quicksand font: the fonts are read once at
// start-up (a missing or broken font is a start-up error naming the file), and each rendered
// text is kept until it has gone unused for a while.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/render/sdl_texture_store.h"
#include "platform/render/ui.h"

namespace ll {

class SdlTextCache {
 public:
  // Font files looked for in the fonts folder: bold text, regular text.
  static constexpr const char* kBoldFont = "Quicksand-Bold.ttf";
  static constexpr const char* kRegularFont = "Quicksand-Medium.ttf";
  // A text texture unused for this many frames is dropped (changing texts, e.g. a percentage).
  static constexpr std::uint64_t kKeepFrames = 120;

  explicit SdlTextCache(SDL_Renderer* renderer);
  SdlTextCache(const SdlTextCache&) = delete;
  SdlTextCache& operator=(const SdlTextCache&) = delete;
  ~SdlTextCache();

  // Empty on success, else what is wrong, naming the file ("fonts/Quicksand-Bold.ttf: ...").
  std::string loadFonts(const std::filesystem::path& fontDir);

  // The text in white (tinted when drawn) with lines lineHeightPx apart, wrapped at
  // wrapWidthPx (0: only at line breaks) and aligned line by line. Null for empty text.
  const TextureInfo* get(std::string_view text, int lineHeightPx, int wrapWidthPx, bool bold, TextAlign align);
  // Ends a frame: forgets textures left unused for kKeepFrames frames.
  void endFrame();
  std::size_t size() const { return entries_.size(); }

 private:
  using Key = std::tuple<std::string, int, int, bool, int>;
  struct Entry {
    TextureInfo info;
    std::uint64_t lastUsed = 0;
  };
  struct FontFile {
    std::vector<char> bytes;
    float heightPerPoint = 1;  // line height in pixels per point of size
  };
  TTF_Font* font(bool bold, int lineHeightPx);
  void closeFonts();

  SDL_Renderer* renderer_;
  bool ttfStarted_ = false;
  FontFile files_[2];  // bold, regular
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
  std::map<Key, Entry, std::less<>> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace ll
