// The ride's scripts on a small code-built ride: the switch flag and lane selection, the lane
// buttons with the change open and closed, the reset boxes, the camera and the push, obstacles,
// the growing track and the sign that a change is open.
#include "game/flow/loading/loading_scene.h"
#include "game/ride/follow_segment.h"
#include "game/ride/lane_change_sign.h"
#include "game/ride/lean_with_motion.h"
#include "game/ride/script_trigger.h"
#include "game/ride/train_trigger_script.h"
#include "ride_fixture.h"

namespace ll::test {
namespace {

using Lines = std::vector<std::string>;
using game::Lane;

// The three passes share the same groups, so each one also has to undo the lane the pass before it
// chose.
TEST_F(RideFixture, LaneSelectionSwitchesOnlyTheChildrenOfTheSelectedGroup) {
  for (Lane l : {Lane::Right, Lane::Left, Lane::Straight}) {
    game::selectLane(l, ObjectRef(straight), ObjectRef(right), ObjectRef(left));
    // One compare covers all six children: selected() answers "mixed" when a group is half on or
    // when two groups are on.
    EXPECT_EQ(selected(), l == Lane::Right ? "right" : l == Lane::Left ? "left" : "straight");
  }
  EXPECT_TRUE(straight->activeSelf() && right->activeSelf() && left->activeSelf()) << "groups stay on";
  // A group with no children, and a missing one, change nothing for that group.
  GameObject& empty = make("Empty");
  // Straight has no children here and left is an empty reference, while right is an ordinary group
  // that must still be switched.
  game::selectLane(Lane::Right, ObjectRef(&empty), ObjectRef(right), ObjectRef());
  EXPECT_TRUE(empty.activeSelf());
  // The loop ended on Straight, so right's children were off. Finding one on shows that neither
  // the childless group nor the empty reference stopped the call.
  EXPECT_TRUE(right->child(0)->activeSelf());
}

// Contacts are passed to the handlers by hand, with no frame run, so each row sees the effect of
// exactly one call. The rows build on each other: flag and lane carry over from one to the next.
TEST_F(RideFixture, TheSwitchFlagFollowsJunctionsAndTheJunctionScriptsOwnLaneActions) {
  BoxCollider& partner = *zone->get<BoxCollider>();
  EXPECT_EQ(game::triggerScript::instance.get(), junction);
  EXPECT_FALSE(junction->right);
  // Each row: what happens, then the flag, the lane and the log line it leaves.
  const struct {
    const char* event;
    bool right;
    const char* lane;
    const char* line;
  } rows[] = {
      {"enter", true, "straight", "trigger"},
      {"enter", true, "straight", "trigger"},          // twice in a row: still open
      {"RightDown", false, "right", "right Down Button"},
      {"RightDown", false, "right", "right Down Button"},  // no precondition
      {"LeftDown", false, "left", "left Down Button"},
      {"enter", true, "straight", "trigger"},
      {"LeftDown", false, "left", "left Down Button"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.event);
    log::clear();
    const std::string e = row.event;
    // The event is a std::string so that == compares text and not pointers. Whatever is neither
    // "enter" nor "RightDown" runs LeftDown.
    if (e == "enter") junction->onTriggerEnter(partner);
    else if (e == "RightDown") junction->RightDown();
    else junction->LeftDown();
    EXPECT_EQ(junction->right, row.right);
    EXPECT_EQ(selected(), row.lane);
    // The whole log is compared, and it was cleared for this row, so a second line would fail as
    // well as a wrong one.
    EXPECT_EQ(lines(), Lines{row.line});
  }
  // Up actions and contacts that end do nothing.
  log::clear();
  junction->RightUp();
  junction->LeftUp();
  // The last row left the flag closed, so this contact has to open it. The exit after it must not
  // close it again, and the one "trigger" line shows that the other three calls wrote nothing.
  junction->onTriggerEnter(partner);
  junction->onTriggerExit(partner);
  EXPECT_TRUE(junction->right);
  EXPECT_EQ(lines(), Lines{"trigger"});
}

// The names differ from "Junction" by case, a trailing space, a missing or an added character, or
// are empty. The flag is not reset between them, so a name that wrongly opened a change would fail
// the later rows too.
TEST_F(RideFixture, OnlyAPartnerWithExactlyTheSameNameOpensAChange) {
  for (const char* name : {"junction", "JUNCTION", "Junction ", "Junctio", "Junction2", ""}) {
    SCOPED_TRACE(name);
    zone->setName(name);
    junction->onTriggerEnter(*zone->get<BoxCollider>());
    EXPECT_FALSE(junction->right);
    EXPECT_TRUE(lines().empty());
  }
}

TEST_F(RideFixture, RideLaneButtonsChangeLanesOnlyWhileAChangeIsOpen) {
  // Starting from a known lane makes an unwanted lane change visible in selected() below.
  game::selectLane(Lane::Straight, ObjectRef(straight), ObjectRef(right), ObjectRef(left));
  // Closed: LeftDown writes nothing, RightDown only its first line; nothing changes.
  ride->LeftDown();
  EXPECT_TRUE(lines().empty());
  ride->RightDown();
  EXPECT_EQ(lines(), Lines{"right Down Button with out condition"});
  ride->RightUp();
  EXPECT_EQ(lines(), Lines{"right Down Button with out condition"}) << "RightUp is silent while closed";
  EXPECT_EQ(selected(), "straight");

  // Open: the first RightDown takes the change, a second one straight after does not.
  const struct {
    const char* action;
    const char* lane;
    Lines lines;
  } rows[] = {
      {"RightDown", "right", {"right Down Button with out condition", "right Down Button"}},
      {"LeftDown", "left", {"left Down Button"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.action);
    // The flag is set directly because a junction contact would also select the straight lane and
    // write its own "trigger" line.
    junction->right = true;
    // The row before left its own lane selected, so the straight lane is put back before this
    // press.
    game::selectLane(Lane::Straight, ObjectRef(straight), ObjectRef(right), ObjectRef(left));
    log::clear();
    ride->RightUp();
    EXPECT_EQ(lines(), Lines{"right Up Button"});
    EXPECT_TRUE(junction->right) << "RightUp changes nothing";
    EXPECT_EQ(selected(), "straight");
    log::clear();
    if (std::string(row.action) == "RightDown") ride->RightDown();
    else ride->LeftDown();
    EXPECT_EQ(lines(), row.lines);
    EXPECT_EQ(selected(), row.lane);
    EXPECT_FALSE(junction->right);
    log::clear();
    // The first press used the change up. RightDown writes its first line before the flag matters
    // and LeftDown writes nothing while closed, so the two calls together leave one line.
    ride->RightDown();
    ride->LeftDown();
    EXPECT_EQ(lines(), Lines{"right Down Button with out condition"});
    EXPECT_EQ(selected(), row.lane);
  }
}

TEST_F(RideFixture, WithoutAJunctionScriptTheLaneButtonsOnlyWriteTheFirstLine) {
  world::destroy(*junctionObject);
  // The frame comes before the check of instance, so that the destroyed script is gone by then and
  // the buttons meet a null instance.
  host.frame();
  ASSERT_EQ(game::triggerScript::instance.get(), nullptr);
  game::selectLane(Lane::Straight, ObjectRef(straight), ObjectRef(right), ObjectRef(left));
  log::clear();
  ride->RightDown();
  ride->LeftDown();
  ride->RightUp();
  EXPECT_EQ(lines(), Lines{"right Down Button with out condition"});
  EXPECT_EQ(selected(), "straight");
}

TEST_F(RideFixture, InstanceIsTheJunctionScriptThatRanItsSetUpLast) {
  auto& second = make("Second").addComponent<game::triggerScript>();
  // Adding the component is not enough to take over instance; that happens when its set-up runs,
  // in the frame below.
  EXPECT_EQ(game::triggerScript::instance.get(), junction) << "not before its set-up";
  host.frame();
  EXPECT_EQ(game::triggerScript::instance.get(), &second);
  // Nothing in this test assigns these three references, so the script's own set-up must have
  // found the lane groups.
  EXPECT_EQ(second.MidCollider.get(), straight);
  EXPECT_EQ(second.rightCollider.get(), right);
  EXPECT_EQ(second.LeftCollider.get(), left);
  // The ride's lane buttons read and clear the flag of the latest one.
  second.right = true;
  ride->LeftDown();
  EXPECT_FALSE(second.right);
  EXPECT_EQ(selected(), "left");
}

TEST_F(RideFixture, ResetBoxesReselectStraightOnEveryFrameOfAnOverlapButNeverChildZero) {
  ride->speed = 0;  // the train stays where it is put
  // Indexed by child number. The empty entry for child 0 is not compared, since that pass leaves
  // the loop body early.
  const char* expected[] = {"", "a", "b", "c", "d", "e"};
  for (std::size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    // The boxes stand 10 units apart and the train is 1 wide, so it overlaps one box at a time.
    overReset(i);
    junction->right = true;
    // The right lane is chosen first, so that a reset to straight can be seen.
    game::selectLane(Lane::Right, ObjectRef(straight), ObjectRef(right), ObjectRef(left));
    log::clear();
    host.frames(3);
    if (i == 0) {
      EXPECT_EQ(selected(), "right") << "child 0 is not a reset box";
      EXPECT_TRUE(lines().empty());
      continue;
    }
    EXPECT_EQ(selected(), "straight");
    // Lines(3, x) is three copies of one line: for i = 2 the log must be "b", "b", "b" after the
    // three frames.
    EXPECT_EQ(lines(), Lines(3, expected[i])) << "one line per frame of the overlap";
    EXPECT_TRUE(junction->right) << "the flag is not touched";
    // A lane button pressed over the box is undone in the next frame; the flag stays used up.
    ride->RightDown();
    EXPECT_EQ(selected(), "right");
    host.frame();
    EXPECT_EQ(selected(), "straight");
    EXPECT_FALSE(junction->right);
  }
  // Boxes that only touch the train overlap.
  Vec3 p = resets->child(2)->position();
  // Box 2 is centred at x = 20, so its right edge is at 20.5. The train at 21 has its left edge at
  // 20.5 too: the edges meet with no shared area.
  train->setPosition({p.x + 1.0f, p.y, 0});  // half widths 0.5 + 0.5
  game::selectLane(Lane::Left, ObjectRef(straight), ObjectRef(right), ObjectRef(left));
  host.frame();
  EXPECT_EQ(selected(), "straight");
}

TEST_F(RideFixture, WithoutATriggerObjectTheResetCheckDoesNothing) {
  ride->speed = 0;
  // Box 1 would reselect straight and write "a" if the check still ran, so the right lane and an
  // empty log show that it does not.
  overReset(1);
  // Deactivating comes first because destroying cannot be taken back.
  for (bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "destroyed" : "deactivated");
    if (destroyed) {
      resets->setActive(true);
      world::destroy(*resets);
      host.frame();
    } else {
      resets->setActive(false);  // found by tag only while active
    }
    game::selectLane(Lane::Right, ObjectRef(straight), ObjectRef(right), ObjectRef(left));
    log::clear();
    host.frames(2);
    EXPECT_EQ(selected(), "right");
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(ride->Trigger.get(), nullptr);
  }
}

TEST_F(RideFixture, TheCameraKeepsToTheFollowObjectsHeightOnlyAndThePushGoesOnEveryStep) {
  camera->setPosition({2.5f, 0, -10});
  RigidBody& body = *train->get<RigidBody>();
  float lastSpeed = body.velocity().y;
  // Frames of exactly one physics step each.
  for (int step = 0; step < 30; ++step) {
    // The follow object is a child of the train and rises with it, so its height has to be read
    // before the frame moves the train.
    const float followBefore = follow->position().y;
    host.frame(Time::kFixedStep);
    const Vec3 cam = camera->position();
    EXPECT_FLOAT_EQ(cam.x, 2.5f);
    EXPECT_FLOAT_EQ(cam.z, -10.0f);
    // The camera moves in the step's fixed update, before the physics moves the train on.
    EXPECT_FLOAT_EQ(cam.y, followBefore);
    EXPECT_GT(body.velocity().y, lastSpeed) << "no drag: the speed grows with every step";
    lastSpeed = body.velocity().y;
  }
  // A follow object that nothing else moves: the camera takes its y at the next step exactly.
  ride->FollowObject = ObjectRef(&make("Marker", nullptr, {-4, 12.5f, 3}));
  host.frames(2);
  EXPECT_FLOAT_EQ(camera->position().y, 12.5f);
  EXPECT_FLOAT_EQ(camera->position().x, 2.5f);
  // With a mass of 1 and no drag, 0.4 N for 1 s of 50 steps adds 0.4 units per second.
  body.setVelocity({0, 0});
  host.frame();
  // The baseline is read a frame after the reset, so only the speed gained in the following second
  // is measured. One step adds 0.4 / 50 = 0.008, so the tolerance of 0.02 allows for about two
  // steps more or less.
  const float v0 = body.velocity().y;
  host.seconds(1.0);
  EXPECT_NEAR(body.velocity().y - v0, 0.4f, 0.02f);
}

TEST_F(RideFixture, DragHoldsThePushToASteadySpeed) {
  RigidBody& body = *train->get<RigidBody>();
  body.mass = 0.1f;
  body.linearDrag = 2.0f;
  host.seconds(5);
  // The speed settles where drag cancels the push: 0.4 / (0.1 * 2) = 2 units per second. With a
  // drag of 2 the gap shrinks with a time constant of half a second, so five seconds are ample.
  EXPECT_NEAR(body.velocity().y, 0.4f / (0.1f * 2.0f), 0.05f);
}

TEST_F(RideFixture, RightButtonTiltsTheTrainOnceAndForAll) {
  ride->rightBUtton();
  EXPECT_FLOAT_EQ(train->rotation().z, -15.0f);
  ride->rightBUtton();
  host.frames(5);
  // The angle is set, not added: a second press that added to it would give -30.
  EXPECT_FLOAT_EQ(train->rotation().z, -15.0f);
  // The turn animation waits for a condition nothing sets.
  ride->rightAnimDown();
  ride->rightAnimUp();
  EXPECT_TRUE(lines().empty());
}

TEST_F(RideFixture, ReplayAndHomeAskTheLoaderForTheirScenes) {
  // No frame runs after either call, so the request stays pending and the scene number can be read
  // before a load happens.
  ride->Replay();
  EXPECT_EQ(static_cast<int>(game::LoadingScene::SceneNumber), 7);
  EXPECT_TRUE(world::loadPending());
  ride->Home();
  EXPECT_EQ(static_cast<int>(game::LoadingScene::SceneNumber), 2);
  EXPECT_TRUE(world::loadPending());
}

TEST_F(RideFixture, RightUpWaitSwitchesTheStraightGroupOnAfterASecondAndClosesTheChange) {
  straight->setActive(false);
  junction->right = true;
  ASSERT_TRUE(junction->startRoutine("RightUpWait"));
  // The checks at 0.9 and then 1.1 seconds bracket the one-second wait, with a tenth of a second
  // to spare on each side.
  host.seconds(0.9);
  EXPECT_FALSE(straight->activeSelf());
  EXPECT_TRUE(junction->right);
  host.seconds(0.2);
  EXPECT_TRUE(straight->activeSelf());
  EXPECT_FALSE(junction->right);
}

TEST_F(RideFixture, ObstaclesShowThePopUpAndASecondOneLeavesItShown) {
  GameObject& popUp = make("PopUp");
  popUp.setActive(false);
  auto& onTrain = train->addComponent<game::TrainTriggerScript>();
  onTrain.gameOverPopUp = ObjectRef(&popUp);
  GameObject& cow = make("Cow");
  GameObject& rock = make("Rock");
  GameObject& grass = make("Grass");
  cow.setTag("Destroy");
  rock.setTag("Destroy");
  // The tag differs from "Destroy" only in its first letter, so this contact fails if tags are
  // compared without regard to case.
  grass.setTag("destroy");
  for (GameObject* o : {&cow, &rock, &grass}) o->addComponent<BoxCollider>().isTrigger = true;
  onTrain.onTriggerEnter(*grass.get<BoxCollider>());
  onTrain.onTriggerExit(*cow.get<BoxCollider>());
  EXPECT_FALSE(popUp.activeSelf()) << "another tag, or a contact that ends";
  onTrain.onTriggerEnter(*cow.get<BoxCollider>());
  EXPECT_TRUE(popUp.activeSelf());
  onTrain.onTriggerEnter(*rock.get<BoxCollider>());
  onTrain.onTriggerExit(*rock.get<BoxCollider>());
  EXPECT_TRUE(popUp.activeSelf());
}

TEST_F(RideFixture, EachMarkerLeftPlacesOneSegmentAtTheNextMultipleOf60Point8) {
  GameObject& holder = make("Templates");
  // The inactive holder keeps the template out of world::findAll, so segments() counts placed
  // copies only.
  holder.setActive(false);
  // The offset of 5 and -3 shows below that a copy does not inherit the template's own position.
  GameObject& segment = make("Segment", &holder, {5, -3, 0});
  make("Rails", &segment, {0, 1, 0});
  auto& grower = train->addComponent<game::ScriptTrigger>();
  grower.objName = "Marker";
  grower.ColliderForInstantiate = ObjectRef(&segment);
  auto marker = [&] {
    GameObject& m = make("Marker");
    m.addComponent<BoxCollider>().isTrigger = true;
    return m.get<BoxCollider>();
  };
  GameObject& other = make("marker");
  other.addComponent<BoxCollider>().isTrigger = true;

  auto segments = [] { return world::findAll("Segment"); };
  BoxCollider* first = marker();
  grower.onTriggerEnter(*first);
  grower.onTriggerExit(*other.get<BoxCollider>());
  EXPECT_TRUE(segments().empty()) << "entering, or another name leaving, places nothing";
  float y = 0;
  for (int k = 1; k <= 40; ++k) {
    // The first round uses the marker that was already entered above; later rounds need a new one,
    // because a marker counts only once.
    BoxCollider* m = k == 1 ? first : marker();
    // A train of many colliders: each leaves the marker, the segment is placed once.
    for (int collider = 0; collider < 500; ++collider) grower.onTriggerExit(*m);
    // The expected height is added up in float just as the script does it, since the exact compare
    // below would fail against a product such as 60.8 * k.
    y += 60.8f;
    ASSERT_EQ(segments().size(), static_cast<std::size_t>(k));
    const GameObject* placed = segments().back();
    EXPECT_EQ(placed->position().x, 0.0f);
    EXPECT_EQ(placed->position().y, y) << "single precision, added up";
    // The allowed rounding error grows with the number of additions: at k = 40 the height must be
    // 2432 within 0.04.
    EXPECT_NEAR(placed->position().y, 60.8 * k, 1e-3 * k);
    EXPECT_TRUE(placed->activeInHierarchy()) << "copies are placed at the top level";
    EXPECT_NE(placed->find("Rails"), nullptr);
  }
  EXPECT_FLOAT_EQ(grower.Y, y);
  // Each script has its own height and its own markers.
  auto& second = make("Other").addComponent<game::ScriptTrigger>();
  second.objName = "Marker";
  second.ColliderForInstantiate = ObjectRef(&segment);
  // The first script has already used this marker up, yet it still counts for the second one,
  // whose height starts from zero.
  second.onTriggerExit(*first);
  EXPECT_FLOAT_EQ(segments().back()->position().y, 60.8f);
}

TEST_F(RideFixture, TheSignShowsWhileAChangeIsOpen) {
  GameObject& sign = make("Sign");
  auto& script = make("SignScript").addComponent<game::LaneChangeSign>();
  script.sign = ObjectRef(&sign);
  host.frame();
  EXPECT_FALSE(sign.activeSelf());
  junction->onTriggerEnter(*zone->get<BoxCollider>());
  host.frame();
  EXPECT_TRUE(sign.activeSelf());
  // Taking the change closes the flag, which is what hides the sign again.
  ride->RightDown();
  host.frame();
  EXPECT_FALSE(sign.activeSelf());
  // Not over the stop pop-up.
  GameObject& popUp = make("PopUp");
  script.hideWhile = ObjectRef(&popUp);
  junction->onTriggerEnter(*zone->get<BoxCollider>());
  host.frame();
  EXPECT_FALSE(sign.activeSelf());
  // No new contact is needed: the flag stayed open behind the pop-up, so the sign returns once
  // that is hidden.
  popUp.setActive(false);
  host.frame();
  EXPECT_TRUE(sign.activeSelf());
}

TEST_F(RideFixture, TheLaneRigKeepsToTheStartOfTheTrainsSegment) {
  GameObject& rig = make("Rig", nullptr, {1, 0, 2});
  auto& follower = rig.addComponent<game::FollowSegment>();
  follower.Target = ObjectRef(train);
  const struct {
    float trainY, rigY;
  } rows[] = {{0, 0}, {60.7f, 0}, {60.8f, 60.8f}, {130, 121.6f}, {-1, -60.8f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.trainY);
    // The train's x of 3 differs from the rig's 1, so a rig that copied more than the height would
    // be caught.
    train->setPosition({3, row.trainY, 0});
    host.frame();
    EXPECT_NEAR(rig.position().y, row.rigY, 1e-3f);
    EXPECT_EQ(rig.position().x, 1.0f);
    EXPECT_EQ(rig.position().z, 2.0f);
  }
}

TEST_F(RideFixture, ThePictureTurnsTowardsTheWayTheTrainMoves) {
  // Without the push, the body keeps to the velocities set below.
  ride->speed = 0;
  GameObject& picture = make("Picture", train);
  auto& lean = train->addComponent<game::LeanWithMotion>();
  lean.Picture = ObjectRef(&picture);
  RigidBody& body = *train->get<RigidBody>();
  const struct {
    Vec2 velocity;
    float angle;
  } rows[] = {{{1, 1}, -35}, {{-0.5f, 1}, 26.57f}, {{0, 1.6f}, 0}, {{0.05f, 0.05f}, 0}, {{3, -1}, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.angle);
    // The picture turns gradually, so each row gets 120 frames to settle from the angle of the row
    // before. The velocity is set again in every frame to hold it steady meanwhile.
    for (int i = 0; i < 120; ++i) {
      body.setVelocity(row.velocity);
      host.frame();
    }
    EXPECT_NEAR(picture.localRotation().z, row.angle, 0.3f) << "caught up, and never past the limit";
  }
}

}  // namespace
}  // namespace ll::test
