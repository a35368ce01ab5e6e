#pragma once
// A small decoration scene built in code: the train, tyre and decal holders with ten options per
// group (each tyre option with two spinning wheels), Base, the four next buttons (inactive), the
// three choice buttons (not interactable) and the six effects, wired to one controller.

#include <string>

#include "game/decoration/main_script_decoration.h"
#include "game/flow/loading_scene.h"
#include "game/state/game_manager.h"
#include "platform/render/animation_player.h"
#include "platform/render/particle_emitter.h"
#include "support/engine_fixture.h"

namespace ll::test {

class DecorationFixture : public EngineFixture {
 protected:
  DecorationFixture();

  // Builds the scene for train `carColorrr` and runs the frame in which the controller starts.
  void open(int carColorrr);

  // The single active option of a group ("-" when none, "2+5" when several).
  static std::string shown(const GameObject& group);
  // Which effects are playing now ("" for none, "particle2", ...); stops them afterwards, so
  // the next call sees only what was played since.
  std::string played();
  // Whether the wheels of a tyre option spin: "on", "off", or "mixed".
  static std::string spin(const GameObject& option);

  game::mainScriptDecoration& deco() const { return *deco_; }
  GameObject& colours(int train) const { return *trains->child(static_cast<std::size_t>(train)); }
  GameObject& tyreSets(int train) const { return *tyres->child(static_cast<std::size_t>(train)); }
  GameObject& tyreOption(int train, int k) const { return *tyreSets(train).child(static_cast<std::size_t>(k)); }
  GameObject& decalSet(int group) const { return *decals->child(static_cast<std::size_t>(group)); }
  GameObject& next(int train) const { return *nextButtons[train]; }
  // Whether a load of the final ride was asked for since the scene opened.
  bool rideRequested() const { return loadingBuilds > 0 && game::LoadingScene::SceneNumber == 7; }

  GameObject* trains = nullptr;
  GameObject* tyres = nullptr;
  GameObject* decals = nullptr;
  GameObject* base = nullptr;
  GameObject* nextButtons[4] = {};
  GameObject* choiceButtons[3] = {};
  GameObject* effects[6] = {};
  int loadingBuilds = 0;

 private:
  game::mainScriptDecoration* deco_ = nullptr;
};

}  // namespace ll::test
