#pragma once
// Script classes used by the scene file tests: one with a field of every supported kind and
// actions a button can bind to.

#include <vector>

#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/script_registry.h"

namespace ll::test {

class FieldProbe : public Script<FieldProbe> {
 public:
  static constexpr const char* kName = "FieldProbe";
  int count = 3;
  float speed = 0.5f;
  bool on = false;
  std::string label = "start";
  Vec2 size{1, 2};
  Vec3 home{4, 5, 6};
  Color tint{0.1f, 0.2f, 0.3f, 0.4f};
  ImageName picture;
  SoundName clip;
  ObjectRef target;
  Ref<Image> bar;
  Ref<Sprite> look;
  std::vector<ObjectRef> items;
  std::vector<bool> flags;
  std::vector<int> numbers;
  std::vector<float> distance;
  std::vector<Vec3> stops;

  // What buttons did, in order.
  std::vector<int> clicks;
  void hit() { clicks.push_back(-1); }
  void pick(int n) { clicks.push_back(n); }
};

}  // namespace ll::test
