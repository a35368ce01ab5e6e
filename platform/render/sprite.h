#pragma once
// A sprite: a picture drawn at its object's world transform, tinted by a colour with alpha,
// ordered by its sorting order (higher draws in front).

#include <string>

#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

class Sprite final : public ComponentOf<Sprite> {
 public:
  std::string image;     // asset name, e.g. "train1_steam"
  Color color;           // tint and alpha
  int sortingOrder = 0;
  Vec2 size;             // units; zero means the picture's own size (100 px per unit)
  bool flipX = false;
  // A backdrop's reach into the bleed, the part of a wider or taller screen around the safe
  // frame (platform/scene/camera.h). repeatX draws the picture again beside itself, left and
  // right, as far as the screen shows (a strip of track, a row of grass); the bleed sides draw
  // the picture's outermost row or column on out to the screen's edge (a sky's top, a floor's
  // bottom), which stretches nothing for a picture whose edge is one colour along its length.
  // Both only for an unturned sprite.
  // repeatMirrored: every other copy mirrored, so a picture whose two ends differ (a hill's
  // line) joins its copies without a step.
  bool repeatX = false, repeatMirrored = false;
  bool bleedUp = false, bleedDown = false, bleedLeft = false, bleedRight = false;

  std::string_view typeName() const override { return "Sprite"; }
};

}  // namespace ll
