/*
 * Builds a scratch asset folder on disk and checks that the catalogue made from it lists PNG files
 * under art and JSON files under sounds by their bare names, and that a folder that does not exist
 * gives no pictures.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/asset_catalog.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

TEST(AssetCatalogTest, FolderGivesPictureAndSoundNamesByTheirFileKind) {
  const fs::path dir = fs::temp_directory_path() / ("ll_catalog_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "art/nested");
  fs::create_directories(dir / "sounds");
  // Three of the five must be left out: notes.txt and hum.png for their extension, deep.png for
  // lying a folder further down.
  for (const char* f : {"art/train.png", "art/notes.txt", "art/nested/deep.png", "sounds/click.json", "sounds/hum.png"})
    std::ofstream(dir / f) << "x";
  const AssetCatalog c = AssetCatalog::fromFolder(dir);
  EXPECT_EQ(c.images(), (std::set<std::string, std::less<>>{"train"}));
  EXPECT_EQ(c.sounds(), (std::set<std::string, std::less<>>{"click"}));
  EXPECT_TRUE(AssetCatalog::fromFolder(dir / "missing").images().empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ll::test
