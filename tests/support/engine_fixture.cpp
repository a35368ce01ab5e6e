#include "support/engine_fixture.h"

#include "platform/loop/engine.h"
#include "platform/loop/world.h"
#include "platform/physics/box2d_world.h"

namespace ll::test {

EngineFixture::EngineFixture() {
  engine().reset();
  engine().setScreenSize(1500, 1000);
  log::clear();
  resetRunState();
  installPhysics();
  services() = Services{&settings, &ads, &app, &net};
}

EngineFixture::~EngineFixture() {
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
