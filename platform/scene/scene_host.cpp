/*
 * Keeps the process's one host pointer and makes the host's own edits to scene objects. Marking
 * only sets a flag and leaves the object in place; erasing takes it out of the list that owns it,
 * which frees it. Both report the edit through noteSceneEdit.
 */
#include "platform/scene/scene_host.h"

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

#include <cstdio>
#include <cstdlib>

namespace ll {

namespace {
SceneHost* theHost = nullptr;
}  // namespace

SceneHost& sceneHost() {
  if (!theHost) {
    std::fputs("no scene host: the engine was not made before a live scene needed it (ll::setUpEngine)\n", stderr);
    std::abort();
  }
  return *theHost;
}

namespace detail {

void setSceneHost(SceneHost* host) { theHost = host; }
SceneHost* sceneHostIfAny() { return theHost; }

void HostAccess::makeLive(Scene& scene) {
  scene.live_ = true;
  noteSceneEdit();
}

void HostAccess::markPendingDestroy(GameObject& obj) {
  obj.pendingDestroy_ = true;
  noteSceneEdit();
}

void HostAccess::moveToKept(GameObject& root, Scene& kept) {
  root.keepAcrossScenes_ = true;
  // The keep flag stays set even when nothing moves: the root is already in kept, or has no scene.
  if (root.scene_ == &kept || !root.scene_) return;
  // Ownership passes through moved, so the object keeps its address and root stays valid below.
  std::unique_ptr<GameObject> moved = root.scene_->takeRoot(root);
  if (!moved) return;
  kept.roots_.push_back(std::move(moved));
  noteSceneEdit();
  root.setSceneRecursive(&kept);
}

void HostAccess::markDestroyed(Component& c) {
  c.destroyed_ = true;
  noteSceneEdit();
}

void HostAccess::activeChanged(Component& c, bool nowActiveAndEnabled) { c.onActiveChanged(nowActiveAndEnabled); }

void HostAccess::eraseComponent(Component& c) {
  GameObject& o = *c.owner_;
  // The handle goes first, while c can still be read; the erase below ends its life.
  handleTable().remove(c.handle_);
  noteSceneEdit();
  for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
    if (it->get() == &c) {
      o.components_.erase(it);  // frees the component
      return;
    }
}

void HostAccess::eraseObject(GameObject& obj) {
  noteSceneEdit();
  if (GameObject* p = obj.parent_) {
    for (auto it = p->children_.begin(); it != p->children_.end(); ++it)
      if (it->get() == &obj) {
        p->children_.erase(it);  // destroys the subtree
        return;
      }
  } else if (obj.scene_) {
    // A top-level object is owned by its scene, so reset destroys it.
    obj.scene_->takeRoot(obj).reset();
  }
}

}  // namespace detail

}  // namespace ll
