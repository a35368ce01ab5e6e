/*
 * Keeps the object tree consistent while objects are created, moved, switched and freed. Adding a
 * child changes the owning vector and the back pointers, moves the edit count so cached look-ups
 * walk again, hands the scene pointer down the subtree, and then tells the host if that scene is
 * live. Transforms are stored relative to the parent, and world values are recomputed by walking
 * up the parents on request. Handles are added on creation or attachment and removed in the
 * object's destructor.
 */
#include "platform/scene/game_object.h"

#include <cassert>

#include "platform/base/object_path.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scene_host.h"
#include "platform/scene/scene.h"

namespace ll {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  handle_ = handleTable().add(this);
  // Creation order breaks pointer ties between overlapping objects: newer ones are in front.
  static std::uint64_t created = 0;
  creationOrder_ = ++created;
}

GameObject::~GameObject() {
  detail::noteSceneEdit();
  // Children first, so each one unregisters itself while its parent still exists.
  children_.clear();
  // Scripts leave the host's list and handles leave the table while the components still exist;
  // they are freed together afterwards.
  for (auto& c : components_) {
    // A script can only be on a host's list while there is a host.
    if (auto* b = dynamic_cast<Behaviour*>(c.get()))
      if (SceneHost* host = detail::sceneHostIfAny()) host->forgetBehaviour(*b);
    handleTable().remove(c->handle_);
  }
  components_.clear();
  handleTable().remove(handle_);
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  // The effective state is compared before and after, so flipping the flag of an object under an
  // inactive parent does not reach the host.
  const bool was = activeInHierarchy();
  active_ = on;
  detail::noteSceneEdit();
  const bool now = activeInHierarchy();
  if (was != now && scene_ && scene_->live()) sceneHost().activeChanged(*this, now);
}

WorldTransform GameObject::world() const {
  WorldTransform w{localPos_, localRot_, localScale_};
  // Rotations add as Euler angles and scales multiply per axis: a local x scale of 2 under parents
  // scaled 3 and 0.5 gives 3.
  for (const GameObject* p = parent_; p; p = p->parent_) {
    const WorldTransform pw{p->localPos_, p->localRot_, p->localScale_};
    w.position = pw.apply(w.position);
    w.rotation = w.rotation + p->localRot_;
    w.scale = {w.scale.x * p->localScale_.x, w.scale.y * p->localScale_.y, w.scale.z * p->localScale_.z};
  }
  return w;
}

void GameObject::setPosition(Vec3 worldPos) {
  localPos_ = parent_ ? parent_->world().inverse(worldPos) : worldPos;
}

void GameObject::setRotation(Vec3 worldEuler) {
  localRot_ = parent_ ? worldEuler - parent_->world().rotation : worldEuler;
}

GameObject& GameObject::addChild(std::unique_ptr<GameObject> child) {
  assert(child && !child->parent_);
  GameObject& c = *child;
  c.parent_ = this;
  children_.push_back(std::move(child));
  detail::noteSceneEdit();
  c.setSceneRecursive(scene_);
  if (scene_ && scene_->live()) sceneHost().objectWentLive(c);
  return c;
}

GameObject& GameObject::createChild(std::string name) {
  return addChild(std::make_unique<GameObject>(std::move(name)));
}

void GameObject::detachFromParent() {
  if (!parent_) return;
  // Taken before the links change, because world() reads parent_.
  const WorldTransform w = world();
  GameObject* p = parent_;
  for (auto it = p->children_.begin(); it != p->children_.end(); ++it) {
    if (it->get() != this) continue;
    // Ownership leaves the slot first; erasing it while it still held this object would destroy
    // the object in mid-call.
    std::unique_ptr<GameObject> self = std::move(*it);
    p->children_.erase(it);
    parent_ = nullptr;
    detail::noteSceneEdit();
    localPos_ = w.position;
    localRot_ = w.rotation;
    localScale_ = w.scale;
    if (scene_) {
      // The subtree already points at this scene, so it skips addRoot, which would announce it to
      // the host as newly live.
      Scene* s = scene_;
      s->roots_.push_back(std::move(self));
    }
    return;
  }
}

GameObject* GameObject::find(std::string_view path) const {
  return const_cast<GameObject*>(path::walkFirst<detail::ObjectTree>(this, path));
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
  assert(c && !c->owner_);
  Component& ref = *c;
  ref.owner_ = this;
  ref.handle_ = handleTable().add(static_cast<Component*>(&ref));
  components_.push_back(std::move(c));
  detail::noteSceneEdit();
  if (scene_ && scene_->live()) sceneHost().componentAdded(ref);
  return ref;
}

void GameObject::visit(const std::function<void(GameObject&)>& fn) {
  fn(*this);
  // Index loop: fn may add children.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->visit(fn);
}

void GameObject::setSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->setSceneRecursive(s);
}

// Component ---------------------------------------------------------------------------

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  detail::noteSceneEdit();
  if (owner_ && owner_->scene() && owner_->scene()->live()) onActiveChanged(isActiveAndEnabled());
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

}  // namespace ll
