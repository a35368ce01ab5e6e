#pragma once
// The orthographic camera and the no-stretch fit of its view into a screen: the view keeps
// its aspect and is centred, with bars on the sides or at top and bottom.

#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

// The shape every scene is laid out for: a view 1.5 times as wide as it is high (3:2, 15 x 10
// units with the usual half-height of 5). A screen of another shape shows it with bars.
inline constexpr float kViewAspect = 1.5f;  // width over height

// Where the view lands on a screen of the given pixel size.
struct Viewport {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, origin top left, y down
};
Viewport fitView(float aspect, float screenW, float screenH);

class Camera final : public ComponentOf<Camera> {
 public:
  float halfHeight = 5.0f;  // orthographic half-height in units
  float aspect = kViewAspect;  // view width over height
  Color background{0.62f, 0.85f, 0.96f, 1};

  std::string_view typeName() const override { return "Camera"; }
  float halfWidth() const { return halfHeight * aspect; }
  Viewport viewport(float screenW, float screenH) const { return fitView(aspect, screenW, screenH); }
  // World point on the z = 0 plane under a screen pixel, and back.
  Vec3 screenToWorld(Vec2 screen, float screenW, float screenH) const;
  Vec2 worldToScreen(Vec3 world, float screenW, float screenH) const;
  // Screen-fixed UI lives in view units: the view is 2*halfWidth x 2*halfHeight, origin centred.
  Vec2 viewToScreen(Vec2 view, float screenW, float screenH) const;
  Vec2 screenToView(Vec2 screen, float screenW, float screenH) const;
};

// The standard view at the origin, for a scene that has no camera.
const Camera& standardCamera();

}  // namespace ll
