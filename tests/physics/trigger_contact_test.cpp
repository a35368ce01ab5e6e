// Trigger contacts from the physics step: each begins and ends once on both sides, is
// delivered after the step, needs a moving body, and ends when a collider leaves the world.
#include <algorithm>
#include <functional>

#include "physics_fixture.h"

namespace ll::test {
namespace {

// Destroys partners tagged "Destroy" when they arrive; places a copy of `segment` when any
// other partner leaves.
class Wrecker final : public Script<Wrecker> {
 public:
  static constexpr std::string_view kName = "Wrecker";
  ObjectRef segment;
  std::vector<ObjectRef> placed;
  void onTriggerEnter(BoxCollider& other) override {
    if (other.object().tag() == "Destroy") world::destroy(other.object());
  }
  void onTriggerExit(BoxCollider&) override {
    if (GameObject* s = segment.get())
      placed.push_back(ObjectRef(&world::instantiate(*s, {0, 60.8f * static_cast<float>(placed.size() + 1), 0})));
  }
};

class TriggerContacts : public PhysicsFixture {
 protected:
  // A train rising at 5 units/s (0.1 per step) from y = 0 through a junction zone at y = 3:
  // the boxes first touch at y = 2, part at y = 4.
  TriggerContacts() { build(); }
  void build() {
    train = &body("Train", {0, 0, 0}, BodyType::Dynamic, 0);
    box(*train);
    rb(*train).setVelocity({0, 5});
    trainProbe = &train->addComponent<ContactProbe>();
    zone = &make("Junction", nullptr, {0, 3, 0});
    zone->setTag("Trigger");
    box(*zone, {1, 1}, true);
    zoneProbe = &zone->addComponent<ContactProbe>();
  }
  // Frames until the train has passed y (or 200 frames).
  void rideTo(float y) {
    for (int i = 0; i < 200 && train->position().y < y; ++i) host.frame();
  }

  GameObject* train = nullptr;
  GameObject* zone = nullptr;
  ContactProbe* trainProbe = nullptr;
  ContactProbe* zoneProbe = nullptr;
};

using Strings = std::vector<std::string>;

TEST_F(TriggerContacts, BeginOnceAndEndOnceOnBothSidesWithThePartnersNameAndTag) {
  rideTo(1.85f);
  EXPECT_TRUE(trainProbe->heard.empty());
  rideTo(2.15f);
  EXPECT_EQ(trainProbe->heard, (Strings{"enter Junction/Trigger"}));
  EXPECT_EQ(zoneProbe->heard, (Strings{"enter Train/Untagged"}));
  EXPECT_TRUE(trainProbe->overlappedOnEnter) << "delivered after the step moved the train";
  EXPECT_EQ(physicsWorld().contactCount(), 1u);
  rideTo(3.85f);
  EXPECT_EQ(trainProbe->heard.size(), 1u) << "no repeats while inside";
  rideTo(4.15f);
  EXPECT_EQ(trainProbe->heard, (Strings{"enter Junction/Trigger", "exit Junction/Trigger"}));
  EXPECT_EQ(zoneProbe->heard, (Strings{"enter Train/Untagged", "exit Train/Untagged"}));
  host.frames(30);
  EXPECT_EQ(trainProbe->heard.size(), 2u);
  EXPECT_EQ(physicsWorld().contactCount(), 0u);
}

TEST_F(TriggerContacts, ComeFromATriggerOnAChildOfTheBodyAndFromAZoneTheSceneMoves) {
  // The train's own box is solid; its sensor sits on a child, 1 unit ahead.
  train->get<BoxCollider>()->isTrigger = false;
  zone->get<BoxCollider>()->isTrigger = false;
  GameObject& nose = make("Nose", train, {0, 1, 0});
  box(nose, {0.5f, 0.5f}, true);
  ContactProbe& noseProbe = nose.addComponent<ContactProbe>();
  zone->setPosition({0, 6, 0});  // moved before the ride starts: the zone is found there
  rideTo(4.1f);
  EXPECT_TRUE(noseProbe.heard.empty());
  rideTo(4.4f);  // nose top at y + 1.25 reaches the zone's bottom at 5.5
  EXPECT_EQ(noseProbe.heard, (Strings{"enter Junction/Trigger"}));
  EXPECT_EQ(zoneProbe->heard, (Strings{"enter Nose/Untagged"}));
  EXPECT_TRUE(trainProbe->heard.empty()) << "the nose's contacts are the nose's";
}

TEST_F(TriggerContacts, NeedAMovingBodyOnOneSideAndTwoBodies) {
  struct Case {
    const char* what;
    bool addBody;
    BodyType type;
    bool expectContact;
  };
  for (const Case c : {Case{"no body", false, BodyType::Static, false}, Case{"static body", true, BodyType::Static, false},
                       Case{"kinematic body", true, BodyType::Kinematic, true}, Case{"dynamic body", true, BodyType::Dynamic, true}}) {
    SCOPED_TRACE(c.what);
    host.restart();
    GameObject& a = make("A", nullptr, {20, 0, 0});
    box(a, {1, 1}, true);
    ContactProbe& probe = a.addComponent<ContactProbe>();
    GameObject& b = make("B", nullptr, {20.5f, 0, 0});
    box(b);
    if (c.addBody) {
      b.addComponent<RigidBody>().bodyType = c.type;
      rb(b).gravityScale = 0;
    }
    // A moving body elsewhere keeps the world stepping, with a trigger of its own on the
    // same body as its solid box: those two never meet.
    GameObject& far = body("Far", {-20, 0, 0}, BodyType::Dynamic, 0);
    box(far);
    GameObject& farSensor = make("FarSensor", &far);
    box(farSensor, {1, 1}, true);
    ContactProbe& farProbe = farSensor.addComponent<ContactProbe>();
    host.frames(10);
    EXPECT_EQ(probe.heard.size(), c.expectContact ? 1u : 0u);
    EXPECT_TRUE(farProbe.heard.empty());
  }
}

TEST_F(TriggerContacts, EndWhenAColliderLeavesTheWorld) {
  struct Case {
    const char* what;
    void (*leave)(GameObject& train);
    Strings trainHears, zoneHears;
  };
  const Case cases[] = {
      {"train deactivated", [](GameObject& t) { t.setActive(false); }, {"enter Junction/Trigger"},
       {"enter Train/Untagged", "exit Train/Untagged"}},
      {"collider disabled", [](GameObject& t) { t.get<BoxCollider>()->setEnabled(false); },
       {"enter Junction/Trigger", "exit Junction/Trigger"}, {"enter Train/Untagged", "exit Train/Untagged"}},
      {"body disabled", [](GameObject& t) { t.get<RigidBody>()->setEnabled(false); },
       {"enter Junction/Trigger", "exit Junction/Trigger"}, {"enter Train/Untagged", "exit Train/Untagged"}},
      {"train destroyed", [](GameObject& t) { world::destroy(t); }, {"enter Junction/Trigger"}, {"enter Train/Untagged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.restart();
    build();
    rideTo(2.5f);
    ASSERT_EQ(physicsWorld().contactCount(), 1u);
    const ObjectRef trainRef(train);
    Strings trainLog = trainProbe->heard;  // what it heard, should it be destroyed
    c.leave(*train);
    host.frames(3);
    if (trainRef) trainLog = trainProbe->heard;
    EXPECT_EQ(trainLog, c.trainHears);
    EXPECT_EQ(zoneProbe->heard, c.zoneHears);
    EXPECT_EQ(physicsWorld().contactCount(), 0u);
  }
}

TEST_F(TriggerContacts, ComeBackWhenADeactivatedColliderReturnsInside) {
  rideTo(2.5f);
  train->setActive(false);
  host.frames(3);
  train->setActive(true);
  host.frames(3);
  EXPECT_EQ(zoneProbe->heard, (Strings{"enter Train/Untagged", "exit Train/Untagged", "enter Train/Untagged"}));
}

TEST_F(TriggerContacts, FollowWhatScriptsChangeWithoutEditingTheTree) {
  // Plain writes to a collider, a body or a transform, with nothing added, switched or freed:
  // each shows in the step after it, the same as an edit of the tree would.
  struct Case {
    const char* what;
    float at;  // the train's height when the change is made
    std::function<void()> change;
    Strings zoneHears;  // two frames after the change
  };
  const Case cases[] = {
      {"the zone's box grown down to the train", 1.0f,
       [this] { zone->get<BoxCollider>()->size = {1, 3}; }, {"enter Train/Untagged"}},
      {"the zone's box offset down to the train", 1.0f,
       [this] { zone->get<BoxCollider>()->offset = {0, -1.0f}; }, {"enter Train/Untagged"}},
      {"a sensor child moved up to the zone", 1.0f,
       [this] { train->child(0)->setLocalPosition({0, 1.5f, 0}); }, {"enter Nose/Untagged"}},
      {"the zone no longer a trigger", 2.2f,
       [this] { zone->get<BoxCollider>()->isTrigger = false; }, {"enter Train/Untagged", "exit Train/Untagged"}},
      {"the train made static", 2.2f,
       [this] { rb(*train).bodyType = BodyType::Static; }, {"enter Train/Untagged", "exit Train/Untagged"}},
      {"the zone moved out of reach", 2.2f,
       [this] { zone->setPosition({0, 1e6f, 0}); }, {"enter Train/Untagged", "exit Train/Untagged"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.restart();
    build();
    GameObject& nose = make("Nose", train, {0, -0.45f, 0});  // a small sensor low in the train
    box(nose, {0.2f, 0.2f}, true);
    rideTo(c.at);
    host.frames(5);  // steps with nothing edited
    EXPECT_EQ(zoneProbe->heard.size(), c.at < 2 ? 0u : 1u);
    c.change();
    host.frames(2);
    EXPECT_EQ(zoneProbe->heard, c.zoneHears);
  }
  EXPECT_EQ(physicsWorld().bodyCount(), 1u) << "the zone's body left the world while out of reach";
  // And back within reach: the zone is found again where it is put.
  zone->setPosition(train->position() + Vec3{0, 0.9f, 0});
  host.frames(2);
  EXPECT_EQ(physicsWorld().bodyCount(), 2u);
  EXPECT_EQ(zoneProbe->heard, (Strings{"enter Train/Untagged", "exit Train/Untagged", "enter Train/Untagged"}));
}

TEST_F(TriggerContacts, LetTheirScriptsDestroyAndCreateObjects) {
  GameObject& segment = make("Segment", nullptr, {50, 0, 0});
  box(segment, {1, 1}, true);
  Wrecker& wrecker = zone->addComponent<Wrecker>();
  wrecker.segment = ObjectRef(&segment);
  // An obstacle rider behind the train: the zone wrecks it on arrival.
  GameObject& wreck = body("Wreck", {0, -1.5f, 0}, BodyType::Dynamic, 0);
  wreck.setTag("Destroy");
  box(wreck, {0.5f, 0.5f});
  rb(wreck).setVelocity({0, 5});
  const ObjectRef wreckRef(&wreck);
  host.frames(2);
  const std::size_t bodiesBefore = physicsWorld().bodyCount();
  rideTo(4.15f);  // the train has left: one segment placed from the exit call
  ASSERT_EQ(wrecker.placed.size(), 1u);
  EXPECT_FALSE(wreckRef.alive()) << "destroyed at the end of the frame of its contact";
  host.frames(60);
  EXPECT_EQ(zoneProbe->heard, (Strings{"enter Train/Untagged", "enter Wreck/Destroy", "exit Train/Untagged"}));
  ASSERT_EQ(wrecker.placed.size(), 1u) << "the wreck left without an exit";
  ASSERT_TRUE(wrecker.placed[0].alive());
  EXPECT_EQ(wrecker.placed[0]->position().y, 60.8f);
  EXPECT_EQ(physicsWorld().bodyCount(), bodiesBefore) << "the wreck's body went, the segment's came";
}

}  // namespace
}  // namespace ll::test
