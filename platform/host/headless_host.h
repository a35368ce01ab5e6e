#pragma once
// The headless host: no window, fixed 1/60 s frames, input fed by code. Tests and the
// scenario runner drive the engine through it.

#include "platform/base/math.h"
#include "platform/input/input.h"

namespace ll {

class GameObject;

class HeadlessHost {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit HeadlessHost(float screenW = 1500, float screenH = 1000);

  void frame();
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Whole frames covering s seconds.
  void seconds(double s);

  // Pointer and keys, applied from the next frame on.
  void pointerDown(Vec2 screen);
  void pointerMove(Vec2 screen);
  void pointerUp();
  void key(Key k, bool down);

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
