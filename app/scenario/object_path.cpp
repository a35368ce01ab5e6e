/*
 * Turns a textual path or tag into scene objects, and an object back into text that a person can
 * tell apart from its namesakes. Lookups go through findObjects, and findOne narrows its result to
 * a single match or an error message. When several objects match, that message is built with
 * describe, which itself searches the world again to see whether a name path is ambiguous.
 */
#include "app/scenario/object_path.h"

#include <algorithm>

#include "platform/loop/world.h"
#include "platform/scene/game_object.h"

namespace ll::scenario {

namespace {

constexpr std::string_view kTagPrefix = "tag:";

std::string namePath(const GameObject& obj) {
  std::string path = obj.name();
  for (const GameObject* p = obj.parent(); p; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// Climbs from the object to its root, putting each sibling position in front, counted from 0: the
// second child of Root's first child gives "Root/#0/#1".
std::string indexPath(const GameObject& obj) {
  std::string path;
  const GameObject* o = &obj;
  for (; o->parent(); o = o->parent()) {
    const auto& siblings = o->parent()->children();
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == o; });
    path = "/#" + std::to_string(it - siblings.begin()) + path;
  }
  return o->name() + path;
}

}  // namespace

std::vector<GameObject*> findObjects(std::string_view path) {
  if (path.starts_with(kTagPrefix)) {
    const std::string_view tag = path.substr(kTagPrefix.size());
    std::vector<GameObject*> out;
    world::visitAll([&](GameObject& o) {
      // Tags match active objects only; other paths go to world::findAll unfiltered.
      if (o.tag() == tag && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
  }
  return world::findAll(path);
}

std::string describe(const GameObject& obj) {
  const std::string names = namePath(obj);
  if (world::findAll(names).size() <= 1) return names;
  std::string notes;
  if (obj.parent()) notes = indexPath(obj);
  // Top-level objects of one name cannot be told apart by a path; say which one it is under.
  const GameObject* root = &obj;
  while (root->parent()) root = root->parent();
  const auto roots = world::findAll(root->name());
  if (roots.size() > 1) {
    const auto it = std::find(roots.begin(), roots.end(), root);
    if (!notes.empty()) notes += ", ";
    // Counted from 1, unlike the "#" indices: the second of three roots named Cart reads "Cart
    // [top-level 2 of 3]".
    notes += "top-level " + std::to_string(it - roots.begin() + 1) + " of " + std::to_string(roots.size());
  }
  return names + " [" + notes + "]";
}

Lookup findOne(std::string_view path) {
  const auto found = findObjects(path);
  Lookup out;
  if (found.size() == 1) {
    out.object = found.front();
    return out;
  }
  const bool tag = path.starts_with(kTagPrefix);
  if (found.empty()) {
    out.error = tag ? std::string("no active object has the tag \"").append(path.substr(kTagPrefix.size())) + "\""
                    : std::string("no object at \"").append(path) + "\"";
    return out;
  }
  out.error = std::string("\"").append(path) + "\" matches " + std::to_string(found.size()) + " objects:";
  for (const GameObject* o : found) out.error.append(" ").append(describe(*o)).append(";");
  // Drops the last semicolon; at least two matches were appended, so the text ends in one.
  out.error.pop_back();
  return out;
}

}  // namespace ll::scenario
