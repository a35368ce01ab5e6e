#pragma once
// A small ride built in code: three lane groups of two children each, a junction script, the
// ride's controller on a train with a box collider and a rigid body, a camera, a follow object
// and a "Trigger" object with six children (0 ... 5) placed far from the train.

#include <algorithm>
#include <string>
#include <vector>

#include "game/ride/lane_selection.h"
#include "game/ride/main_script_final_mini.h"
#include "game/ride/trigger_script.h"
#include "platform/physics/box2d_world.h"
#include "platform/physics/rigid_body.h"
#include "support/engine_fixture.h"

namespace ll::test {

class RideFixture : public EngineFixture {
 protected:
  RideFixture() {
    camera = &makeCamera();
    straight = &lane("Straight", "straight");
    right = &lane("Right", "right");
    left = &lane("Left", "left");
    train = &make("Train", nullptr, {0, 0, 0});
    train->addComponent<BoxCollider>().size = {1, 2};
    RigidBody& body = train->addComponent<RigidBody>();
    body.gravityScale = 0;
    follow = &make("Follow", train, {0, 3, 0});
    junctionObject = &make("Junction");
    junction = &junctionObject->addComponent<game::triggerScript>();
    junction->objName = "Junction";
    ride = &make("Controller").addComponent<game::mainScriptFinalMini>();
    ride->Train = ObjectRef(train);
    ride->FollowObject = ObjectRef(follow);
    resets = &make("Resets", nullptr, {0, 100, 0});
    resets->setTag("Trigger");
    for (int i = 0; i < 6; ++i) {
      GameObject& b = make("Reset" + std::to_string(i), resets, {10.0f * static_cast<float>(i), 0, 0});
      b.addComponent<BoxCollider>().isTrigger = true;
    }
    zone = &make("Junction");  // a contact partner named like the junction zone
    zone->addComponent<BoxCollider>().isTrigger = true;
    host.frame();  // scripts start
    log::clear();
  }

  GameObject& lane(const std::string& name, const std::string& tag) {
    GameObject& g = make(name);
    g.setTag(tag);
    make(name + "A", &g);
    make(name + "B", &g);
    return g;
  }
  // Which lane's children are on: "straight", "right", "left", "mixed" or "none".
  std::string selected() const {
    auto on = [](const GameObject* g) {
      return g->child(0)->activeSelf() && g->child(1)->activeSelf()   ? 1
             : !g->child(0)->activeSelf() && !g->child(1)->activeSelf() ? 0
                                                                        : -1;
    };
    const int s = on(straight), r = on(right), l = on(left);
    if (s < 0 || r < 0 || l < 0 || s + r + l > 1) return "mixed";
    return s ? "straight" : r ? "right" : l ? "left" : "none";
  }
  // Puts the train over reset box i (0 ... 5).
  void overReset(std::size_t i) { train->setPosition(resets->child(i)->position()); }
  static std::vector<std::string> lines() { return log::captured(); }

  GameObject* camera = nullptr;
  GameObject* straight = nullptr;
  GameObject* right = nullptr;
  GameObject* left = nullptr;
  GameObject* train = nullptr;
  GameObject* follow = nullptr;
  GameObject* junctionObject = nullptr;
  GameObject* resets = nullptr;
  GameObject* zone = nullptr;
  game::triggerScript* junction = nullptr;
  game::mainScriptFinalMini* ride = nullptr;
};

}  // namespace ll::test
