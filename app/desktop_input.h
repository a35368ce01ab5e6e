#pragma once
// The desktop host's input: SDL mouse, touch and key events turned into the engine's one
// pointer (in the renderer's output pixels) and its back key, plus the host's own keys.

#include <SDL.h>

#include "platform/input/input.h"

namespace ll {

// What the host itself must do after an event.
enum class HostAction { None, Quit, ToggleFullscreen };

// Window size in points (mouse events) and the renderer's output in pixels (the engine's
// screen); they differ on high-density displays.
struct WindowPixels {
  int windowW = 1, windowH = 1;
  int outputW = 1, outputH = 1;
};

class DesktopInput {
 public:
  explicit DesktopInput(Input& input) : in_(input) {}

  // Call before the events that arrive between two frames.
  void beginBatch();
  // Feeds one event. The mouse and the first finger are the pointer (a second finger and the
  // mouse events SDL makes from touches are ignored); Escape and the Android back button are
  // the back key; a press and release within one batch still count as a press.
  HostAction handle(const SDL_Event& e, const WindowPixels& size);

 private:
  void press(Vec2 p);
  void release(Vec2 p);

  Input& in_;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool pointerDownInBatch_ = false;
  bool backDownInBatch_ = false;
};

}  // namespace ll
