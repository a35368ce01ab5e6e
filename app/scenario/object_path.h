#pragma once
// Scenario paths to live scene objects: "A/B/#2/C" from a top-level object (every match, kept
// objects too) or "tag:NAME" (every active object with that tag), and the one-object lookup
// that names what it found when a path matches nothing or more than one object.

#include <string>
#include <string_view>
#include <vector>

namespace ll {
class GameObject;
}

namespace ll::scenario {

// Every object the path names, in tree order (kept objects first).
std::vector<GameObject*> findObjects(std::string_view path);

struct Lookup {
  GameObject* object = nullptr;  // set when exactly one object matches
  std::string error;             // otherwise: nothing matches, or the matches listed
};
Lookup findOne(std::string_view path);

// The object's names from its top-level object, joined by '/'. Where that does not tell it
// from another live object, the child-index form follows in brackets: "Menu/Item [Menu/#2]".
std::string describe(const GameObject& obj);

}  // namespace ll::scenario
