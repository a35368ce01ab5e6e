/*
 * Fits the view's frame into a screen and converts points between pixels, view units and world
 * units. fitView gives the safe rectangle and fillView the area drawn around it; the conversions
 * take their scale from viewport(). anchorFrameFor only computes a frame: anchorFrame() returns it
 * once setAnchorFrame has stored it. Screen y runs down, view y up.
 */
#include "platform/scene/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"

namespace ll {

namespace {
// Guards the divisions below; NaN fails the comparisons, infinity the isfinite tests.
bool usable(float aspect, float screenW, float screenH) {
  return screenW > 0 && screenH > 0 && aspect > 0 && std::isfinite(screenW) && std::isfinite(screenH) &&
         std::isfinite(aspect);
}
}  // namespace

Viewport fitView(float aspect, float screenW, float screenH) {
  if (!usable(aspect, screenW, screenH)) return {0, 0, std::max(screenW, 0.0f), std::max(screenH, 0.0f)};
  const float screenAspect = screenW / screenH;
  // For aspect 1.5 on 2000 x 1000 pixels w is 1500, with 250 left on each side.
  if (screenAspect > aspect) {  // wider screen: the frame spans the height
    const float w = screenH * aspect;
    return {(screenW - w) * 0.5f, 0, w, screenH};
  }
  const float h = screenW / aspect;  // taller screen: the frame spans the width
  return {0, (screenH - h) * 0.5f, screenW, h};
}

Viewport fillView(float aspect, float screenW, float screenH) {
  const Viewport safe = fitView(aspect, screenW, screenH);
  if (!usable(aspect, screenW, screenH)) return safe;
  // The drawn shape: the screen's own, kept between the tallest and widest filled shapes (and
  // never narrower than the safe frame itself, whatever its aspect).
  const float widest = std::max(kWidestFilledShape, aspect), tallest = std::min(kTallestFilledShape, aspect);
  // The two lines above ensure tallest <= aspect <= widest; std::clamp needs its bounds in order.
  const float shape = std::clamp(screenW / screenH, tallest, widest);
  float w = screenW, h = screenH;
  if (screenW / screenH > shape) w = screenH * shape;  // wider than the widest: bars at the sides
  else h = screenW / shape;                          // taller than the tallest: bars above and below
  // Both branches already cover the safe frame; this only absorbs float rounding.
  w = std::max(w, safe.w);
  h = std::max(h, safe.h);
  return {(screenW - w) * 0.5f, (screenH - h) * 0.5f, w, h};
}

namespace {
AnchorFrame& currentAnchorFrame() {
  static AnchorFrame frame;
  return frame;
}
}  // namespace

const AnchorFrame& anchorFrame() { return currentAnchorFrame(); }
void setAnchorFrame(const AnchorFrame& frame) { currentAnchorFrame() = frame; }

Vec2 Camera::visibleHalfExtent(float screenW, float screenH) const {
  const Viewport safe = viewport(screenW, screenH), drawn = drawnArea(screenW, screenH);
  if (safe.w <= 0 || safe.h <= 0) return {halfWidth(), halfHeight};
  // Half extents of 7.5 x 5, a safe frame of 1500 x 1000 and a drawn area of 1800 x 1000 give 9 x
  // 5.
  return {halfWidth() * drawn.w / safe.w, halfHeight * drawn.h / safe.h};
}

AnchorFrame Camera::anchorFrameFor(float screenW, float screenH, const ScreenInsets& insets) const {
  AnchorFrame f;
  f.safe = {{-halfWidth(), -halfHeight}, {halfWidth(), halfHeight}};
  const Viewport safe = viewport(screenW, screenH), drawn = drawnArea(screenW, screenH);
  const float ppu = safe.h > 0 && halfHeight > 0 ? safe.h / (2 * halfHeight) : 0;
  // Without a usable scale all three rectangles are the same, so no anchor moves anything.
  if (ppu <= 0) {
    f.drawn = f.screen = f.safe;
    return f;
  }
  const Vec2 hx = visibleHalfExtent(screenW, screenH);
  f.drawn = {{-hx.x, -hx.y}, {hx.x, hx.y}};
  // The drawn area less the insets that reach into it, in view units.
  auto clampInset = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
  // Insets count from the screen's edge, so one that ends within a bar takes nothing: drawn.x 100
  // and an inset of 60 give 100.
  const float left = std::max(drawn.x, clampInset(insets.left)), top = std::max(drawn.y, clampInset(insets.top));
  const float right = std::min(drawn.x + drawn.w, screenW - clampInset(insets.right));
  const float bottom = std::min(drawn.y + drawn.h, screenH - clampInset(insets.bottom));
  const Vec2 a = screenToView({left, bottom}, screenW, screenH), b = screenToView({right, top}, screenW, screenH);
  // Insets large enough to cross over would swap the corners; min and max keep them in order.
  f.screen = {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
  return f;
}

Vec2 Camera::viewToScreen(Vec2 view, float screenW, float screenH) const {
  const Viewport v = viewport(screenW, screenH);
  const float ppu = v.h / (2 * halfHeight);
  // With the safe frame at x 250, 1500 x 1000 in size, and halfHeight 5, ppu is 100 and view (1,
  // 2) lands at (1100, 300).
  return {v.x + v.w * 0.5f + view.x * ppu, v.y + v.h * 0.5f - view.y * ppu};
}

Vec2 Camera::screenToView(Vec2 screen, float screenW, float screenH) const {
  const Viewport v = viewport(screenW, screenH);
  const float ppu = v.h / (2 * halfHeight);
  // Written as a negation so that NaN, from 0 / 0, is caught as well.
  if (!(ppu > 0)) return {};
  return {(screen.x - v.x - v.w * 0.5f) / ppu, -(screen.y - v.y - v.h * 0.5f) / ppu};
}

Vec3 Camera::screenToWorld(Vec2 screen, float screenW, float screenH) const {
  const Vec2 view = screenToView(screen, screenW, screenH);
  // Only the camera's position counts, not its rotation; the point is put at z = 0.
  const Vec3 cam = object().position();
  return {cam.x + view.x, cam.y + view.y, 0};
}

Vec2 Camera::worldToScreen(Vec3 world, float screenW, float screenH) const {
  const Vec3 cam = object().position();
  return viewToScreen({world.x - cam.x, world.y - cam.y}, screenW, screenH);
}

const Camera& standardCamera() {
  // Both statics are made on the first call, the holder first as it owns the camera; later calls
  // return the same one.
  static GameObject holder("StandardCamera");
  static const Camera& cam = holder.addComponent<Camera>();
  return cam;
}

}  // namespace ll
