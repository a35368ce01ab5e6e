#pragma once
// Text turned into textures with SDL2_ttf and the Quicksand font: the fonts are read once at
// start-up (a missing or broken font is a start-up error naming the file), and each rendered
// text is kept until it has gone unused for a while.

#include <SDL.h>
#include <SDL_ttf.h>

#include <climits>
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

  // Empty when both font files are there, else what is wrong, naming the file
  // ("fonts/Quicksand-Bold.ttf: ..."). A font is read and opened when a text first needs it
  // (a menu that shows no text holds no font); one that then proves unusable is warned about
  // once and its texts are not drawn.
  std::string loadFonts(const std::filesystem::path& fontDir);

  // The text in white (tinted when drawn) with lines lineHeightPx apart, wrapped at
  // wrapWidthPx (0: only at line breaks) and aligned line by line. Null for empty text.
  const TextureInfo* get(std::string_view text, int lineHeightPx, int wrapWidthPx, bool bold, TextAlign align);
  // Lines taller than this are made as one picture (get()): their atlas would be large.
  static constexpr int kMaxAtlasLinePixels = 128;
  // One glyph of a line, its place from the line's top left, in pixels.
  struct Glyph {
    SDL_Rect src;  // in the atlas
    int x, y;
  };
  // A single line of printable ASCII as glyphs out of one atlas texture per font size, made
  // the first time the size is used: a text that changes every frame (a percentage) then costs
  // no new texture and no allocation. Fills `out` (kept by the caller, so its room is reused)
  // and the line's size; null when the text holds anything else, the line is taller than
  // kMaxAtlasLinePixels or the atlas cannot be made, and the caller uses get().
  const TextureInfo* line(std::string_view text, int lineHeightPx, bool bold, std::vector<Glyph>& out, int& width,
                          int& height);
  // Ends a frame: forgets textures left unused for kKeepFrames frames.
  void endFrame();
  std::size_t size() const { return entries_.size(); }
  // Textures made so far (a new one may take a freed one's address).
  std::uint64_t made() const { return made_; }

 private:
  using Key = std::tuple<std::string, int, int, bool, int>;
  using Probe = std::tuple<std::string_view, int, int, bool, int>;
  // Orders keys and the probes that look them up without a copy of the text. Both sides are
  // compared as probes: std::less<> over tuples of different element types does not build with
  // clang on GCC's library.
  struct KeyLess {
    using is_transparent = void;
    static Probe view(const Key& k) { return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k)}; }
    static const Probe& view(const Probe& p) { return p; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return view(a) < view(b); }
  };
  struct Entry {
    TextureInfo info;
    std::uint64_t lastUsed = 0;
  };
  struct FontFile {
    std::filesystem::path path;
    std::string label;        // "fonts/NAME", for the warning
    bool opened = false;      // read and probed (or found unusable: bytes empty)
    std::vector<char> bytes;  // the file, which SDL_ttf reads its glyphs from
    float heightPerPoint = 1;  // line height in pixels per point of size
  };
  static constexpr char kFirstGlyph = ' ', kLastGlyph = '~';
  struct Atlas {
    TextureInfo texture;  // null texture: this size could not be made
    int lineHeight = 0;
    static constexpr int kGlyphs = kLastGlyph - kFirstGlyph + 1;
    // Kerning in pixels, kGlyphs x kGlyphs, previous glyph first; kUnknown until measured.
    static constexpr std::int16_t kUnknown = INT16_MIN;
    std::vector<std::int16_t> kerning;
    struct Place {
      SDL_Rect src{};  // empty for a glyph with no pixels (the space)
      int offsetX = 0;  // from the pen position to the glyph picture's left edge
      int advance = 0;
    } glyphs[kGlyphs];
  };
  TTF_Font* font(bool bold, int lineHeightPx);
  // Reads and probes the file the first time; false when it cannot be used.
  bool openFile(FontFile& file);
  Atlas& atlas(bool bold, int lineHeightPx);
  int kern(Atlas& a, bool bold, int lineHeightPx, char previous, char c);
  void closeFonts();

  SDL_Renderer* renderer_;
  bool ttfStarted_ = false;
  FontFile files_[2];  // bold, regular
  std::map<std::pair<bool, int>, TTF_Font*> fonts_;
  std::map<Key, Entry, KeyLess> entries_;
  std::map<std::pair<bool, int>, Atlas> atlases_;
  std::uint64_t frame_ = 0;
  std::uint64_t made_ = 0;
};

}  // namespace ll
