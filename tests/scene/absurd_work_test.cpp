// Scene files that are fine as JSON but ask for absurd work: a million objects, particles by
// the million, spins and clips of no length, a picture as large as a country. Each is refused
// with an error that says why, or loads with the work held within bounds, and then plays and
// draws frames; none may hang or run the memory out (CTest's timeout stands guard).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/render/particle_emitter.h"
#include "platform/render/sdl_offscreen.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

std::string repeatJoined(const std::string& item, std::size_t n) {
  std::string out;
  out.reserve((item.size() + 1) * n);
  for (std::size_t i = 0; i < n; ++i) out += (i ? "," : "") + item;
  return out;
}

const char* kCamera =
    R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
        "components": [{"type": "Camera", "halfHeight": 5, "aspect": 1.5}]})";

std::string sceneOf(const std::string& objects) { return std::string(R"({"objects": [)") + kCamera + "," + objects + "]}"; }

class AbsurdWorkTest : public EngineFixture {
 protected:
  // Loads the text; when it loads, it becomes the scene, plays a second and draws a frame.
  // Returns the load's error, empty when it loaded.
  std::string loadAndPlay(const std::string& text) {
    SceneBuild b = loadSceneText("Absurd", text, SceneLoadOptions{fs::path(LL_SOURCE_DIR) / "scenes", nullptr});
    if (!b.scene) {
      EXPECT_FALSE(b.error.empty());
      // However many faults, the report stays a screenful: a hundred short lines and a count.
      EXPECT_LE(std::count(b.error.begin(), b.error.end(), '\n'), 101) << b.error.substr(0, 2000);
      EXPECT_LT(b.error.size(), 110'000u);
      return b.error;
    }
    host.show(std::move(b.scene));
    host.frames(60);
    OffscreenRenderer r(1500, 1000, fs::path(LL_BUILD_DIR) / "assets");
    EXPECT_TRUE(r.ok()) << r.error();
    if (r.ok()) r.drawFrame();
    host.frames(2);
    return "";
  }
};

TEST_F(AbsurdWorkTest, AMillionObjectsAreRefused) {
  const std::string text = sceneOf(repeatJoined(R"({"name": "O"})", 1'000'000));
  const std::string error = loadAndPlay(text);
  EXPECT_FALSE(error.empty()) << "a million objects loaded";
}

TEST_F(AbsurdWorkTest, ParticlesByTheMillionAreRefusedOrHeldToTheBudget) {
  // One emitter asking for a million, and two thousand emitters asking for the most each.
  const std::string one = R"({"name": "Fountain", "components": [{"type": "ParticleEmitter", "image": "menu_train",
      "maxParticles": 1000000, "rate": 1000000, "lifetime": 100}]})";
  EXPECT_NE(loadAndPlay(sceneOf(one)), "");

  const std::string many = repeatJoined(R"({"name": "E", "components": [{"type": "ParticleEmitter",
      "image": "menu_train", "maxParticles": 2000, "rate": 10000, "lifetime": 10}]})", 2000);
  const std::string error = loadAndPlay(sceneOf(many));
  EXPECT_TRUE(error.empty() || error.find("particle") != std::string::npos) << error.substr(0, 400);
  if (error.empty()) {
    std::size_t live = 0;
    world::visitAll([&](GameObject& o) {
      if (const ParticleEmitter* e = o.get<ParticleEmitter>()) live += e->liveCount();
    });
    EXPECT_LE(live, 100'000u) << "live particles in the scene";
  }
}

TEST_F(AbsurdWorkTest, SpinsAndClipsOfNoLengthPlayWithoutHanging) {
  struct Case {
    const char* name;
    const char* object;
  } cases[] = {
      {"spin of 0 s", R"({"name": "Gear", "components": [{"script": "Rotate360", "duration": 0}]})"},
      {"spin of 1e-30 s", R"({"name": "Gear", "components": [{"script": "Rotate360", "duration": 1e-30}]})"},
      {"spin of 1e300 s", R"({"name": "Gear", "components": [{"script": "Rotate360", "duration": 1e300}]})"},
      {"looping clip of 1e-30 s",
       R"({"name": "Blink", "components": [{"type": "AnimationPlayer", "clips": [{"name": "a", "loop": true,
           "length": 1e-30, "tracks": [{"property": "scale.x", "keys": [[0, 1], [1e-30, 2]]}]}]}]})"},
      {"particles of no cycle",
       R"({"name": "Puff", "components": [{"type": "ParticleEmitter", "image": "menu_train", "duration": 1e-30,
           "bursts": [{"time": 0, "count": 2000}], "lifetime": 1e30}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = loadAndPlay(sceneOf(c.object));
    if (!error.empty()) continue;  // refused, with a reason: fine too
    world::visitAll([&](GameObject& o) {
      const Vec3 s = o.localScale(), r = o.rotation();
      EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(r.z)) << o.name();
    });
  }
}

TEST_F(AbsurdWorkTest, APictureAsLargeAsACountryIsRefusedAndTheLargestAllowedDraws) {
  // Sprites and UI pictures, straight and turned (a turned picture is drawn by the software
  // renderer pixel by pixel), at a size past any screen and at an absurd one.
  for (const char* size : {"[100000, 100000]", "[1e9, 1e9]"}) {
    for (const char* turn : {"0", "33"}) {
      SCOPED_TRACE(std::string(size) + " turned " + turn);
      const std::string huge = std::string(R"({"name": "Huge", "transform": {"rotation": [0, 0, )") + turn +
                               R"(]}, "components": [{"type": "Sprite", "image": "menu_train", "size": )" + size + R"(}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Big", "transform": {"rotation": [0, 0, )" + turn +
                               R"(]}, "components": [{"type": "Image", "image": "menu_train", "size": )" + size + "}]}]}";
      const std::string error = loadAndPlay(sceneOf(huge));
      if (std::string(size) != "[100000, 100000]") {
        EXPECT_NE(error, "") << "a picture of 1e9 units loaded";
      }
    }
  }
}

}  // namespace
}  // namespace ll::test
