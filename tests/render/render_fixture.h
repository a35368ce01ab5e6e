#pragma once
// Offscreen drawing for the render tests: one shared software renderer over the built art
// (loaded once for the whole binary), an engine fixture sized to it, and pixel helpers.

#include <SDL.h>

#include <memory>
#include <string>

#include "platform/render/particle_emitter.h"
#include "platform/render/sdl_offscreen.h"
#include "support/engine_fixture.h"

namespace ll::test {

inline std::string builtAssetDir() { return std::string(LL_BUILD_DIR) + "/assets"; }

// A colour read back from the surface, with a tolerance for blending and filtering.
inline bool near(SDL_Color a, SDL_Color b, int tolerance = 12) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}
inline std::string show(SDL_Color c) {
  return std::string("(").append(std::to_string(c.r)) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class RenderFixture : public EngineFixture {
 protected:
  // 300 x 200 is the camera's 1.5 shape: 20 pixels to a unit, the origin at (150, 100).
  static constexpr int kW = 300, kH = 200;
  static constexpr SDL_Color kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255};
  static constexpr SDL_Color kBlack{0, 0, 0, 255};

  static void SetUpTestSuite() {
    if (!screen_) screen_ = std::make_unique<OffscreenRenderer>(kW, kH, builtAssetDir());
  }
  static void TearDownTestSuite() { screen_.reset(); }

  RenderFixture() { host.setScreenSize(kW, kH); }
  void SetUp() override { ASSERT_TRUE(screen_->ok()) << screen_->error(); }

  OffscreenRenderer& screen() { return *screen_; }
  // Runs one frame and draws it.
  void draw() {
    host.frame();
    screen_->drawFrame();
  }
  SDL_Color at(int x, int y) const { return screen_->pixel(x, y); }
  SDL_Color background() const {
    Camera* cam = world::mainCamera();
    const Color c = cam ? cam->background : Color{};
    auto ch = [](float v) { return static_cast<Uint8>(v * 255.0f + 0.5f); };
    return {ch(c.r), ch(c.g), ch(c.b), 255};
  }
  // A plain white picture tinted, size in units.
  Sprite& box(GameObject& o, Color c, Vec2 size = {1, 1}, int order = 0) {
    Sprite& s = o.addComponent<Sprite>();
    s.image = "white";
    s.color = c;
    s.size = size;
    s.sortingOrder = order;
    return s;
  }

  static inline std::unique_ptr<OffscreenRenderer> screen_;
};

}  // namespace ll::test
