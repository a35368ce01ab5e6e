// Every scene the game ships loads and validates against the built assets and the game's
// registered scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "game/flow/loading_scene.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

class ShippedScenesTest : public EngineFixture {};

TEST_F(ShippedScenesTest, EveryShippedSceneLoadsWithoutFaults) {
  const fs::path scenesDir = fs::path(LL_SOURCE_DIR) / "scenes";
  const AssetCatalog assets = AssetCatalog::fromFolder(fs::path(LL_BUILD_DIR) / "assets");
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(scenesDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file()) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  // A wrong folder must fail rather than pass with nothing checked: every scene of the loading
  // table is there.
  ASSERT_TRUE(fs::is_directory(scenesDir)) << scenesDir;
  for (int n = 0; n <= 7; ++n) {
    const std::optional<std::string> needed = game::sceneNameForNumber(n);
    ASSERT_TRUE(needed) << n;
    ASSERT_TRUE(std::count(files.begin(), files.end(), scenesDir / (*needed + ".json")))
        << *needed << ".json is not in " << scenesDir;
  }
  ASSERT_FALSE(assets.images().empty()) << "build the ll_assets target first";

  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    SCOPED_TRACE(name);
    SceneBuild b = loadSceneFile(name, {scenesDir, &assets});
    EXPECT_TRUE(b.scene) << b.error;
  }
}

}  // namespace
}  // namespace ll::test
