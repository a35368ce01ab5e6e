#pragma once
// The headless host: no window, fixed 1/60 s frames, input fed by code. Tests and the
// scenario runner drive the engine through it.

#include "platform/loop/engine.h"

namespace ll {

class HeadlessHost {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit HeadlessHost(float screenW = 1500, float screenH = 1000);

  void frame() { engine().frame(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Whole frames covering s seconds.
  void seconds(double s);

  // Pointer and keys, applied from the next frame on.
  void pointerDown(Vec2 screen) { engine().input().feedPointer(true, screen); }
  void pointerMove(Vec2 screen) { engine().input().feedPointerPosition(screen); }
  void pointerUp() { engine().input().feedPointer(false, engine().input().pointerPosition()); }
  void key(Key k, bool down) { engine().input().feedKey(k, down); }

  // Press at the object's screen point for one frame, release, one frame.
  void tap(const GameObject& obj);
  void tapAt(Vec2 screen);
  // Press at from, move to `to` over n frames, release (one more frame).
  void drag(Vec2 from, Vec2 to, int n);
  // Back key down for one frame, then up for one frame.
  void backKey();
  void holdBack(int n);
};

}  // namespace ll
