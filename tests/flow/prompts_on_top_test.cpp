// Every shipped scene that hosts a prompt (the rate prompt, the parental gate): nothing
// screen-fixed lies above it. The prompt's dimming layer catches every touch, so whatever draws
// over it (a corner button, the hint hand) would take touches a child must not reach and show
// through the dimming. Picking and drawing both go front to back in tree order, so "above" is
// "later in the tree, outside the prompt".
#include <filesystem>
#include <string>
#include <vector>

#include "game/flow/shell/parental_gate.h"
#include "game/flow/shell/rate_us_script.h"
#include "platform/render/ui.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

class PromptsOnTop : public EngineFixture {
 protected:
  PromptsOnTop() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
  }
  AssetCatalog catalog;
};

std::string pathOf(const GameObject& o) {
  std::string p = o.name();
  for (const GameObject* up = o.parent(); up; up = up->parent()) p = up->name() + "/" + p;
  return p;
}

bool within(const GameObject* o, const GameObject* root) {
  for (; o; o = o->parent())
    if (o == root) return true;
  return false;
}

TEST_F(PromptsOnTop, NothingScreenFixedLiesAboveAPromptInAnyScene) {
  int hosts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(LL_SOURCE_DIR) + "/scenes")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    world::loadScene(name);
    host.frame();
    ASSERT_EQ(world::sceneName(), name);
    // Tree order: the prompts, and each screen-fixed element after the first prompt met.
    std::vector<const GameObject*> prompts;
    std::vector<std::string> above;
    world::visitAll([&](GameObject& o) {
      if (o.get<game::RateUsScript>() || o.get<game::ParentalGate>()) {
        // The rate prompt holds its own gate: the gate above the prompt is the prompt's own.
        bool inner = false;
        for (const GameObject* p : prompts) inner = inner || within(&o, p);
        if (!inner) prompts.push_back(&o);
        return;
      }
      if (prompts.empty()) return;
      for (auto& c : o.components()) {
        const auto* ui = dynamic_cast<const UiElement*>(c.get());
        if (!ui || !ui->screenFixed()) continue;
        bool inside = false;
        for (const GameObject* p : prompts) inside = inside || within(&o, p);
        if (!inside) above.push_back(pathOf(o));
      }
    });
    if (!prompts.empty()) ++hosts;
    EXPECT_TRUE(above.empty()) << "above the prompt: " << (above.empty() ? "" : above.front()) << " and "
                               << (above.empty() ? 0 : above.size() - 1) << " more";
  }
  EXPECT_GE(hosts, 3) << "the menu, the decoration and the sleeping trains host prompts";
}

}  // namespace
}  // namespace ll::test
