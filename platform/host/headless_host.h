#pragma once
// The headless host: no window, fixed 1/60 s frames, input fed by code. Tests and the
// scenario runner drive the engine through it: frames, input, the screen, where scenes come
// from, starting again. It keeps them off the engine's own header. Making one sets the engine up
// (setUpEngine, platform/host/set_up.h).

#include <memory>

#include "platform/base/math.h"
#include "platform/input/input.h"
#include "platform/scene/scene_build.h"

namespace ll {

class GameObject;
class Scene;

class HeadlessHost {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  explicit HeadlessHost(float screenW = 1500, float screenH = 1000);

  void frame();
  // One frame of dt seconds (a long pause, a slow phone).
  void frame(double dt);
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

  void setScreenSize(float w, float h);
  // Where scenes asked for by name come from.
  void useScenes(SceneProvider provider);
  // Makes this scene the current one now.
  void show(std::unique_ptr<Scene> scene);
  // Everything torn down for a fresh run: scenes, kept objects, tweens, routines, clocks, input.
  void restart();
};

}  // namespace ll
