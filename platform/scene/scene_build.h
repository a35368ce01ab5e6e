#pragma once
// A scene built by name (from a file, say), or why it could not be built.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/scene.h"

namespace ll {

// Builds a scene by name, or says why it cannot (the error is logged, the scene stays).
struct SceneBuild {
  std::unique_ptr<Scene> scene;
  std::string error;
};
using SceneProvider = std::function<SceneBuild(std::string_view name)>;

}  // namespace ll
