#pragma once
// Scene objects: name, tag, active flag, transform, ordered children and components.
// Objects are owned by their parent (or their scene, at the top level) and referred to
// from everywhere else through Ref<GameObject>.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/scene_edits.h"
#include "platform/scene/transform.h"

namespace ll {

class Scene;

class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  Handle handle() const { return handle_; }
  const std::string& name() const { return name_; }
  void setName(std::string n) {
    name_ = std::move(n);
    detail::noteSceneEdit();
  }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) {
    tag_ = std::move(t);
    detail::noteSceneEdit();
  }

  // Own flag, and whether this object and all its parents are active.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);

  // Local transform.
  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p) { localPos_ = p; }
  Vec3 localRotation() const { return localRot_; }
  void setLocalRotation(Vec3 r) { localRot_ = r; }
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s) { localScale_ = s; }
  // World transform, derived through the parents.
  WorldTransform world() const;
  Vec3 position() const { return world().position; }
  void setPosition(Vec3 worldPos);
  Vec3 rotation() const { return world().rotation; }
  void setRotation(Vec3 worldEuler);

  // Tree.
  GameObject* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  GameObject& addChild(std::unique_ptr<GameObject> child);
  GameObject& createChild(std::string name);
  // Moves this object to the top level of its scene, keeping its world transform.
  void detachFromParent();
  // The object at the relative path "a/b/c" below this one: each part names the first child of
  // that name, or "#N" child N; null when a part matches nothing.
  GameObject* find(std::string_view path) const;
  Scene* scene() const { return scene_; }

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component& attach(std::unique_ptr<Component> c);
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (!c->destroyed()) {
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
      }
    return nullptr;
  }
  template <class T>
  void getAll(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Depth-first visit of this object and its descendants.
  void visit(const std::function<void(GameObject&)>& fn);

  std::uint64_t creationOrder() const { return creationOrder_; }
  bool pendingDestroy() const { return pendingDestroy_; }
  bool survivesSceneChange() const { return keepAcrossScenes_; }

 private:
  friend class Scene;
  friend struct detail::HostAccess;
  void setSceneRecursive(Scene* s);

  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool pendingDestroy_ = false;
  bool keepAcrossScenes_ = false;
  Vec3 localPos_;
  Vec3 localRot_;
  Vec3 localScale_{1, 1, 1};
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Handle handle_;
  std::uint64_t creationOrder_ = 0;
};

using ObjectRef = Ref<GameObject>;

namespace detail {
// Live objects as a tree for the path walker (platform/base/object_path.h).
struct ObjectTree {
  using List = std::vector<std::unique_ptr<GameObject>>;
  static const List* children(const GameObject* o) { return &o->children(); }
  static GameObject* get(const std::unique_ptr<GameObject>& e) { return e.get(); }
  static bool named(const std::unique_ptr<GameObject>& e, std::string_view part) { return e->name() == part; }
};
}  // namespace detail

// Scripts switch scene-set objects that may be missing: these read a missing one as inactive.
inline void setActive(const ObjectRef& ref, bool on) {
  if (GameObject* o = ref.get()) o->setActive(on);
}
inline bool isActive(const ObjectRef& ref) {
  GameObject* o = ref.get();
  return o && o->activeInHierarchy();
}

}  // namespace ll
