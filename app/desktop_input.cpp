/*
 * Each SDL event passes through one switch, which feeds the engine's input and returns what is
 * left for the host to do. Mouse and finger positions are scaled to output pixels first and then
 * share press() and release(), so both devices drive the same pointer state. fingerDown_ lasts
 * across batches and holds the mouse off while a finger is down; the two InBatch flags last until
 * beginBatch() clears them.
 */
#include "app/desktop_input.h"

#include <algorithm>

namespace ll {

namespace {

bool isBack(const SDL_Keysym& k) { return k.scancode == SDL_SCANCODE_ESCAPE || k.scancode == SDL_SCANCODE_AC_BACK; }

Vec2 mousePixels(int x, int y, const WindowPixels& s) {
  // With a window 1280 points wide and an output of 2560 pixels, x = 100 becomes 200. The max
  // keeps a zero window size from dividing by zero.
  return {x * static_cast<float>(s.outputW) / std::max(1, s.windowW),
          y * static_cast<float>(s.outputH) / std::max(1, s.windowH)};
}

// Fingers come as fractions of the window.
Vec2 fingerPixels(float x, float y, const WindowPixels& s) { return {x * s.outputW, y * s.outputH}; }

}  // namespace

void DesktopInput::beginBatch() {
  pointerDownInBatch_ = false;
  backDownInBatch_ = false;
}

void DesktopInput::press(Vec2 p) {
  in_.feedPointer(true, p);
  pointerDownInBatch_ = true;
}

void DesktopInput::release(Vec2 p) {
  in_.feedPointer(false, p);
  // When down and up both come between two frames, the pointer state ends as up, so the tap is fed
  // as well to keep the press from being lost.
  if (pointerDownInBatch_) in_.feedPointerTap(p);
}

HostAction DesktopInput::handle(const SDL_Event& e, const WindowPixels& size) {
  switch (e.type) {
    case SDL_QUIT:
      return HostAction::Quit;
    case SDL_KEYDOWN:
      // A held key sends its down event again and again; skipping the repeats makes a long F11
      // press toggle once.
      if (e.key.repeat) break;
      if (isBack(e.key.keysym)) {
        in_.feedKey(Key::Back, true);
        backDownInBatch_ = true;
      } else if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
        return HostAction::ToggleFullscreen;
      }
      break;
    case SDL_KEYUP:
      if (isBack(e.key.keysym)) {
        in_.feedKey(Key::Back, false);
        if (backDownInBatch_) in_.feedKeyTap(Key::Back);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) press(mousePixels(e.button.x, e.button.y, size));
      else release(mousePixels(e.button.x, e.button.y, size));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
      in_.feedPointerPosition(mousePixels(e.motion.x, e.motion.y, size));
      break;
    case SDL_FINGERDOWN:
      if (fingerDown_) break;  // the first finger is the pointer
      fingerDown_ = true;
      finger_ = e.tfinger.fingerId;
      press(fingerPixels(e.tfinger.x, e.tfinger.y, size));
      break;
    case SDL_FINGERMOTION:
      if (fingerDown_ && finger_ == e.tfinger.fingerId) in_.feedPointerPosition(fingerPixels(e.tfinger.x, e.tfinger.y, size));
      break;
    case SDL_FINGERUP:
      if (fingerDown_ && finger_ == e.tfinger.fingerId) {
        release(fingerPixels(e.tfinger.x, e.tfinger.y, size));
        fingerDown_ = false;
      }
      break;
    default:
      break;
  }
  return HostAction::None;
}

}  // namespace ll
