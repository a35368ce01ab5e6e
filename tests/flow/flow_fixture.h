#pragma once
// Small code-built scenes for the loading screen and its neighbours: a loading screen with a
// bar, a percentage text, the two notices and an overlay, and plain target scenes that each
// carry an overlay, a camera with the advert pacing and a fading scene button.

#include "game/flow/menu/go_to_next_scene_with_loading_script.h"
#include "game/flow/loading/loading_scene.h"
#include "game/flow/menu/main_scriot_main_menu.h"
#include "game/flow/shell/screen_fader.h"
#include "game/flow/shell/show_ads_script.h"
#include "game/state/game_manager.h"
#include "support/engine_fixture.h"

namespace ll::test {

class FlowFixture : public EngineFixture {
 protected:
  FlowFixture();

  game::LoadingScene* loading() const;
  Image* bar() const;
  Text* percent() const;
  game::ScreenFader* fader() const { return game::ScreenFader::instance.get(); }
  // Runs frames until the named scene is current (at most `limit` frames); false if never.
  bool runUntilScene(const std::string& name, int limit = 2000);
  int built(const std::string& name) const;

  // Each target scene's fading button leads to this number.
  int buttonTarget = 2;
  std::map<std::string, int> builds;
};

}  // namespace ll::test
