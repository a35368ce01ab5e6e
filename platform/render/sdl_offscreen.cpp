/*
 * Stacks three layers: a surface in memory, SDL's software renderer over it, and the game's
 * renderer on top. Construction stops at the first layer that fails and keeps the reason in
 * error_. Frames are drawn into the surface, which the PNG writer and the pixel reader then read
 * back.
 */
#include "platform/render/sdl_offscreen.h"

#include <SDL_image.h>

#include "platform/log/log.h"

namespace ll {

OffscreenRenderer::OffscreenRenderer(int width, int height, const std::filesystem::path& assetDir)
    : width_(width), height_(height) {
  if (width <= 0 || height <= 0) {
    error_ = "offscreen size must be positive, not " + std::to_string(width) + " x " + std::to_string(height);
    return;
  }
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface_) {
    error_ = std::string("cannot make an offscreen surface: ") + SDL_GetError();
    return;
  }
  sdl_ = SDL_CreateSoftwareRenderer(surface_);
  if (!sdl_) {
    error_ = std::string("cannot make a software renderer: ") + SDL_GetError();
    return;
  }
  SdlRendererBuild built = SdlRenderer::create(sdl_, assetDir);
  renderer_ = std::move(built.renderer);
  error_ = std::move(built.error);
}

OffscreenRenderer::~OffscreenRenderer() {
  renderer_.reset();  // its textures belong to the SDL renderer
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

void OffscreenRenderer::drawFrame() {
  if (!renderer_) return;
  renderer_->drawFrame();
  // Presenting flushes the commands SDL has queued, so the surface holds the finished frame before
  // it is read.
  SDL_RenderPresent(sdl_);
}

bool OffscreenRenderer::writePng(const std::filesystem::path& path) const {
  if (!surface_ || path.empty()) {
    log::warning("cannot write a screenshot: " + std::string(surface_ ? "no file name" : "nothing drawn"));
    return false;
  }
  if (IMG_SavePNG(surface_, path.string().c_str()) != 0) {
    log::warning("cannot write the screenshot " + path.string() + ": " + IMG_GetError());
    return false;
  }
  return true;
}

SDL_Color OffscreenRenderer::pixel(int x, int y) const {
  // Outside the surface the alpha is 0, while a real pixel has 255, so callers can tell them
  // apart.
  if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  // The pitch is in bytes and may exceed 4 x width, so the row is found in bytes before x counts
  // 32-bit pixels.
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
  const Uint32 p = reinterpret_cast<const Uint32*>(row)[x];
  SDL_Color c;
  SDL_GetRGB(p, surface_->format, &c.r, &c.g, &c.b);
  c.a = 255;
  return c;
}

}  // namespace ll
