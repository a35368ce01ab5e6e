#pragma once
// The yardstick of the drawing benchmarks: one frame's draw commands replayed with nothing but
// SDL calls (letterbox clear, view background, quads with tint, clip, turn and flip).

#include <SDL.h>

#include <vector>

#include "platform/render/sdl_renderer.h"

namespace llbench {

inline void replayPlain(SDL_Renderer* sdl, const SDL_Rect& view, SDL_Color background,
                        const std::vector<ll::DrawCommand>& cmds) {
  SDL_RenderSetClipRect(sdl, nullptr);
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl, 0x2B, 0x2D, 0x42, 0xFF);
  SDL_RenderClear(sdl);
  SDL_SetRenderDrawColor(sdl, background.r, background.g, background.b, 255);
  SDL_RenderFillRect(sdl, &view);
  bool clipped = false;
  for (const ll::DrawCommand& c : cmds) {
    if (c.clipToView != clipped) {
      SDL_RenderSetClipRect(sdl, c.clipToView ? &view : nullptr);
      clipped = c.clipToView;
    }
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(sdl, c.texture, &c.src, &c.dst);
    else
      SDL_RenderCopyExF(sdl, c.texture, &c.src, &c.dst, c.angle, c.hasPivot ? &c.pivot : nullptr, c.flip);
  }
  SDL_RenderSetClipRect(sdl, nullptr);
  SDL_RenderPresent(sdl);
}

}  // namespace llbench
