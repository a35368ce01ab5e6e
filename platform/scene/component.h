#pragma once
// The base of everything that hangs on a scene object: sprites, colliders, UI parts and
// scripts. Owns the enabled flag, the weak handle and the copy hook used by instantiate.

#include <memory>
#include <string_view>

#include "platform/base/handle.h"
#include "platform/base/math.h"

namespace ll {

class GameObject;
namespace detail {
struct HostAccess;
}

class Component {
 public:
  Component() = default;
  // A copy is a fresh component: same settings, no owner, no handle.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& object() const { return *owner_; }
  GameObject* ownerPtr() const { return owner_; }
  Handle handle() const { return handle_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  // Enabled, on an object that is active with all its parents, and not destroyed.
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // The class name used in scene files and messages.
  virtual std::string_view typeName() const = 0;
  virtual std::unique_ptr<Component> clone() const = 0;
  // The colour a colour tween changes, for components that have one (an image); else null.
  virtual Color* tintColor() { return nullptr; }

 protected:
  // Called when the enabled flag or the object's effective active state changes.
  virtual void onActiveChanged(bool /*nowActiveAndEnabled*/) {}

 private:
  friend class GameObject;
  friend struct detail::HostAccess;
  GameObject* owner_ = nullptr;
  Handle handle_;
  bool enabled_ = true;
  bool destroyed_ = false;
};

// CRTP helper that gives a component class its clone() from its copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace ll
