#include "platform/scene/scene_query.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/base/object_path.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace ll::query {

namespace {

// What one walk found, kept until a scene is edited (detail::sceneEdits) or other scenes are
// asked about. Scripts ask for the main camera and for tagged objects every frame.
struct Memo {
  static constexpr std::size_t kMaxScenes = 4;
  std::uint64_t edits = 0;  // never a count: nothing kept
  std::array<const Scene*, kMaxScenes> scenes{};
  std::size_t sceneCount = 0;

  bool holds(Scenes s) const {
    return edits == detail::sceneEdits() && s.size() == sceneCount && std::equal(s.begin(), s.end(), scenes.begin());
  }
  // False for more scenes than it keeps: those are walked every time.
  bool keep(Scenes s) {
    if (s.size() > kMaxScenes) return false;
    edits = detail::sceneEdits();
    sceneCount = s.size();
    std::copy(s.begin(), s.end(), scenes.begin());
    return true;
  }
};

struct TagMemo : Memo {
  std::string tag;
  GameObject* found = nullptr;
};

GameObject* walkForTag(Scenes scenes, std::string_view tag) {
  GameObject* found = nullptr;
  visitAll(scenes, [&](GameObject& o) {
    if (!found && o.tag() == tag && o.activeInHierarchy()) found = &o;
  });
  return found;
}

Camera* walkForCamera(Scenes scenes) {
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

}  // namespace

void visitAll(Scenes scenes, const std::function<void(GameObject&)>& fn) {
  for (const Scene* s : scenes) {
    const auto& roots = s->roots();
    for (std::size_t i = 0; i < roots.size(); ++i) roots[i]->visit(fn);
  }
}

GameObject* findWithTag(Scenes scenes, std::string_view tag) {
  // A few tags asked for again and again (a script's every frame), the oldest let go first.
  static std::array<TagMemo, 8> memos;
  static std::size_t next = 0;
  for (const TagMemo& m : memos)
    if (m.holds(scenes) && m.tag == tag) return m.found;
  GameObject* found = walkForTag(scenes, tag);
  TagMemo& m = memos[next];
  if (m.keep(scenes)) {
    m.tag.assign(tag);
    m.found = found;
    next = (next + 1) % memos.size();
  }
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
  // Asked for several times a frame (the anchors, the drawing, removal below the view).
  static Memo memo;
  static Camera* found = nullptr;
  if (memo.holds(scenes)) return found;
  Camera* c = walkForCamera(scenes);
  if (memo.keep(scenes)) found = c;
  return c;
}

}  // namespace ll::query
