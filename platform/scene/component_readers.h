#pragma once
// What scene files know about each component type: a reader per type name that fills a fresh
// component from its JSON through ReadContext's typed helpers (every error recorded, object
// references resolved once the whole tree is built), and the reference fixers used by copies.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/asset_names.h"
#include "platform/scene/component.h"
#include "platform/scene/game_object.h"
#include "platform/base/math.h"

namespace ll {

class AssetCatalog;
namespace detail {
struct LoadState;
struct ObjectDef;
}  // namespace detail

// A value from a file as messages show it: in double quotes, control and non-ASCII bytes
// escaped, cut after a few dozen bytes.
std::string shown(std::string_view value);

// What a reference field asks of the object it names: nothing (any object), or a component.
struct RefNeed {
  std::string componentType;                             // for messages; empty = any object
  std::function<bool(const Component&)> matches;         // null = any object
};

// The name a component class goes by in messages: its kName, else its typeName().
template <class C>
std::string componentTypeName() {
  if constexpr (requires { C::kName; }) {
    return std::string(C::kName);
  } else if constexpr (std::is_default_constructible_v<C> && !std::is_abstract_v<C>) {
    return std::string(C{}.typeName());
  } else {
    return typeid(C).name();
  }
}

template <class C>
RefNeed refNeedFor() {
  if constexpr (std::is_same_v<C, GameObject>) {
    return {};
  } else {
    return {componentTypeName<C>(), [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; }};
  }
}

// The fields of one component (or script, or nested entry) of one object in a scene file.
// Absent fields leave the value as it is: a member's initial value is its default. A present
// field with the wrong type records an error naming the file, object path and field, and
// leaves the value alone. Reading never throws.
class ReadContext {
 public:
  ReadContext(detail::LoadState& state, detail::ObjectDef& owner, std::string label, const nlohmann::json& object);

  void read(std::string_view field, int& out);
  void read(std::string_view field, float& out);
  void read(std::string_view field, bool& out);
  void read(std::string_view field, std::string& out);
  void read(std::string_view field, Vec2& out);            // [x, y]
  void read(std::string_view field, Vec3& out);            // [x, y, z], or [x, y] keeping z
  void read(std::string_view field, Color& out);           // [r, g, b(, a)] in 0..1, or "#RRGGBB(AA)"
  void read(std::string_view field, ImageName& out);       // checked against the catalogue
  void read(std::string_view field, SoundName& out);       // checked against the catalogue
  void read(std::string_view field, std::vector<bool>& out);
  void read(std::string_view field, std::vector<int>& out);
  void read(std::string_view field, std::vector<float>& out);
  void read(std::string_view field, std::vector<Vec3>& out);
  // A picture or sound name kept in a plain string (components such as Sprite do this).
  void readImage(std::string_view field, std::string& out);
  void readSound(std::string_view field, std::string& out);

  // References by object path ("Root/Child/#2", "./Child", "../Sibling"); null means none.
  void read(std::string_view field, ObjectRef& out);
  void read(std::string_view field, std::vector<ObjectRef>& out);
  // The component C of the named object; an error when that object has none.
  template <class C>
  void read(std::string_view field, Ref<C>& out) {
    const nlohmann::json* v = take(field);
    if (!v) return;
    if (isNull(*v)) {
      out.reset();
      return;
    }
    reference(field, *v, refNeedFor<C>(), [&out](GameObject& o) { out = Ref<C>(o.get<C>()); });
  }

  // Lower level: checks a path value now and, once the tree is built, calls bind with the
  // object it names. `field` is only used for messages.
  void reference(std::string_view field, const nlohmann::json& path, RefNeed need,
                 std::function<void(GameObject&)> bind);

  bool has(std::string_view field) const;
  // The raw value of a field (marks it read), or nullptr when absent. For custom shapes.
  const nlohmann::json* take(std::string_view field);
  // Records an error on a field: "<file>: <object path>: <label>.<field>: <what>".
  void error(std::string_view field, std::string_view what);
  // Counts `amount` of something a whole scene holds a limited amount of (particles, say) and
  // records one error on this field when the scene's total passes `limit`. Returns whether the
  // total is within it.
  bool spend(std::string_view field, std::string_view what, std::size_t amount, std::size_t limit);
  // Records an error on a field unless the value (each coordinate of a vector) lies within
  // lo ... hi. Returns whether it does.
  bool within(std::string_view field, float value, float lo, float hi);
  bool within(std::string_view field, Vec2 value, float lo, float hi);
  bool within(std::string_view field, Vec3 value, float lo, float hi);
  // A context over a nested JSON object (an entry of a list, say) whose fields are reported as
  // "<label>.<field>". Call finish() on it to report the fields nobody read.
  ReadContext nested(std::string_view field, const nlohmann::json& object);
  // Records "unknown field" for every field present but never read.
  void finish();

  const AssetCatalog* assets() const;
  const std::string& label() const { return label_; }

 private:
  static bool isNull(const nlohmann::json& v);
  std::string fieldLabel(std::string_view field) const;
  void readAssetName(std::string_view field, std::string& out, bool image);
  void checkAsset(std::string_view field, const std::string& name, bool image);

  detail::LoadState* state_;
  detail::ObjectDef* owner_;
  std::string label_;
  const nlohmann::json* object_;
  std::vector<std::string> read_;
};

// Makes a component of one type from its fields. Returns nullptr only after recording why.
using ComponentReader = std::function<std::unique_ptr<Component>(ReadContext&)>;

// Teaches the loader a component type by its scene-file name ("Sprite"). A later registration
// of the same name replaces the earlier one. A platform module registers its readers in a
// function of its own, called from setUpEngine (platform/host/set_up.cpp);
// game scripts need none (registerScript covers them).
void registerComponentReader(std::string typeName, ComponentReader reader);
// The usual reader: a fresh C, filled from its fields by fill(ctx, c) (which records errors).
template <class C, class Fill>
void registerReader(std::string typeName, Fill fill) {
  registerComponentReader(std::move(typeName), [fill](ReadContext& ctx) -> std::unique_ptr<Component> {
    auto c = std::make_unique<C>();
    fill(ctx, *c);
    return c;
  });
}
const ComponentReader* findComponentReader(std::string_view typeName);
// A component type an object may carry once only (a second RigidBody would fight the first over
// the object's place): a scene object that lists it twice is an error.
void markOnePerObject(std::string typeName);
bool isOnePerObject(std::string_view typeName);

// Maps handles of an original subtree to those of its copy; handles outside stay as they are.
struct RefRemap {
  std::function<Handle(Handle)> map;
  template <class T>
  void apply(Ref<T>& r) const {
    if (r.handle()) r = Ref<T>::fromHandle(map(r.handle()));
  }
};
// Points the references a copied component holds at the copies of what they named.
using ReferenceRemapper = std::function<void(Component&, const RefRemap&)>;
void registerReferenceRemapper(std::string typeName, ReferenceRemapper fn);

namespace detail {
// A list of actions, as a button's "onClick" holds them: each entry
// {"target": PATH, "script": CLASS, "method": NAME[, "arg": N]} runs a registered action (an int
// action with "arg", or starts a routine) of that script on that object. Errors name the entry.
void readActionList(ReadContext& ctx, std::string_view field, std::vector<std::function<void()>>& out);
// Points the actions of a copied list at the copies of the scripts they named.
void remapActionList(std::vector<std::function<void()>>& list, const RefRemap& remap);
}  // namespace detail

// After copying `original`'s subtree into `copy` (same shape, live components in the same
// order), points every script field and registered component reference that named something
// inside the original at the matching copy.
void remapCopiedReferences(const GameObject& original, GameObject& copy);

}  // namespace ll
