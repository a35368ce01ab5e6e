// The pictures and sounds a scene file names, for readying them before the scene starts: any
// string value that is a picture (a sound) of the catalogue, in the scene and its prefabs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/scene/scene_file.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string, std::less<>>;

TEST(PicturesNamedIn, StringsThatNamePicturesInTheSceneAndItsPrefabs) {
  const fs::path dir = fs::path(::testing::TempDir()) / "ll_pictures_named";
  fs::remove_all(dir);
  fs::create_directories(dir / "prefabs");
  std::ofstream(dir / "Menu.json") << R"({"objects": [
      {"name": "sky", "components": [{"type": "Sprite", "image": "sky"}]},
      {"name": "Fader", "components": [{"script": "Fader", "FadingTexture": "fade", "words": ["hill", "Tree"]}]},
      {"name": "Music", "components": [{"type": "AudioSource", "clip": "tune"}]},
      {"prefab": "Puff", "name": "Puff"}]})";
  std::ofstream(dir / "prefabs/Puff.json") << R"({"name": "Puff", "components": [{"type": "Sprite", "image": "puff"},
      {"type": "AudioSource", "clip": "pop"}],
      "children": [{"prefab": "Puff", "name": "Again"}]})";
  std::ofstream(dir / "Broken.json") << "{ not json";
  std::ofstream(dir / "Deep.json") << "{\"objects\": " + std::string(200'000, '[') + "\"sky\"" + std::string(200'000, ']') + "}";
  AssetCatalog catalog;
  for (const char* n : {"sky", "fade", "hill", "puff", "unused"}) catalog.addImage(n);
  for (const char* n : {"tune", "pop", "hum"}) catalog.addSound(n);
  const SceneLoadOptions options{dir, &catalog};

  // "sky" is also an object's name: it counts once; "Tree" is no picture; the prefab that
  // includes itself is read once.
  EXPECT_EQ(picturesNamedIn("Menu", options), (Names{"fade", "hill", "puff", "sky"}));
  EXPECT_EQ(soundsNamedIn("Menu", options), (Names{"pop", "tune"}));
  EXPECT_TRUE(picturesNamedIn("Broken", options).empty());
  EXPECT_TRUE(picturesNamedIn("Deep", options).empty());  // refused as the loader refuses it, not walked
  EXPECT_TRUE(picturesNamedIn("Missing", options).empty());
  EXPECT_TRUE(picturesNamedIn("../Menu", options).empty());
  EXPECT_TRUE(picturesNamedIn("Menu", SceneLoadOptions{dir, nullptr}).empty());
  // The same from the files read ahead; a file that could not be read there is read again.
  for (const char* scene : {"Menu", "Broken", "Deep", "Missing", "../Menu"}) {
    const std::shared_ptr<const SceneFilesAhead> ahead = readSceneFilesAhead(scene, options);
    EXPECT_EQ(picturesNamedIn(scene, options, ahead.get()), picturesNamedIn(scene, options)) << scene;
    EXPECT_EQ(soundsNamedIn(scene, options, ahead.get()), soundsNamedIn(scene, options)) << scene;
  }
  fs::remove_all(dir);
}

// What a scene shows at its start: objects switched off in the file are left out with
// everything under them, a prefab included switched off too (by its own root or the include's
// override), and an include's override can switch a prefab's root on.
TEST(PicturesShownAtStart, LeavesOutObjectsThatStartSwitchedOff) {
  const fs::path dir = fs::path(::testing::TempDir()) / "ll_pictures_shown";
  fs::remove_all(dir);
  fs::create_directories(dir / "prefabs");
  std::ofstream(dir / "Menu.json") << R"({"objects": [
      {"name": "Sky", "components": [{"type": "Sprite", "image": "sky"}]},
      {"name": "PopUp", "active": false, "components": [{"type": "Image", "image": "card"}],
       "children": [{"name": "Icon", "components": [{"type": "Image", "image": "icon"}]}]},
      {"name": "Fader", "components": [{"script": "Fader", "FadingTexture": "fade", "active": false}]},
      {"prefab": "Gate", "name": "Gate"},
      {"prefab": "Gate", "name": "OpenGate", "overrides": {"active": true}},
      {"prefab": "Puff", "name": "Off", "overrides": {"active": false}},
      {"prefab": "Puff", "name": "On"}]})";
  std::ofstream(dir / "prefabs/Gate.json") << R"({"name": "Gate", "active": false,
      "components": [{"type": "Image", "image": "lock"}]})";
  std::ofstream(dir / "prefabs/Puff.json") << R"({"name": "Puff", "components": [{"type": "Sprite", "image": "puff"}]})";
  AssetCatalog catalog;
  for (const char* n : {"sky", "card", "icon", "fade", "lock", "puff"}) catalog.addImage(n);
  const SceneLoadOptions options{dir, &catalog};

  const std::shared_ptr<const SceneFilesAhead> ahead = readSceneFilesAhead("Menu", options);
  for (const SceneFilesAhead* files : {static_cast<const SceneFilesAhead*>(nullptr), ahead.get()}) {
    EXPECT_EQ(picturesShownAtStart("Menu", options, files), (Names{"fade", "lock", "puff", "sky"}));
    EXPECT_EQ(picturesNamedIn("Menu", options, files), (Names{"card", "fade", "icon", "lock", "puff", "sky"}));
  }
  fs::remove_all(dir);
}

TEST(PicturesNamedIn, TheShippedMainMenuNamesItsBackdropAndButtons) {
  const AssetCatalog catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
  const Names named = picturesNamedIn("MainMenu", {std::string(LL_SOURCE_DIR) + "/scenes", &catalog});
  for (const char* n : {"menu_sky", "button_play", "title", "fade_black"}) EXPECT_TRUE(named.count(n)) << n;
  EXPECT_FALSE(named.count("train1_steam"));  // another scene's picture
  EXPECT_TRUE(soundsNamedIn("MainMenu", {std::string(LL_SOURCE_DIR) + "/scenes", &catalog}).count("music_menu"));
  // Its pop-ups, the grown-ups' corner and the painted train's layers wait until shown.
  const Names shown = picturesShownAtStart("MainMenu", {std::string(LL_SOURCE_DIR) + "/scenes", &catalog});
  for (const char* n : {"menu_sky", "button_play", "title", "fade_black"}) EXPECT_TRUE(shown.count(n)) << n;
  for (const char* n : {"panel_small", "panel_medium", "panel_large", "dim", "gate_rest", "deco_train1_paint"})
    EXPECT_FALSE(shown.count(n)) << n;
}

}  // namespace
}  // namespace ll::test
