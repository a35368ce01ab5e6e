/*
 * Turns strings into white textures with SDL_ttf by two routes that share one set of opened fonts.
 * One renders a whole text, wrapped and aligned, into its own texture and keeps it under text,
 * size, wrap width, weight and alignment. The other packs the printable ASCII glyphs of one size
 * into an atlas and lays a line out as rectangles of it, with kerning measured per pair. Font
 * files are first only checked by tag, then read and probed when a size is first asked for. The
 * frame counter dates each whole-text entry, and ending a frame drops the stale ones; atlases go
 * only when too many sizes pile up or at destruction.
 */
#include "platform/render/sdl_text_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/log/log.h"

namespace ll {

namespace {

// Sizes are measured once at this point size to learn the font's line height per point.
constexpr int kProbePoints = 100;
// Fonts are opened per pixel size; past this many sizes (a window resized often) all close.
constexpr std::size_t kMaxOpenFonts = 32;

// The memory is read in place, not copied, so the bytes must stay unchanged until the font is
// closed. The 1 hands the stream to SDL_ttf, which frees it with the font.
TTF_Font* openFromMemory(const std::vector<char>& bytes, int points) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? TTF_OpenFontRW(rw, 1, points) : nullptr;
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// Runs before the members are destroyed, so the fonts close while their file bytes still exist,
// and before TTF_Quit, which must come after the last font is closed.
SdlTextCache::~SdlTextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.info.texture);
  for (auto& [key, a] : atlases_)
    if (a.texture.texture) SDL_DestroyTexture(a.texture.texture);
  closeFonts();
  if (ttfStarted_) TTF_Quit();
}

void SdlTextCache::closeFonts() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
}

std::string SdlTextCache::loadFonts(const std::filesystem::path& fontDir) {
  // Open fonts still read from the byte vectors that the assignments below replace, so they have
  // to close first.
  closeFonts();
  const char* names[2] = {kBoldFont, kRegularFont};
  for (int i = 0; i < 2; ++i) {
    const std::string label = std::string("fonts/") + names[i];
    std::error_code ec;
    const std::filesystem::path file = fontDir / names[i];
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) return label + ": missing (looked in " + fontDir.string() + ")";
    if (size == 0) return label + ": empty file";
    // The file's tag, checked now without starting FreeType: TrueType, OpenType or a collection.
    char tag[4] = {};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(tag, 4)) return label + ": cannot be read";
    const std::string_view t(tag, 4);
    // The length is given because the TrueType tag starts with a zero byte, which would otherwise
    // end the string at once.
    if (t != std::string_view("\0\1\0\0", 4) && t != "OTTO" && t != "true" && t != "ttcf")
      return label + ": not a usable font (no TrueType or OpenType tag)";
    files_[i] = FontFile{file, label};
  }
  return {};
}

bool SdlTextCache::openFile(FontFile& file) {
  if (file.opened) return !file.bytes.empty();
  // Set before anything can fail: a failure leaves the bytes empty, and later calls answer false
  // from that without reading or warning again.
  file.opened = true;
  auto unusable = [&file](const std::string& why) {
    log::warning(file.label + ": " + why + "; its texts are not drawn");
    file.bytes.clear();
    return false;
  };
  if (!ttfStarted_) {
    if (TTF_Init() != 0) return unusable(std::string("SDL_ttf cannot start: ") + TTF_GetError());
    ttfStarted_ = true;
  }
  std::ifstream in(file.path, std::ios::binary);
  if (!in) return unusable("cannot be read");
  file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (file.bytes.empty()) return unusable("empty file");
  TTF_Font* probe = openFromMemory(file.bytes, kProbePoints);
  if (!probe) return unusable(std::string("not a usable font (") + TTF_GetError() + ")");
  const int h = TTF_FontHeight(probe);
  TTF_CloseFont(probe);
  if (h <= 0) return unusable("font reports no line height");
  // For example, a line height of 125 at 100 points gives 1.25 pixels per point, so a 40 pixel
  // line is later opened at 32 points.
  file.heightPerPoint = static_cast<float>(h) / kProbePoints;
  return true;
}

namespace {
// The most pixels one text's picture may take (64 MB).
constexpr double kMaxTextPixels = 16.0 * 1024 * 1024;
}  // namespace

TTF_Font* SdlTextCache::font(bool bold, int lineHeightPx) {
  const auto key = std::make_pair(bold, lineHeightPx);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  // This closes every font handed out before, so a caller must not hold one across a call for
  // another size or weight.
  if (fonts_.size() >= kMaxOpenFonts) closeFonts();
  FontFile& file = files_[bold ? 0 : 1];
  if (!openFile(file)) return nullptr;
  const int points = std::max(1, static_cast<int>(std::lround(lineHeightPx / file.heightPerPoint)));
  TTF_Font* f = openFromMemory(file.bytes, points);
  if (f) fonts_[key] = f;
  return f;
}

// The size limit counts bytes, not characters: at a 40 pixel line each byte stands for 1600
// pixels, so 10485 bytes pass and 10486 are refused. Failures are not remembered, so the next call
// tries again. The returned pointer stays good until endFrame() drops the entry, since map nodes
// do not move.
const TextureInfo* SdlTextCache::get(std::string_view text, int lineHeightPx, int wrapWidthPx, bool bold,
                                     TextAlign align) {
  if (text.empty() || lineHeightPx <= 0) return nullptr;
  // No glyph is wider than its line is high, so this bounds the picture the text becomes: a long
  // text at a large size would otherwise ask for hundreds of megabytes in one go.
  if (static_cast<double>(text.size()) * lineHeightPx * lineHeightPx > kMaxTextPixels) return nullptr;
  // Negative widths share the entry of 0, and none reaches the unsigned cast below, where it would
  // become a huge width.
  wrapWidthPx = std::max(0, wrapWidthPx);
  // Looked up without making a key, so drawing a text already made allocates nothing.
  const Probe probe{text, lineHeightPx, wrapWidthPx, bold, static_cast<int>(align)};
  if (auto it = entries_.find(probe); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.info;
  }
  Key key{std::string(text), lineHeightPx, wrapWidthPx, bold, static_cast<int>(align)};
  TTF_Font* f = font(bold, lineHeightPx);
  if (!f) return nullptr;
  // The alignment stays set on the font, which all texts of this size and weight share, so it is
  // set again before each rendering.
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  // Refers to the string inside the key, which is zero-terminated as SDL_ttf needs; the key may be
  // moved only after the last use of it.
  const std::string& s = std::get<0>(key);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(wrapWidthPx));
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!t) return nullptr;
  ++made_;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto [it, inserted] = entries_.emplace(std::move(key), Entry{{t, w, h}, frame_});
  return &it->second.info;
}

// Needs an atlas whose kerning table is filled in and both characters within the glyph range. The
// table has 95 columns, so 'A' then 'V' is at 33 * 95 + 54 = 3189.
int SdlTextCache::kern(Atlas& a, bool bold, int lineHeightPx, char previous, char c) {
  std::int16_t& k = a.kerning[(previous - kFirstGlyph) * Atlas::kGlyphs + (c - kFirstGlyph)];
  if (k != Atlas::kUnknown) return k;
  // Stored before measuring, so a pair that cannot be measured keeps 0 and is not tried again.
  k = 0;
  TTF_Font* f = font(bold, lineHeightPx);
  if (!f) return k;
  // The pair's width as the font sets it, less its width laid out from the glyphs alone.
  const char pair[3] = {previous, c, 0};
  int shaped = 0, h = 0;
  if (TTF_SizeUTF8(f, pair, &shaped, &h) != 0) return k;
  const Atlas::Place& p = a.glyphs[previous - kFirstGlyph];
  const Atlas::Place& q = a.glyphs[c - kFirstGlyph];
  const int left = std::min({0, p.offsetX, p.advance + q.offsetX});
  const int right = std::max({p.advance + q.advance, p.offsetX + p.src.w, p.advance + q.offsetX + q.src.w});
  // With advances 20 and 18 and no overhang, the plain width is 38; a shaped width of 36 gives -2.
  // The clamp keeps the value in 16 bits and apart from kUnknown.
  k = static_cast<std::int16_t>(std::clamp(shaped - (right - left), -1000, 1000));
  return k;
}

SdlTextCache::Atlas& SdlTextCache::atlas(bool bold, int lineHeightPx) {
  const auto key = std::make_pair(bold, lineHeightPx);
  if (auto it = atlases_.find(key); it != atlases_.end()) return it->second;
  if (atlases_.size() >= kMaxOpenFonts) {  // a window resized often: start again
    // Pointers that line() returned earlier die here, so they must not be kept across a call for a
    // new size.
    for (auto& [k, a] : atlases_)
      if (a.texture.texture) SDL_DestroyTexture(a.texture.texture);
    atlases_.clear();
  }
  // Entered before anything can fail, so a size that cannot be made is found again with a null
  // texture instead of being rebuilt on each call.
  Atlas& a = atlases_[key];
  TTF_Font* f = font(bold, lineHeightPx);
  if (!f) return a;
  a.lineHeight = TTF_FontHeight(f);
  // Every glyph rendered once, then packed in shelves into one picture.
  constexpr int kAtlasWidth = 1024;
  SDL_Surface* pictures[kLastGlyph - kFirstGlyph + 1] = {};
  int x = 0, y = 0, shelf = 0;
  bool ok = true;
  for (char c = kFirstGlyph; c <= kLastGlyph; ++c) {
    Atlas::Place& p = a.glyphs[c - kFirstGlyph];
    int minx = 0, maxx = 0, miny = 0, maxy = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &p.advance) != 0) ok = false;
    p.offsetX = std::min(0, minx);
    if (c == ' ') continue;  // nothing to draw, only its advance
    SDL_Surface* g = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
    if (!g || g->w > kAtlasWidth) {
      ok = false;
      if (g) SDL_FreeSurface(g);
      continue;
    }
    pictures[c - kFirstGlyph] = g;
    // A 20 pixel glyph at x 1010 would end at 1030, past 1024, so it starts a new shelf; after a
    // first shelf 50 high that is y 51, with one pixel left empty between.
    if (x + g->w > kAtlasWidth) {
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    p.src = {x, y, g->w, g->h};
    x += g->w + 1;
    shelf = std::max(shelf, g->h);
  }
  SDL_Surface* sheet = ok ? SDL_CreateRGBSurfaceWithFormat(0, kAtlasWidth, y + shelf, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (sheet) {
    SDL_FillRect(sheet, nullptr, 0);
    for (char c = kFirstGlyph; c <= kLastGlyph; ++c)
      if (SDL_Surface* g = pictures[c - kFirstGlyph]) {
        // Copies colour and alpha as they are. Blending onto the clear sheet would darken the soft
        // edges by their alpha, and drawing would apply it a second time.
        SDL_SetSurfaceBlendMode(g, SDL_BLENDMODE_NONE);
        // A copy, because the blit writes the clipped rectangle back into it.
        SDL_Rect dst = a.glyphs[c - kFirstGlyph].src;
        SDL_BlitSurface(g, nullptr, sheet, &dst);
      }
    if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, sheet)) {
      ++made_;
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      a.texture = {t, sheet->w, sheet->h};
    }
    SDL_FreeSurface(sheet);
  }
  for (SDL_Surface* g : pictures)
    if (g) SDL_FreeSurface(g);
  if (!a.texture.texture) return a;
  // Kerning is measured per pair the first time the pair is drawn (the font's shaping allocates),
  // and up front for the pairs of changing numbers, so a counting text allocates nothing.
  a.kerning.assign(Atlas::kGlyphs * Atlas::kGlyphs, Atlas::kUnknown);
  constexpr std::string_view kNumberGlyphs = "0123456789%:.,/-+ ";
  // 18 characters make 324 pairs, the space included.
  for (char p : kNumberGlyphs)
    for (char c : kNumberGlyphs) kern(a, bold, lineHeightPx, p, c);
  return a;
}

const TextureInfo* SdlTextCache::line(std::string_view text, int lineHeightPx, bool bold, std::vector<Glyph>& out,
                                      int& width, int& height) {
  out.clear();
  if (text.empty() || lineHeightPx <= 0 || lineHeightPx > kMaxAtlasLinePixels) return nullptr;
  // Bytes of multi-byte UTF-8 fail here whether char is signed (below the space) or unsigned
  // (above '~'), so the indexing below stays in range.
  for (char c : text)
    if (c < kFirstGlyph || c > kLastGlyph) return nullptr;
  Atlas& a = atlas(bold, lineHeightPx);
  if (!a.texture.texture) return nullptr;
  int pen = 0, left = 0, right = 0;
  char previous = 0;
  for (char c : text) {
    const Atlas::Place& p = a.glyphs[c - kFirstGlyph];
    // The first glyph has no predecessor and gets no kerning; for the others it shifts the pen
    // before the glyph is placed.
    if (previous) pen += kern(a, bold, lineHeightPx, previous, c);
    previous = c;
    if (p.src.w > 0) {
      out.push_back({p.src, pen + p.offsetX, 0});
      left = std::min(left, pen + p.offsetX);
      right = std::max(right, pen + p.offsetX + p.src.w);
    }
    pen += p.advance;
  }
  // Counts the last advance too, so trailing spaces widen the line.
  right = std::max(right, pen);
  // A first glyph that reaches 2 pixels left of the pen makes left -2; everything moves right by 2
  // and the width grows by 2, so no x is negative.
  for (Glyph& g : out) g.x -= left;
  width = right - left;
  height = a.lineHeight;
  return &a.texture;
}

void SdlTextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    // A text last used in frame 10 survives while the counter is at most 130 and is dropped when
    // it reaches 131, after 120 frames without use.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.info.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ll
