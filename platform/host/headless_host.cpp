/*
 * Drives the engine in place of a window, calling it directly. Input calls only store raw state,
 * and the engine sees it when a frame begins, so each gesture runs a frame after every change.
 * Without those frames a press and its release would merge.
 */
#include "platform/host/headless_host.h"

#include <cmath>

#include "platform/host/set_up.h"
#include "platform/loop/engine.h"

namespace ll {

HeadlessHost::HeadlessHost(float screenW, float screenH) {
  setUpEngine();
  engine().setScreenSize(screenW, screenH);
}

void HeadlessHost::frame() { engine().frame(kFrame); }
void HeadlessHost::frame(double dt) { engine().frame(dt); }

void HeadlessHost::setScreenSize(float w, float h) { engine().setScreenSize(w, h); }
void HeadlessHost::useScenes(SceneProvider provider) { engine().setSceneProvider(std::move(provider)); }
void HeadlessHost::show(std::unique_ptr<Scene> scene) { engine().replaceScene(std::move(scene)); }
void HeadlessHost::restart() { engine().reset(); }

void HeadlessHost::pointerDown(Vec2 screen) { engine().input().feedPointer(true, screen); }
void HeadlessHost::pointerMove(Vec2 screen) { engine().input().feedPointerPosition(screen); }
// feedPointer() needs a position as well, so the release repeats the one the last frame saw.
void HeadlessHost::pointerUp() { engine().input().feedPointer(false, engine().input().pointerPosition()); }
void HeadlessHost::key(Key k, bool down) { engine().input().feedKey(k, down); }

void HeadlessHost::seconds(double s) {
  // Rounds up, less a small margin for rounding error: 0.51 s is 30.6 frames and runs 31, while
  // 0.5 s stays at 30.
  const int n = static_cast<int>(std::ceil(s / kFrame - 1e-6));
  frames(n);
}

void HeadlessHost::tap(const GameObject& obj) { tapAt(engine().screenPointOf(obj)); }

void HeadlessHost::tapAt(Vec2 screen) {
  pointerDown(screen);
  frame();
  pointerUp();
  frame();
}

void HeadlessHost::drag(Vec2 from, Vec2 to, int n) {
  pointerDown(from);
  frame();
  // Avoids dividing by zero, and the last step still lands on the end point.
  if (n < 1) n = 1;
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(n);
    pointerMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    frame();
  }
  pointerUp();
  frame();
}

void HeadlessHost::backKey() {
  key(Key::Back, true);
  frame();
  key(Key::Back, false);
  frame();
}

void HeadlessHost::holdBack(int n) {
  key(Key::Back, true);
  frames(n);
  key(Key::Back, false);
  frame();
}

}  // namespace ll
