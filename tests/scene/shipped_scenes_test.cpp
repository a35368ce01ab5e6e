// Every scene the game ships loads and validates against the built assets and the game's
// registered scripts.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "game/flow/loading/loading_scene.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

class ShippedScenesTest : public EngineFixture {};

// The shipped scene files, by name.
std::vector<fs::path> shippedSceneFiles(const fs::path& scenesDir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(scenesDir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".json" && it->is_regular_file()) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

// A scene's tree as text: every object's path, tag, switch and transform, and its components
// (type and switch) in order.
void outline(const GameObject& o, const std::string& parent, std::ostringstream& out) {
  const std::string path = parent + "/" + o.name();
  const Vec3 p = o.localPosition(), r = o.localRotation(), s = o.localScale();
  out << path << " [" << o.tag() << "] " << (o.activeSelf() ? "on" : "off") << " " << p.x << "," << p.y << "," << p.z
      << " " << r.x << "," << r.y << "," << r.z << " " << s.x << "," << s.y << "," << s.z;
  for (const auto& c : o.components()) out << " " << c->typeName() << (c->enabled() ? "" : "(off)");
  out << "\n";
  for (const auto& child : o.children()) outline(*child, path, out);
}

std::string outline(const Scene& scene) {
  std::ostringstream out;
  for (const auto& root : scene.roots()) outline(*root, "", out);
  return out.str();
}

TEST_F(ShippedScenesTest, EveryShippedSceneLoadsWithoutFaults) {
  const fs::path scenesDir = fs::path(LL_SOURCE_DIR) / "scenes";
  const AssetCatalog assets = AssetCatalog::fromFolder(fs::path(LL_BUILD_DIR) / "assets");
  const std::vector<fs::path> files = shippedSceneFiles(scenesDir);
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

// The game reads its first scene's files on a start-up thread; built from those, and listed
// from them, each scene comes out as it does read the usual way.
TEST_F(ShippedScenesTest, EveryShippedSceneIsTheSameFromFilesReadAhead) {
  const fs::path scenesDir = fs::path(LL_SOURCE_DIR) / "scenes";
  const AssetCatalog assets = AssetCatalog::fromFolder(fs::path(LL_BUILD_DIR) / "assets");
  const SceneLoadOptions options{scenesDir, &assets};
  const std::vector<fs::path> files = shippedSceneFiles(scenesDir);
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    SCOPED_TRACE(name);
    const std::shared_ptr<const SceneFilesAhead> ahead = readSceneFilesAhead(name, options);
    ASSERT_TRUE(ahead);
    const SceneBuild usual = loadSceneFile(name, options);
    const SceneBuild fromAhead = loadSceneFile(name, options, ahead.get());
    ASSERT_TRUE(usual.scene && fromAhead.scene) << usual.error << fromAhead.error;
    EXPECT_EQ(outline(*fromAhead.scene), outline(*usual.scene));
    EXPECT_EQ(picturesNamedIn(name, options, ahead.get()), picturesNamedIn(name, options));
    EXPECT_EQ(picturesShownAtStart(name, options, ahead.get()), picturesShownAtStart(name, options));
    EXPECT_EQ(soundsNamedIn(name, options, ahead.get()), soundsNamedIn(name, options));
  }
  // Files read for one scene are not taken for another.
  const std::shared_ptr<const SceneFilesAhead> menu = readSceneFilesAhead("MainMenu", options);
  const SceneBuild other = loadSceneFile("TrainsSleeping", options, menu.get());
  ASSERT_TRUE(other.scene) << other.error;
  EXPECT_EQ(outline(*other.scene), outline(*loadSceneFile("TrainsSleeping", options).scene));
  EXPECT_EQ(picturesNamedIn("TrainsSleeping", options, menu.get()), picturesNamedIn("TrainsSleeping", options));
}

}  // namespace
}  // namespace ll::test
