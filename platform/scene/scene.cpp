/*
 * Owns a scene's top-level objects: addRoot takes ownership and points the subtree at the scene,
 * telling the host only if the scene is live, while takeRoot hands ownership back, or null when
 * the object is not a root.
 */
#include "platform/scene/scene.h"

#include <cassert>

#include "platform/scene/scene_host.h"

namespace ll {

Scene::~Scene() = default;

GameObject& Scene::createRoot(std::string name) { return addRoot(std::make_unique<GameObject>(std::move(name))); }

GameObject& Scene::addRoot(std::unique_ptr<GameObject> obj) {
  assert(obj && !obj->parent());
  GameObject& o = *obj;
  roots_.push_back(std::move(obj));
  detail::noteSceneEdit();
  o.setSceneRecursive(this);
  if (live_) sceneHost().objectWentLive(o);
  return o;
}

std::unique_ptr<GameObject> Scene::takeRoot(GameObject& obj) {
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == &obj) {
      std::unique_ptr<GameObject> out = std::move(*it);
      roots_.erase(it);
      detail::noteSceneEdit();
      return out;
    }
  return nullptr;
}

}  // namespace ll
