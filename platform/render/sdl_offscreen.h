#pragma once
// Drawing with no window and no display: the game's renderer on SDL's software renderer over a
// surface in memory, and the last frame written out as a PNG (screenshots, tests, benchmarks).

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/render/sdl_renderer.h"

namespace ll {

class OffscreenRenderer {
 public:
  // Loads the art and fonts of assetDir; check ok() and error() before drawing.
  OffscreenRenderer(int width, int height, const std::filesystem::path& assetDir);
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;
  ~OffscreenRenderer();

  bool ok() const { return renderer_ != nullptr; }
  // Why it cannot draw (a missing or broken picture or font, named), empty when ok().
  const std::string& error() const { return error_; }

  // Draws the engine's current frame into the surface.
  void drawFrame();
  // Writes the last drawn frame as a PNG; false (with a log warning) when it cannot.
  bool writePng(const std::filesystem::path& path) const;

  int width() const { return width_; }
  int height() const { return height_; }
  // The colour of one pixel of the last frame (alpha is always opaque).
  SDL_Color pixel(int x, int y) const;
  SdlRenderer* renderer() const { return renderer_.get(); }
  SDL_Surface* surface() const { return surface_; }

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  std::string error_;
};

}  // namespace ll
