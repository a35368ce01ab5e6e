#include "game/ride/main_script_final_mini.h"

#include <array>

#include "game/flow/loading/loading_scene.h"
#include "game/flow/shell/show_ads_script.h"
#include "game/ride/lane_selection.h"
#include "game/ride/trigger_script.h"
#include "platform/log/log.h"
#include "platform/loop/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animation_player.h"
#include "platform/scene/camera.h"

namespace ll::game {

namespace {
// The reset boxes are the Trigger object's children 1 ... 5; child 0 is never tested.
constexpr std::array<const char*, 5> kResetLines{"a", "b", "c", "d", "e"};
}  // namespace

void mainScriptFinalMini::start() {
  setMainCameraAspect(kViewAspect);
  if (ShowAdsScript* pacing = ShowAdsScript::onMainCamera()) pacing->showAdsOnScene();
  MidCollider = ObjectRef(world::findWithTag("straight"));
  rightCollider = ObjectRef(world::findWithTag("right"));
  LeftCollider = ObjectRef(world::findWithTag("left"));
  myCamera = Ref<Camera>(world::mainCamera());
}

void mainScriptFinalMini::update() {
  Trigger = ObjectRef(world::findWithTag("Trigger"));
  GameObject* boxes = Trigger.get();
  GameObject* train = Train.get();
  const BoxCollider* trainCollider = train ? train->get<BoxCollider>() : nullptr;
  if (!boxes || !trainCollider) return;
  for (std::size_t i = 1; i <= kResetLines.size(); ++i) {
    GameObject* box = boxes->child(i);
    const BoxCollider* c = box ? box->get<BoxCollider>() : nullptr;
    if (!c || !c->overlaps(*trainCollider)) continue;
    selectLane(Lane::Straight, MidCollider, rightCollider, LeftCollider);
    log::line(kResetLines[i - 1]);
  }
}

void mainScriptFinalMini::fixedUpdate() {
  if (Camera* cam = myCamera.get())
    if (GameObject* follow = FollowObject.get()) {
      GameObject& c = cam->object();
      c.setPosition({c.position().x, follow->position().y, kCameraZ});
    }
  if (GameObject* train = Train.get())
    if (RigidBody* body = train->get<RigidBody>()) body->addForce({0, speed});
}

void mainScriptFinalMini::RightDown() {
  log::line("right Down Button with out condition");
  triggerScript* junction = triggerScript::instance.get();
  if (!junction || !junction->right) return;
  selectLane(Lane::Right, MidCollider, rightCollider, LeftCollider);
  junction->right = false;
  ++junction->taken;
  log::line("right Down Button");
}

void mainScriptFinalMini::LeftDown() {
  triggerScript* junction = triggerScript::instance.get();
  if (!junction || !junction->right) return;
  selectLane(Lane::Left, MidCollider, rightCollider, LeftCollider);
  log::line("left Down Button");
  junction->right = false;
  ++junction->taken;
}

void mainScriptFinalMini::RightUp() {
  if (triggerScript* junction = triggerScript::instance.get(); junction && junction->right)
    log::line("right Up Button");
}

void mainScriptFinalMini::rightBUtton() {
  if (GameObject* train = Train.get()) train->setRotation({0, 0, z});
}

void mainScriptFinalMini::rightAnimDown() {
  if (colliderValue != 1) return;
  log::line("hnn");
  if (GameObject* train = Train.get())
    if (AnimationPlayer* anim = train->get<AnimationPlayer>()) anim->play("TrainTurnRight");
}

void mainScriptFinalMini::Replay() { LoadingScene::LoadScene(kReplayScene); }

void mainScriptFinalMini::Home() { LoadingScene::LoadScene(kHomeScene); }

namespace {
const bool registered = [] {
  using M = mainScriptFinalMini;
  registerScript<M>()
      .field("Train", &M::Train)
      .field("FollowObject", &M::FollowObject)
      .action("RightDown", &M::RightDown)
      .action("RightUp", &M::RightUp)
      .action("LeftDown", &M::LeftDown)
      .action("LeftUp", &M::LeftUp)
      .action("rightBUtton", &M::rightBUtton)
      .action("rightAnimDown", &M::rightAnimDown)
      .action("rightAnimUp", &M::rightAnimUp)
      .action("Replay", &M::Replay)
      .action("Home", &M::Home);
  return true;
}();
}  // namespace

}  // namespace ll::game
