// Objects far below the view go: each is destroyed once its top is more than its margin below
// the view's bottom edge, and a view that keeps rising over new objects keeps a steady count.
#include "platform/loop/remove_below_view.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

class RemoveBelow : public EngineFixture {
 protected:
  GameObject& segment(float y) {
    GameObject& s = make("Segment", nullptr, {0, y, 0});
    make("Part", &s, {0, 30, 0});
    auto& r = s.addComponent<RemoveBelowView>();
    r.reach = 60.8f;
    r.margin = 12;
    return s;
  }
};

TEST_F(RemoveBelow, GoesOnlyOnceItsTopIsMoreThanTheMarginBelowTheView) {
  GameObject& cam = makeCamera();
  // The view's bottom edge is 5 below the camera: the segment at 0 has its top at 60.8 and
  // goes once the camera is above 60.8 + 12 + 5 = 77.8.
  const struct {
    float cameraY;
    bool gone;
  } rows[] = {{0, false}, {77.7f, false}, {77.9f, true}, {500, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cameraY);
    ObjectRef s(&segment(0));
    cam.setPosition({0, row.cameraY, -10});
    host.frame();
    EXPECT_EQ(!s, row.gone);
    if (s) world::destroy(*s);
    host.frame();
  }
}

TEST_F(RemoveBelow, ARisingViewOverNewSegmentsKeepsASteadyCount) {
  GameObject& cam = makeCamera();
  float nextY = 0;
  std::size_t most = 0, handlesAtStart = 0;
  for (int frame = 0; frame < 60 * 600; ++frame) {  // ten minutes at 3 units a second
    cam.setPosition({0, frame * 0.05f, -10});
    while (nextY < cam.position().y + 60.8f) {
      segment(nextY);
      nextY += 60.8f;
    }
    host.frame();
    most = std::max(most, world::findAll("Segment").size());
    if (frame == 600) handlesAtStart = handleTable().liveCount();
  }
  EXPECT_LE(most, 3u);
  EXPECT_LE(handleTable().liveCount(), handlesAtStart + 3) << "nothing piles up";
  EXPECT_LE(RemoveBelowView::liveCount(), 3u);
}

TEST_F(RemoveBelow, NothingGoesWithoutACamera) {
  ObjectRef s(&segment(-1000));
  host.frames(2);
  EXPECT_TRUE(s);
}

}  // namespace
}  // namespace ll::test
