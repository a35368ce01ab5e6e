// The snapshot of a frame's still part (ScreenSnapshot): a pop-up over a still scene, or a
// scene with a moving picture, is drawn from it pixel for pixel as drawing everything; what
// changes is drawn over it, and it is dropped as soon as anything in it changes or a new
// texture could stand where an old one was.
#include <string>
#include <vector>

#include "platform/render/ui.h"
#include "render_fixture.h"

namespace ll::test {
namespace {

class ScreenSnapshots : public RenderFixture {
 protected:
  ScreenSnapshots() {
    makeCamera();
    box(make("backdrop"), {0.5f, 0.8f, 0.9f, 1}, {15, 10});  // opaque, over the whole view
    screen().renderer()->setSnapshots(true);
  }
  // Over the backdrop a train-like picture and a see-through cloud; over them a full-screen
  // dim, a card and a button.
  void popUp() {
    under = &make("body", nullptr, {-2, -1, 0});
    Sprite& body = box(*under, {1, 1, 1, 1}, {6, 4}, 1);
    body.image = "body1_boiler";
    box(make("cloud", nullptr, {4, 3.5f, 0}), {1, 1, 1, 0.6f}, {4, 2}, 2);
    GameObject& canvas = makeCanvas();
    dim = &make("dim", &canvas).addComponent<Image>();
    dim->anchor = Anchor::Fill;
    dim->color = {0, 0, 0, 0.5f};
    Image& card = make("card", &canvas).addComponent<Image>();
    card.color = {1, 1, 1, 1};
    card.size = {8, 6};
    GameObject& b = make("button", &canvas, {0, -1, 0});
    button = &b.addComponent<Image>();
    button->image = "button_go";
    button->size = {2, 2};
  }
  ~ScreenSnapshots() override { screen().renderer()->setSnapshots(true); }

  std::vector<SDL_Color> pixels() const {
    std::vector<SDL_Color> out;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) out.push_back(at(x, y));
    return out;
  }
  static bool same(const std::vector<SDL_Color>& a, const std::vector<SDL_Color>& b) {
    if (a.empty() || a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].r != b[i].r || a[i].g != b[i].g || a[i].b != b[i].b) return false;
    return true;
  }
  // Whether the frame just drawn is, pixel for pixel, the same list drawn in full.
  bool asDrawnInFull() {
    const std::vector<SDL_Color> shown = pixels();
    return same(shown, drawnInFull());
  }
  std::vector<SDL_Color> drawnInFull() {
    SdlRenderer& r = *screen().renderer();
    r.setSnapshots(false);
    r.submitFrame();
    SDL_RenderPresent(r.sdl());
    std::vector<SDL_Color> out = pixels();
    r.setSnapshots(true);
    return out;
  }
  std::size_t fromSnapshot() const { return screen_->renderer()->lastSnapshotCommands(); }
  void settle() {
    for (int i = 0; i < ScreenSnapshot::kSettleFrames + 2; ++i) draw();
  }


 public:  // changed by the cases below
  GameObject* under = nullptr;
  Image* dim = nullptr;
  Image* button = nullptr;
};

TEST_F(ScreenSnapshots, AStillPopUpIsDrawnFromTheSnapshotAsDrawingItAll) {
  popUp();
  draw();
  EXPECT_EQ(fromSnapshot(), 0u);  // nothing has stayed still yet
  settle();
  const std::size_t listed = screen().renderer()->lastCommands().size();
  EXPECT_EQ(fromSnapshot(), listed);  // everything: one copy a frame
  EXPECT_TRUE(asDrawnInFull());
  // The dim is there: the backdrop's blue is halved.
  EXPECT_TRUE(near(at(5, 5), {64, 102, 115, 255}, 3)) << show(at(5, 5));
}

TEST_F(ScreenSnapshots, AChangeIsDrawnAndWhatIsBelowItStillComesFromASnapshot) {
  popUp();
  // The list: backdrop, train, cloud, then the dim, the card and the button; what a changed
  // command overlaps after it is drawn over the snapshot too (the dim overlaps everything).
  // Without the dim, what stays still blends less than a screen: the frame is drawn in full.
  struct Case {
    const char* what;
    void (*change)(ScreenSnapshots&);
    std::size_t kept;  // commands still from a snapshot
  };
  const Case cases[] = {
      {"the train under the dim moves", [](ScreenSnapshots& t) { t.under->setLocalPosition({-1.5f, -1, 0}); }, 0},
      {"the dim fades", [](ScreenSnapshots& t) { t.dim->color.a = 0.4f; }, 0},
      {"the button above it pulses", [](ScreenSnapshots& t) { t.button->size = {2.2f, 2.2f}; }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settle();
    ASSERT_EQ(fromSnapshot(), 6u);
    c.change(*this);
    draw();
    // What stayed still for the last frames is snapshotted at once; the rest is drawn over it.
    EXPECT_EQ(fromSnapshot(), c.kept);
    EXPECT_TRUE(asDrawnInFull());
    // Still again: from a snapshot (taken again only when that saves enough), the same pixels.
    settle();
    EXPECT_GE(fromSnapshot(), c.kept);
    EXPECT_TRUE(asDrawnInFull());
  }
}

TEST_F(ScreenSnapshots, AMovingPictureIsDrawnOverTheSnapshotInItsPlaceInTheList) {
  // A sun turning in the sky with its face over it, and the ground strip below.
  GameObject& sun = make("sun", nullptr, {4, 3, 0});
  box(sun, {1, 0.8f, 0, 0.8f}, {2, 2}, 1).image = "badge_star";
  box(make("face", nullptr, {4, 3, 0}), {1, 1, 1, 1}, {1, 1}, 2).image = "button_go";
  box(make("ground", nullptr, {0, -3.5f, 0}), {0.3f, 0.6f, 0.2f, 1}, {15, 3}, 3);
  auto turn = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      sun.setLocalRotation({0, 0, sun.localRotation().z + 7});
      draw();
    }
  };
  const SdlRenderer& r = *screen().renderer();
  // Opaque pictures only: drawing them costs less than the target's memory, so none is taken.
  turn(ScreenSnapshot::kSettleFrames + 2);
  EXPECT_EQ(fromSnapshot(), 0u);
  EXPECT_FALSE(r.holdsSnapshotTarget());
  // A see-through haze over the whole sky makes the still part a screen of blending.
  box(make("haze"), {1, 1, 1, 0.3f}, {15, 10}, 0);  // after the backdrop in the list
  turn(ScreenSnapshot::kSettleFrames + 2);
  // The list: backdrop, haze, sun, face, ground. The backdrop, the haze and the ground come
  // from it; the sun and the face over it are drawn.
  EXPECT_EQ(fromSnapshot(), 3u);
  EXPECT_TRUE(r.fromSnapshot(0) && r.fromSnapshot(1) && !r.fromSnapshot(2) && !r.fromSnapshot(3) &&
              r.fromSnapshot(4));
  EXPECT_TRUE(asDrawnInFull());
  // Down over the ground: the ground is drawn over the snapshot, after the sun; the face, clear
  // of the sun now, comes from it.
  sun.setLocalPosition({0, -3.5f, 0});
  turn(1);
  EXPECT_TRUE(r.fromSnapshot(0) && r.fromSnapshot(1) && !r.fromSnapshot(2) && r.fromSnapshot(3) &&
              !r.fromSnapshot(4));
  EXPECT_TRUE(asDrawnInFull());
}

TEST_F(ScreenSnapshots, ItsTargetIsLetGoOnceThePopUpCloses) {
  popUp();
  settle();
  const SdlRenderer& r = *screen().renderer();
  ASSERT_GT(fromSnapshot(), 0u);
  ASSERT_TRUE(r.holdsSnapshotTarget());
  // The pop-up closes: what is left (the backdrop and the scene) blends less than a screen.
  dim->ownerPtr()->parent()->setActive(false);
  settle();
  EXPECT_EQ(fromSnapshot(), 0u);
  for (int i = 0; i < ScreenSnapshot::kIdleFrames; ++i) draw();
  EXPECT_FALSE(r.holdsSnapshotTarget());
}

TEST_F(ScreenSnapshots, AnOpaqueBackdropOverTheWholeViewStandsForTheClear) {
  // A frame full of red first: nothing of it may show through once the backdrop covers the view.
  GameObject& red = make("red");
  box(red, {1, 0, 0, 1}, {15, 10}, 5);
  draw();
  world::destroy(red);
  GameObject& hidden = make("hidden");
  box(hidden, {0, 1, 0, 1}, {2, 2}, -1);  // under the backdrop
  box(make("front", nullptr, {4, 0, 0}), {0, 0, 1, 0.5f}, {2, 2}, 1);
  screen().renderer()->setSnapshots(false);
  draw();
  const SdlRenderer& r = *screen().renderer();
  ASSERT_TRUE(r.lastViewCovered());
  EXPECT_TRUE(r.hiddenUnderCover(0));  // the green box, drawn first
  for (int y = 0; y < kH; y += 7)
    for (int x = 0; x < kW; x += 7) {
      const bool front = x >= 210 && x < 250 && y >= 80 && y < 120;
      ASSERT_TRUE(near(at(x, y), front ? SDL_Color{64, 102, 243, 255} : SDL_Color{128, 204, 230, 255}, 3))
          << x << ", " << y << ": " << show(at(x, y));
    }
}

TEST_F(ScreenSnapshots, APlainBoxDrawnAsAFillKeepsToTheView) {
  // A screen far wider than any scene: ink bars beside the view. A box of the white picture,
  // drawn as a plain fill, reaches far past the view on both sides and must stop at its edge.
  OffscreenRenderer wide(900, 200, builtAssetDir());
  ASSERT_TRUE(wide.ok()) << wide.error();
  box(make("ground"), {0.3f, 0.6f, 0.2f, 1}, {200, 4}, 1);
  host.frame();
  wide.drawFrame();
  const auto& list = wide.renderer()->lastCommands();
  ASSERT_FALSE(list.empty());
  EXPECT_TRUE(list.back().fill);
  const Viewport v = wide.renderer()->lastViewport();
  ASSERT_GT(v.x, 2.0f);  // there are bars
  EXPECT_TRUE(near(wide.pixel(1, 100), SdlRenderer::kBarColor, 0)) << show(wide.pixel(1, 100));
  EXPECT_TRUE(near(wide.pixel(898, 100), SdlRenderer::kBarColor, 0)) << show(wide.pixel(898, 100));
  EXPECT_TRUE(near(wide.pixel(450, 100), {77, 153, 51, 255}, 1)) << show(wide.pixel(450, 100));
}

TEST_F(ScreenSnapshots, ANewTextureDropsIt) {
  popUp();
  settle();
  ASSERT_GT(fromSnapshot(), 0u);
  // A text at a size not drawn before makes a glyph atlas; a freed texture's address could come
  // back for it, so the snapshot cannot be trusted.
  static int made = 0;
  Text& t = make("label", &makeCanvas("Labels")).addComponent<Text>();
  t.text = "Grüße " + std::to_string(++made);  // not plain ASCII: a texture of its own
  t.fontSize = 1;
  t.size = {10, 2};
  draw();
  EXPECT_EQ(fromSnapshot(), 0u);
  EXPECT_TRUE(asDrawnInFull());
}

TEST_F(ScreenSnapshots, OffEveryFrameIsDrawnInFull) {
  popUp();
  screen().renderer()->setSnapshots(false);
  settle();
  EXPECT_EQ(fromSnapshot(), 0u);
}

}  // namespace
}  // namespace ll::test
