#include "platform/render/sdl_text_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace ll {

namespace {

// Sizes are measured once at this point size to learn the font's line height per point.
constexpr int kProbePoints = 100;
// Fonts are opened per pixel size; past this many sizes (a window resized often) all close.
constexpr std::size_t kMaxOpenFonts = 32;

TTF_Font* openFromMemory(const std::vector<char>& bytes, int points) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return rw ? TTF_OpenFontRW(rw, 1, points) : nullptr;
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

SdlTextCache::~SdlTextCache() {
  for (auto& [key, e] : entries_) SDL_DestroyTexture(e.info.texture);
  closeFonts();
  if (ttfStarted_) TTF_Quit();
}

void SdlTextCache::closeFonts() {
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
}

std::string SdlTextCache::loadFonts(const std::filesystem::path& fontDir) {
  if (!ttfStarted_) {
    if (TTF_Init() != 0) return std::string("SDL_ttf cannot start: ") + TTF_GetError();
    ttfStarted_ = true;
  }
  closeFonts();
  const char* names[2] = {kBoldFont, kRegularFont};
  for (int i = 0; i < 2; ++i) {
    const std::string label = std::string("fonts/") + names[i];
    std::ifstream in(fontDir / names[i], std::ios::binary);
    if (!in) return label + ": missing (looked in " + fontDir.string() + ")";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return label + ": empty file";
    files_[i].bytes = std::move(bytes);
    TTF_Font* probe = openFromMemory(files_[i].bytes, kProbePoints);
    if (!probe) return label + ": not a usable font (" + TTF_GetError() + ")";
    const int h = TTF_FontHeight(probe);
    TTF_CloseFont(probe);
    if (h <= 0) return label + ": font reports no line height";
    files_[i].heightPerPoint = static_cast<float>(h) / kProbePoints;
  }
  return {};
}

namespace {
// The most pixels one text's picture may take (64 MB).
constexpr double kMaxTextPixels = 16.0 * 1024 * 1024;
}  // namespace

TTF_Font* SdlTextCache::font(bool bold, int lineHeightPx) {
  const auto key = std::make_pair(bold, lineHeightPx);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (fonts_.size() >= kMaxOpenFonts) closeFonts();
  const FontFile& file = files_[bold ? 0 : 1];
  if (file.bytes.empty()) return nullptr;
  const int points = std::max(1, static_cast<int>(std::lround(lineHeightPx / file.heightPerPoint)));
  TTF_Font* f = openFromMemory(file.bytes, points);
  if (f) fonts_[key] = f;
  return f;
}

const TextureInfo* SdlTextCache::get(std::string_view text, int lineHeightPx, int wrapWidthPx, bool bold,
                                     TextAlign align) {
  if (text.empty() || lineHeightPx <= 0) return nullptr;
  // No glyph is wider than its line is high, so this bounds the picture the text becomes: a long
  // text at a large size would otherwise ask for hundreds of megabytes in one go.
  if (static_cast<double>(text.size()) * lineHeightPx * lineHeightPx > kMaxTextPixels) return nullptr;
  wrapWidthPx = std::max(0, wrapWidthPx);
  Key key{std::string(text), lineHeightPx, wrapWidthPx, bold, static_cast<int>(align)};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.info;
  }
  TTF_Font* f = font(bold, lineHeightPx);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                             : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                         : TTF_WRAPPED_ALIGN_CENTER);
  const std::string& s = std::get<0>(key);
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), SDL_Color{255, 255, 255, 255},
                                                        static_cast<Uint32>(wrapWidthPx));
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, surface);
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  auto [it, inserted] = entries_.emplace(std::move(key), Entry{{t, w, h}, frame_});
  return &it->second.info;
}

void SdlTextCache::endFrame() {
  ++frame_;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.info.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace ll
