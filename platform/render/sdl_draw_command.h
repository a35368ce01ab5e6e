#pragma once
// One textured quad of a frame's draw list, as handed to SDL.

#include <SDL.h>

namespace ll {

// The picture's source rectangle, the output rectangle (before rotation), the clockwise angle on
// screen, mirroring and the tint.
struct DrawCommand {
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  bool clipToView = false;  // kept inside the camera's viewport (world and UI)
  bool blend = true;        // false: an opaque picture at full alpha, unturned, replaces what is below
  bool fill = false;        // an all-white picture drawn opaque: a rectangle of the tint, no texture read
  // The point the quad turns about, from dst's top left; the centre of dst when not set.
  bool hasPivot = false;
  SDL_FPoint pivot{};
};

// The same quad drawn the same way (every field equal).
bool sameDraw(const DrawCommand& a, const DrawCommand& b);

}  // namespace ll
