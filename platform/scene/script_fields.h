#pragma once
// Scene-set fields of script classes: each class declares its fields once (name, member, type;
// the member's initial value is the default). The loader reads them through ReadContext and
// copies of objects remap the references they hold.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/scene/asset_names.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/game_object.h"
#include "platform/base/math.h"

namespace ll {

enum class FieldType {
  Int, Float, Bool, String, Vec2, Vec3, Color, Image, Sound,
  Object, Component, ObjectList, BoolList, IntList, FloatList, Vec3List,
};

struct FieldInfo {
  std::string name;
  FieldType type = FieldType::Int;
  std::string componentType;  // FieldType::Component: what the named object must carry
  std::function<void(Behaviour&, ReadContext&)> read;
  std::function<void(Behaviour&, const RefRemap&)> remap;  // null when it holds no reference
};

namespace detail {
template <class M> struct FieldKind;
template <> struct FieldKind<int> { static constexpr FieldType type = FieldType::Int; };
template <> struct FieldKind<float> { static constexpr FieldType type = FieldType::Float; };
template <> struct FieldKind<bool> { static constexpr FieldType type = FieldType::Bool; };
template <> struct FieldKind<std::string> { static constexpr FieldType type = FieldType::String; };
template <> struct FieldKind<Vec2> { static constexpr FieldType type = FieldType::Vec2; };
template <> struct FieldKind<Vec3> { static constexpr FieldType type = FieldType::Vec3; };
template <> struct FieldKind<Color> { static constexpr FieldType type = FieldType::Color; };
template <> struct FieldKind<ImageName> { static constexpr FieldType type = FieldType::Image; };
template <> struct FieldKind<SoundName> { static constexpr FieldType type = FieldType::Sound; };
template <> struct FieldKind<ObjectRef> { static constexpr FieldType type = FieldType::Object; };
template <class C> struct FieldKind<Ref<C>> { static constexpr FieldType type = FieldType::Component; };
template <> struct FieldKind<std::vector<ObjectRef>> { static constexpr FieldType type = FieldType::ObjectList; };
template <> struct FieldKind<std::vector<bool>> { static constexpr FieldType type = FieldType::BoolList; };
template <> struct FieldKind<std::vector<int>> { static constexpr FieldType type = FieldType::IntList; };
template <> struct FieldKind<std::vector<float>> { static constexpr FieldType type = FieldType::FloatList; };
template <> struct FieldKind<std::vector<Vec3>> { static constexpr FieldType type = FieldType::Vec3List; };

template <class M> inline constexpr bool kIsFieldType = requires { FieldKind<M>::type; };
template <class M> struct RefTarget { using type = void; };
template <class C> struct RefTarget<Ref<C>> { using type = C; };

// Keys a script entry of a scene file uses for itself.
bool isReservedScriptKey(std::string_view name);
}  // namespace detail

// The declaration of field `name` held in member `member` of script class T.
template <class T, class M, class Owner>
FieldInfo makeField(std::string name, M Owner::*member) {
  static_assert(std::is_base_of_v<Owner, T>, "the member must belong to the script class");
  static_assert(detail::kIsFieldType<M>, "unsupported scene-set field type");
  FieldInfo f;
  f.name = name;
  f.type = detail::FieldKind<M>::type;
  if constexpr (detail::FieldKind<M>::type == FieldType::Component) f.componentType = componentTypeName<typename detail::RefTarget<M>::type>();
  f.read = [name, member](Behaviour& b, ReadContext& ctx) { ctx.read(name, static_cast<T&>(b).*member); };
  if constexpr (std::is_same_v<M, ObjectRef> || detail::FieldKind<M>::type == FieldType::Component) {
    f.remap = [member](Behaviour& b, const RefRemap& r) { r.apply(static_cast<T&>(b).*member); };
  } else if constexpr (std::is_same_v<M, std::vector<ObjectRef>>) {
    f.remap = [member](Behaviour& b, const RefRemap& r) {
      for (ObjectRef& ref : static_cast<T&>(b).*member) r.apply(ref);
    };
  }
  return f;
}

}  // namespace ll
