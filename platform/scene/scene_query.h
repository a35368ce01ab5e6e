#pragma once
// Finding objects in the scenes in play: the scene kept across scene changes and the current
// one, searched in that order, each in tree order. The engine answers world::find and its
// kin with these over its two scenes; they read the scenes and change nothing.

#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace ll {

class Camera;
class GameObject;
class Scene;

namespace query {

// The scenes to search, first searched first.
using Scenes = std::span<const Scene* const>;

// Visits every object of the scenes, in tree order.
void visitAll(Scenes scenes, const std::function<void(GameObject&)>& fn);
// The first object active in the hierarchy with this tag, or nullptr.
GameObject* findWithTag(Scenes scenes, std::string_view tag);
// Every object matching "A/B/#2/C" from the top level; names may repeat among siblings, and
// every branch that matches is followed.
std::vector<GameObject*> findAll(Scenes scenes, std::string_view path);
GameObject* find(Scenes scenes, std::string_view path);
// The enabled camera of an active object tagged "MainCamera", else the first enabled camera of
// an active object, else nullptr.
Camera* mainCamera(Scenes scenes);

}  // namespace query
}  // namespace ll
