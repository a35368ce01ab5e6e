#pragma once
// Scene files: one JSON file per scene (<scenes>/<Name>.json) and shared pieces included from
// <scenes>/prefabs/<name>.json. A file is read whole into definitions and checked, collecting
// every error, before a Scene is built offline. The format: docs/scene-format.md.

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/scene/scene_build.h"
#include "platform/scene/asset_catalog.h"
#include "platform/scene/scene_limits.h"

namespace ll {

struct SceneLoadOptions {
  std::filesystem::path scenesDir;     // holds <Name>.json and prefabs/
  const AssetCatalog* assets = nullptr; // when set, picture and sound names are checked
};

// A scene's file and the prefab files it includes (through other prefabs too), read, checked
// and parsed ahead of the scene's load: on another thread, say, while the caller has other
// work. Only files that read and parsed cleanly are kept; the load reads any other one itself,
// so a broken file gives the same error as ever. Read-only once made, so one set may be used
// from several threads.
struct SceneFilesAhead;
// Never throws: a file that cannot be read is left out, and null means none could be kept.
std::shared_ptr<const SceneFilesAhead> readSceneFilesAhead(std::string_view sceneName, const SceneLoadOptions& options);

// Reads <scenesDir>/<sceneName>.json. On any fault the build has no scene and its error holds
// one line per fault, each naming the file, the object path and the field. Never throws.
// With `ahead` (made for this scene and scenes folder, else unused) the files it holds are
// not read again.
SceneBuild loadSceneFile(std::string_view sceneName, const SceneLoadOptions& options,
                         const SceneFilesAhead* ahead = nullptr);
// The same for text already in memory; `fileLabel` names it in messages (default "<Name>.json").
SceneBuild loadSceneText(std::string_view sceneName, std::string_view text, const SceneLoadOptions& options,
                         std::string fileLabel = {});

// The pictures of options.assets that <scenesDir>/<sceneName>.json and the prefabs it includes
// name anywhere (any string value that is a picture's name), for loading them before the scene
// starts. Empty without a catalogue, or when the file is missing or unreadable.
// The three take the files from `ahead` where it holds them, as loadSceneFile does.
std::set<std::string, std::less<>> picturesNamedIn(std::string_view sceneName, const SceneLoadOptions& options,
                                                   const SceneFilesAhead* ahead = nullptr);
// Of those, the ones named under objects that start switched on: what the scene's first frame
// is likely to draw, for decoding ahead of it. A guess (a script may show or hide objects as
// the scene starts); the renderer loads whatever is drawn and missing in the frame that draws it.
std::set<std::string, std::less<>> picturesShownAtStart(std::string_view sceneName, const SceneLoadOptions& options,
                                                        const SceneFilesAhead* ahead = nullptr);
// The same as picturesNamedIn for the sound clips of options.assets.
std::set<std::string, std::less<>> soundsNamedIn(std::string_view sceneName, const SceneLoadOptions& options,
                                                 const SceneFilesAhead* ahead = nullptr);

// A provider for Engine::setSceneProvider (or HeadlessHost::useScenes) that loads scenes from
// files. The catalogue, if any, must outlive the provider.
SceneProvider fileSceneProvider(SceneLoadOptions options);

// A scene or prefab name that is safe as a file name: not empty, no path separators, no
// leading dot, printable.
bool isPlainSceneName(std::string_view name);

}  // namespace ll
