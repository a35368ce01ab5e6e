#include "platform/scene/scene_query.h"

#include "platform/base/object_path.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ll::query {

void visitAll(Scenes scenes, const std::function<void(GameObject&)>& fn) {
  for (const Scene* s : scenes) {
    const auto& roots = s->roots();
    for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->visit(fn);
  }
}

GameObject* findWithTag(Scenes scenes, std::string_view tag) {
  GameObject* found = nullptr;
  visitAll(scenes, [&](GameObject& o) {
    if (!found && o.tag() == tag && o.activeInHierarchy()) found = &o;
  });
  return found;
}

std::vector<GameObject*> findAll(Scenes scenes, std::string_view path) {
  std::vector<GameObject*> out;
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const Scene* s : scenes)
    for (auto& root : s->roots()) {
      if (root->name() != first) continue;
      if (rest.empty()) {
        out.push_back(root.get());
        continue;
      }
      std::vector<GameObject*> frontier{root.get()};
      path::walk<detail::ObjectTree>(frontier, rest, /*firstOnly=*/false);
      out.insert(out.end(), frontier.begin(), frontier.end());
    }
  return out;
}

GameObject* find(Scenes scenes, std::string_view path) {
  auto all = findAll(scenes, path);
  return all.empty() ? nullptr : all.front();
}

Camera* mainCamera(Scenes scenes) {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  visitAll(scenes, [&](GameObject& o) {
    if (tagged || !o.activeInHierarchy()) return;
    if (Camera* c = o.get<Camera>(); c && c->enabled()) {
      if (o.tag() == "MainCamera") tagged = c;
      else if (!any) any = c;
    }
  });
  return tagged ? tagged : any;
}

}  // namespace ll::query
