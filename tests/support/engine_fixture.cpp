/*
 * Gives each test a fresh start on state that outlives it: the engine, the log, the run state and
 * the services. The constructor resets these and points the services at the fixture's own members,
 * and the destructor drops those pointers again. The make helpers build scene objects on top of
 * one another.
 */
#include "support/engine_fixture.h"

#include "game/state/language.h"
#include "platform/loop/engine.h"
#include "platform/loop/world.h"
#include "platform/physics/box2d_world.h"
#include "platform/scene/text_table.h"

namespace ll::test {

EngineFixture::EngineFixture() {
  // The shipped text tables, read once: scene files name their words by key.
  static const bool textsRead = [] {
    texts().load(std::filesystem::path(LL_BUILD_DIR) / "assets" / "texts",
                 {game::kLanguages.begin(), game::kLanguages.end()});
    return true;
  }();
  (void)textsRead;
  engine().reset();
  engine().setScreenSize(1500, 1000);
  log::clear();
  resetRunState();
  installPhysics();
  services() = Services{&settings, &ads, &app, &net};
}

EngineFixture::~EngineFixture() {
  // The engine is reset while the services still point at live members, which die only after this
  // body ends.
  engine().reset();
  services() = Services{};
}

GameObject& EngineFixture::make(const std::string& name, GameObject* parent, Vec3 pos) {
  GameObject& o = parent ? parent->createChild(name) : world::createObject(name);
  o.setLocalPosition(pos);
  return o;
}

GameObject& EngineFixture::makeCamera() {
  GameObject& cam = make("Main Camera", nullptr, {0, 0, -10});
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  return cam;
}

GameObject& EngineFixture::makeCanvas(const std::string& name) {
  GameObject& c = make(name);
  c.addComponent<Canvas>();
  return c;
}

}  // namespace ll::test
