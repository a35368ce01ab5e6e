#include "platform/scene/camera.h"

#include "platform/scene/game_object.h"

namespace ll {

Viewport fitView(float aspect, float screenW, float screenH) {
  if (screenW <= 0 || screenH <= 0 || aspect <= 0) return {0, 0, screenW, screenH};
  const float screenAspect = screenW / screenH;
  if (screenAspect > aspect) {  // wider screen: bars left and right
    const float w = screenH * aspect;
    return {(screenW - w) * 0.5f, 0, w, screenH};
  }
  const float h = screenW / aspect;  // taller screen: bars top and bottom
  return {0, (screenH - h) * 0.5f, screenW, h};
}

Vec2 Camera::viewToScreen(Vec2 view, float screenW, float screenH) const {
  const Viewport v = viewport(screenW, screenH);
  const float ppu = v.h / (2 * halfHeight);
  return {v.x + v.w * 0.5f + view.x * ppu, v.y + v.h * 0.5f - view.y * ppu};
}

Vec2 Camera::screenToView(Vec2 screen, float screenW, float screenH) const {
  const Viewport v = viewport(screenW, screenH);
  const float ppu = v.h / (2 * halfHeight);
  if (ppu <= 0) return {};
  return {(screen.x - v.x - v.w * 0.5f) / ppu, -(screen.y - v.y - v.h * 0.5f) / ppu};
}

Vec3 Camera::screenToWorld(Vec2 screen, float screenW, float screenH) const {
  const Vec2 view = screenToView(screen, screenW, screenH);
  const Vec3 cam = object().position();
  return {cam.x + view.x, cam.y + view.y, 0};
}

Vec2 Camera::worldToScreen(Vec3 world, float screenW, float screenH) const {
  const Vec3 cam = object().position();
  return viewToScreen({world.x - cam.x, world.y - cam.y}, screenW, screenH);
}

const Camera& standardCamera() {
  static GameObject holder("StandardCamera");
  static const Camera& cam = holder.addComponent<Camera>();
  return cam;
}

}  // namespace ll
