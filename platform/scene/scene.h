#pragma once
// A scene: a named tree of top-level scene objects. A scene is built offline (a file being
// loaded, a test fixture) and becomes live when the engine makes it the current scene.

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"

namespace ll {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  bool live() const { return live_; }

  GameObject& createRoot(std::string name);
  GameObject& addRoot(std::unique_ptr<GameObject> obj);
  std::unique_ptr<GameObject> takeRoot(GameObject& obj);
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }

 private:
  friend class GameObject;
  friend struct detail::HostAccess;
  std::string name_;
  bool live_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace ll
