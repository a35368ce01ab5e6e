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

  std::string_view typeName() const override { return "Sprite"; }
};

}  // namespace ll
