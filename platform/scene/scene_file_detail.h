#pragma once
// Private to the scene file loader and the read context: the definition tree a file is read
// into before anything is built, and the load's error list and pending references.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_readers.h"
#include "platform/base/math.h"

namespace ll {
class AssetCatalog;
class GameObject;
}

namespace ll::detail {

struct ComponentDef {
  std::string type;                     // component type or script class
  std::unique_ptr<Component> component; // filled in, not yet attached
};

struct ObjectDef {
  std::string name = "GameObject";
  std::string tag = "Untagged";
  bool active = true;
  Vec3 position;
  Vec3 rotation;  // Euler degrees
  Vec3 scale{1, 1, 1};
  std::vector<ComponentDef> components;
  std::vector<std::unique_ptr<ObjectDef>> children;
  ObjectDef* parent = nullptr;
  std::string path;  // "Root/Child", for messages
  std::string file;  // the file (and prefab) it came from, for messages
  GameObject* built = nullptr;
};

struct PendingRef {
  ObjectDef* from = nullptr;
  std::string where;  // "<file>: <path>: <label>.<field>"
  std::string path;
  RefNeed need;
  std::function<void(GameObject&)> bind;
  ObjectDef* target = nullptr;
};

struct LoadState {
  const AssetCatalog* assets = nullptr;
  std::vector<std::string> errors;
  std::vector<PendingRef> refs;
  std::vector<std::unique_ptr<ObjectDef>> roots;
  std::size_t faults = 0;  // every fault, reported or not
  std::map<std::string, std::size_t, std::less<>> spent;  // ReadContext::spend, by what
  // Keeps the first kMaxReportedFaults lines, each cut to a sensible length and with control
  // bytes shown escaped; the rest are only counted.
  void error(std::string text);
};

}  // namespace ll::detail
