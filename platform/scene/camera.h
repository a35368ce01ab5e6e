#pragma once
// The orthographic camera and how its view fills a screen. The view's own shape (its aspect,
// 3 : 2 in every scene) is the safe frame: always wholly on screen, unstretched and centred.
// A wider screen shows more of the world left and right of it, a taller one more above and
// below, up to the widest and tallest filled shapes; beyond those the rest is bars.

#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

// The shape every scene is laid out for, its safe frame: a view 1.5 times as wide as it is
// high (3:2, 15 x 10 units with the usual half-height of 5).
inline constexpr float kViewAspect = 1.5f;  // width over height

// Screen shapes (width over height) filled to every edge; outside them, bars fill the rest.
inline constexpr float kTallestFilledShape = 4.0f / 3.0f;
inline constexpr float kWidestFilledShape = 21.0f / 9.0f;

// A rectangle of the screen.
struct Viewport {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, origin top left, y down
};
// Where a view of this aspect lands on the screen unstretched and whole: the safe frame.
Viewport fitView(float aspect, float screenW, float screenH);
// The part of the screen drawn: the safe frame grown to the screen's edges, up to the widest and
// tallest filled shapes (centred; bars beyond).
Viewport fillView(float aspect, float screenW, float screenH);

// Pixels at the screen's edges that the device keeps for itself (a notch, rounded corners, a
// home indicator): anchored UI keeps clear of them.
struct ScreenInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
};

// The rectangles screen-fixed UI is anchored to this frame, in view units (origin at the safe
// frame's centre, y up): the safe frame itself, the drawn part of the screen, and that part
// less the insets. The engine keeps it up to date (each frame, and when the screen changes).
struct ViewBox {
  Vec2 min, max;
};
struct AnchorFrame {
  ViewBox safe{{-7.5f, -5}, {7.5f, 5}};
  ViewBox drawn{{-7.5f, -5}, {7.5f, 5}};
  ViewBox screen{{-7.5f, -5}, {7.5f, 5}};
};
const AnchorFrame& anchorFrame();
void setAnchorFrame(const AnchorFrame& frame);

class Camera final : public ComponentOf<Camera> {
 public:
  float halfHeight = 5.0f;  // orthographic half-height in units
  float aspect = kViewAspect;  // view width over height
  Color background{0.62f, 0.85f, 0.96f, 1};

  std::string_view typeName() const override { return "Camera"; }
  float halfWidth() const { return halfHeight * aspect; }
  // The safe frame on the screen, and the whole drawn part of the screen.
  Viewport viewport(float screenW, float screenH) const { return fitView(aspect, screenW, screenH); }
  Viewport drawnArea(float screenW, float screenH) const { return fillView(aspect, screenW, screenH); }
  // Half the drawn part's width and height in units (at least halfWidth() x halfHeight).
  Vec2 visibleHalfExtent(float screenW, float screenH) const;
  // The anchor rectangles for this camera on such a screen.
  AnchorFrame anchorFrameFor(float screenW, float screenH, const ScreenInsets& insets) const;
  // World point on the z = 0 plane under a screen pixel, and back.
  Vec3 screenToWorld(Vec2 screen, float screenW, float screenH) const;
  Vec2 worldToScreen(Vec3 world, float screenW, float screenH) const;
  // Screen-fixed UI lives in view units: the safe frame is 2*halfWidth x 2*halfHeight, origin
  // centred; anchored UI reaches beyond it on other shapes.
  Vec2 viewToScreen(Vec2 view, float screenW, float screenH) const;
  Vec2 screenToView(Vec2 screen, float screenW, float screenH) const;
};

// The standard view at the origin, for a scene that has no camera.
const Camera& standardCamera();

}  // namespace ll
