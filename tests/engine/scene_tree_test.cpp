// The scene tree: transforms through parents, finding, copying, detaching, destroying, keeping.
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using SceneTree = EngineFixture;

// Builds small object trees and checks what the world functions and the objects report after each
// kind of edit. Changes to transforms, tags, parents and active state show at once, whereas a
// destroy lands at the end of a frame and a requested scene load at the start of the next, so
// tests call host.frame() to see those. Objects made without a parent sit at the top level in the
// order they were made, which the tree-order searches rely on.
TEST_F(SceneTree, WorldTransformComposesThroughParents) {
  GameObject& p = make("p", nullptr, {2, 0, 0});
  p.setLocalRotation({0, 0, 90});
  p.setLocalScale({2, 2, 1});
  GameObject& c = make("c", &p, {1, 0, 0});
  // The child's (1, 0) is scaled to (2, 0), turned 90 degrees to (0, 2), then moved by the
  // parent's (2, 0) to (2, 2).
  EXPECT_NEAR(c.position().x, 2, 1e-5);
  EXPECT_NEAR(c.position().y, 2, 1e-5);
  EXPECT_FLOAT_EQ(c.rotation().z, 90);
  c.setPosition({5, 5, 0});
  EXPECT_NEAR(c.position().x, 5, 1e-5);
  EXPECT_NEAR(c.position().y, 5, 1e-5);
  c.setRotation({0, 0, 180});
  // setRotation takes a world angle, so the local one is what remains after the parent's turn: 180
  // - 90 = 90.
  EXPECT_FLOAT_EQ(c.localRotation().z, 90);
}

TEST_F(SceneTree, FindsByTagInTreeOrderAndByPath) {
  GameObject& a = make("A");
  GameObject& b = make("B", &a);
  make("C", &b).setTag("straight");
  GameObject& second = make("D");
  second.setTag("straight");
  make("E", &a);
  // The search finishes one branch before moving to the next sibling, so C, two levels below A,
  // comes before the top-level D.
  EXPECT_EQ(world::findWithTag("straight")->name(), "C");
  EXPECT_EQ(world::findWithTag("missing"), nullptr);
  EXPECT_EQ(world::find("A/B/C")->name(), "C");
  // "#1" picks a child by its index from 0: A holds B and E, so it means E. An index past the end
  // finds nothing.
  EXPECT_EQ(world::find("A/#1")->name(), "E");
  EXPECT_EQ(world::find("A/#7"), nullptr);
  EXPECT_EQ(a.find("B/C"), world::find("A/B/C"));
  make("E", &a);
  EXPECT_EQ(world::findAll("A/E").size(), 2u) << "repeated names are all reported";
}

// The tag and camera look-ups keep what they found between edits of the tree: every kind of
// edit in between must be seen.
TEST_F(SceneTree, TagAndCameraLookUpsFollowEveryEditOfTheTree) {
  // Made first so that a child added to it later comes ahead of A in tree order without A itself
  // moving.
  GameObject& early = make("early");
  GameObject& a = make("A");
  a.setTag("Trigger");
  GameObject& b = make("B");
  b.setTag("Trigger");
  EXPECT_EQ(world::findWithTag("Trigger"), &a);
  EXPECT_EQ(world::findWithTag("Trigger"), &a) << "asked again with nothing edited";
  a.setActive(false);
  EXPECT_EQ(world::findWithTag("Trigger"), &b);
  a.setActive(true);
  EXPECT_EQ(world::findWithTag("Trigger"), &a);
  a.setTag("Untagged");
  EXPECT_EQ(world::findWithTag("Trigger"), &b);
  a.setTag("Trigger");
  GameObject& before = make("before A", &early);  // earlier in tree order than A
  EXPECT_EQ(world::findWithTag("Trigger"), &a);
  before.setTag("Trigger");
  EXPECT_EQ(world::findWithTag("Trigger"), &before);
  world::destroy(before);
  EXPECT_EQ(world::findWithTag("Trigger"), &before) << "still there until the frame ends";
  host.frame();
  EXPECT_EQ(world::findWithTag("Trigger"), &a);
  a.detachFromParent();        // already at the top level: nothing moves
  world::keepAcrossScenes(b);  // the kept scene is searched first
  EXPECT_EQ(world::findWithTag("Trigger"), &b);

  GameObject& plain = make("plain");
  Camera& first = plain.addComponent<Camera>();
  GameObject& tagged = make("tagged");
  tagged.setTag("MainCamera");
  Camera& main = tagged.addComponent<Camera>();
  // The tag outranks tree order: "plain" comes first in the tree, yet the enabled camera on the
  // object tagged MainCamera wins. With no such camera, the first enabled one in tree order is
  // used.
  EXPECT_EQ(world::mainCamera(), &main);
  main.setEnabled(false);
  EXPECT_EQ(world::mainCamera(), &first);
  main.setEnabled(true);
  EXPECT_EQ(world::mainCamera(), &main);
  tagged.setTag("Untagged");
  EXPECT_EQ(world::mainCamera(), &first);
  world::destroy(plain);
  host.frame();
  EXPECT_EQ(world::mainCamera(), &main);
  Camera& second = make("another").addComponent<Camera>();
  EXPECT_EQ(world::mainCamera(), &main) << "the first in tree order";
  // Only the camera component is destroyed here; its object stays in the scene.
  world::destroy(main);
  host.frame();
  EXPECT_EQ(world::mainCamera(), &second) << "a destroyed camera is not found";
}

TEST_F(SceneTree, InstantiateCopiesTheSubtreeAtTheTopLevel) {
  GameObject& tpl = make("Segment", nullptr, {0, 0, 0});
  tpl.setLocalScale({2, 1, 1});
  tpl.addComponent<BoxCollider>().size = {3, 1};
  GameObject& kid = make("Rail", &tpl, {1, 0, 0});
  // An inactive child shows that the copy takes over each object's own active state and does not
  // leave inactive ones out.
  kid.setActive(false);
  GameObject& copy = world::instantiate(tpl, {0, 60.8f, 0});
  EXPECT_EQ(copy.parent(), nullptr);
  EXPECT_EQ(copy.position(), (Vec3{0, 60.8f, 0}));
  ASSERT_NE(copy.get<BoxCollider>(), nullptr);
  EXPECT_NE(copy.get<BoxCollider>(), tpl.get<BoxCollider>());
  EXPECT_EQ(copy.get<BoxCollider>()->size, (Vec2{3, 1}));
  ASSERT_EQ(copy.childCount(), 1u);
  EXPECT_FALSE(copy.child(0)->activeSelf());
  // The rail's local x of 1 times the copied root scale of 2, which shows that the scale came
  // along with the copy.
  EXPECT_FLOAT_EQ(copy.child(0)->position().x, 2);
}

TEST_F(SceneTree, DetachKeepsTheWorldTransform) {
  GameObject& engineBody = make("Diesel", nullptr, {3, 4, 0});
  engineBody.setLocalRotation({0, 0, 30});
  GameObject& part = make("Part", &engineBody, {1, 0, 0});
  // Taken by value before the detach, so it still holds the old world transform to compare
  // against.
  const WorldTransform before = part.world();
  GameObject& next = make("Next", &engineBody);
  part.detachFromParent();
  EXPECT_EQ(part.parent(), nullptr);
  EXPECT_NEAR(part.position().x, before.position.x, 1e-5);
  EXPECT_NEAR(part.position().y, before.position.y, 1e-5);
  // The 30 degrees came wholly from the parent; after the detach they have become the part's own
  // rotation.
  EXPECT_FLOAT_EQ(part.rotation().z, 30);
  EXPECT_EQ(engineBody.child(0), &next) << "the next child now has index 0";
}

TEST_F(SceneTree, DestroyTakesEffectAtTheEndOfTheFrame) {
  GameObject& o = make("o");
  auto& col = o.addComponent<BoxCollider>();
  // The refs can be asked after the object has gone, when they report it dead and give null. The
  // plain references o and col must not be used past that point.
  ObjectRef ref(&o);
  Ref<BoxCollider> colRef(&col);
  world::destroy(col);
  EXPECT_TRUE(colRef.alive()) << "still there until the frame ends";
  host.frame();
  EXPECT_FALSE(colRef.alive());
  EXPECT_EQ(o.get<BoxCollider>(), nullptr);
  EXPECT_TRUE(ref.alive());
  world::destroy(o);
  world::destroy(o);  // twice is harmless
  host.frame();
  EXPECT_FALSE(ref.alive());
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(SceneTree, DestroysAskedForBeforeTheSceneWentAwayAreHarmless) {
  GameObject& o = make("o");
  auto& col = o.addComponent<BoxCollider>();
  world::destroy(col);
  world::destroy(o);
  host.show(std::make_unique<Scene>("Next"));
  GameObject& fresh = make("fresh");  // may reuse the freed memory
  auto& freshCol = fresh.addComponent<BoxCollider>();
  // A destroy left over from the old scene would land in this frame. It must not hit the new
  // object or collider, even if they sit at the same addresses.
  host.frame();
  EXPECT_EQ(world::find("fresh"), &fresh);
  EXPECT_EQ(fresh.get<BoxCollider>(), &freshCol);
}

TEST_F(SceneTree, KeptObjectSurvivesSceneReplacementOthersGo) {
  GameObject& music = make("Music");
  GameObject& other = make("Other");
  ObjectRef m(&music), o(&other);
  world::keepAcrossScenes(music);
  // The swap happens within this call, with no frame needed. From here "other" is a dangling
  // reference, so the checks go through the refs.
  host.show(std::make_unique<Scene>("Next"));
  EXPECT_TRUE(m.alive());
  EXPECT_FALSE(o.alive());
  EXPECT_EQ(world::find("Music"), m.get());
  EXPECT_EQ(world::sceneName(), "Next");
}

TEST_F(SceneTree, SceneLoadRequestReplacesAtTheStartOfTheNextFrame) {
  int builds = 0;
  // The builder hands back either a scene or an error text. Counting its calls shows that two
  // requests before a frame lead to one build.
  host.useScenes([&](std::string_view name) {
    ++builds;
    SceneBuild b;
    if (name == "Broken") {
      b.error = "nothing here";
      return b;
    }
    b.scene = std::make_unique<Scene>(std::string(name));
    b.scene->createRoot("Marker");
    return b;
  });
  world::loadScene("First");
  world::loadScene("Second");  // the later request wins
  // "Empty" is the scene showing before the test loads anything; asking for another does not touch
  // it until the next frame.
  EXPECT_EQ(world::sceneName(), "Empty");
  host.frame();
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(world::sceneName(), "Second");
  ASSERT_NE(world::find("Marker"), nullptr);
  world::loadScene("Broken");
  host.frame();
  EXPECT_EQ(world::sceneName(), "Second") << "a scene that fails to build changes nothing";
  ASSERT_FALSE(log::engineMessages().empty());
  // The failed load is reported in the engine's messages, and the latest one must name the scene
  // asked for.
  EXPECT_NE(log::engineMessages().back().find("Broken"), std::string::npos);
}

}  // namespace
}  // namespace ll::test
