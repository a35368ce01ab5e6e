// Scene files load into the tree they describe, and every fault is reported with its file,
// object path and field while nothing is built.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "probe_scripts.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

// LL_SOURCE_DIR is a macro that the build has to supply; the folder hangs off it, not off the
// directory the test is started in.
const fs::path kFixtures = fs::path(LL_SOURCE_DIR) / "tests/scene/fixtures";

// Only names are registered here, and they are the ones the tests expect back: menu_train on the
// Train sprite, menu_sky in the probe and on both Bursts, click as a clip and as a press sound.
AssetCatalog fixtureAssets() {
  AssetCatalog c;
  c.addImage("menu_train");
  c.addImage("menu_sky");
  c.addSound("click");
  return c;
}

class SceneFileTest : public EngineFixture {
 protected:
  AssetCatalog assets = fixtureAssets();
  // The options point at this fixture's own catalog, so they must not be kept beyond the test that
  // asked for them.
  SceneLoadOptions fixtureOptions() { return {kFixtures, &assets}; }
};

// The object's name goes into the failure message because some tests probe several objects in a
// row.
FieldProbe& probeOn(GameObject& o) {
  FieldProbe* p = o.get<FieldProbe>();
  EXPECT_NE(p, nullptr) << o.name();
  return *p;
}

TEST_F(SceneFileTest, ValidFileBuildsTheTreeItDescribesOffline) {
  SceneBuild b = loadSceneFile("Valid", fixtureOptions());
  // The checks below dereference the scene, so a failed load ends the test here and prints the
  // loader's error.
  ASSERT_TRUE(b.scene) << b.error;
  Scene& s = *b.scene;
  EXPECT_EQ(s.name(), "Valid");
  // Loading only builds the tree. Nothing has handed it to the host yet, so it must not count as
  // live.
  EXPECT_FALSE(s.live());
  // The count is asserted rather than expected because the roots are then reached by index.
  ASSERT_EQ(s.roots().size(), 6u);

  GameObject& cam = *s.roots()[0];
  EXPECT_EQ(cam.name(), "Main Camera");
  EXPECT_EQ(cam.tag(), "MainCamera");
  EXPECT_EQ(cam.localPosition(), (Vec3{0, 0, -10}));
  ASSERT_TRUE(cam.get<Camera>());
  // A channel of 128 out of 255 comes out as about 0.502, so the comparison allows for float
  // rounding.
  EXPECT_FLOAT_EQ(cam.get<Camera>()->background.r, 128 / 255.0f);
  EXPECT_FLOAT_EQ(cam.get<Camera>()->background.b, 1.0f);

  GameObject& world = *s.roots()[1];
  EXPECT_EQ(world.tag(), "Untagged");
  EXPECT_EQ(world.localPosition(), (Vec3{1, 2, 0}));
  EXPECT_EQ(world.localRotation(), (Vec3{0, 0, 90}));
  EXPECT_EQ(world.localScale(), (Vec3{2, 2, 1}));
  GameObject& train = *world.find("Train");
  EXPECT_EQ(train.tag(), "Player");
  const Sprite& sprite = *train.get<Sprite>();
  EXPECT_EQ(sprite.image, "menu_train");
  EXPECT_EQ(sprite.color, (Color{1, 0.5f, 0, 0.5f}));
  EXPECT_EQ(sprite.sortingOrder, 7);
  EXPECT_EQ(sprite.size, (Vec2{3, 1.5f}));
  EXPECT_TRUE(sprite.flipX);
  const BoxCollider& box = *train.get<BoxCollider>();
  EXPECT_EQ(box.size, (Vec2{3, 1}));
  EXPECT_EQ(box.offset, (Vec2{0, 0.25f}));
  EXPECT_TRUE(box.isTrigger);
  EXPECT_FALSE(box.enabled());
  // These children are reached by index because their name is repeated, and a lookup by name would
  // give the first one each time.
  EXPECT_FALSE(world.child(1)->activeSelf());
  EXPECT_TRUE(world.child(2)->activeSelf());

  GameObject& canvas = *s.roots()[2];
  EXPECT_TRUE(canvas.get<Canvas>()->screenFixed);
  const Image& bar = *canvas.find("Bar")->get<Image>();
  EXPECT_EQ(bar.size, (Vec2{6, 0.5f}));
  EXPECT_FLOAT_EQ(bar.fillAmount(), 1.0f) << "fill is kept within 0..1";
  EXPECT_TRUE(bar.touchTarget);
  const Text& label = *canvas.find("Label")->get<Text>();
  EXPECT_EQ(label.text, "Hello");
  EXPECT_EQ(label.align, TextAlign::Left);
  EXPECT_FALSE(label.bold);
  EXPECT_FLOAT_EQ(label.fontSize, 0.8f);
  EXPECT_FALSE(canvas.find("Play")->get<Button>()->interactable);
}

TEST_F(SceneFileTest, ScriptFieldsTakeFileValuesAndReferencesNameTheBuiltObjects) {
  SceneBuild b = loadSceneFile("Valid", fixtureOptions());
  ASSERT_TRUE(b.scene) << b.error;
  Scene& s = *b.scene;
  GameObject& world = *s.roots()[1];
  GameObject& logic = *s.roots()[3];
  FieldProbe& p = probeOn(logic);
  EXPECT_EQ(p.count, 12);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_TRUE(p.on);
  EXPECT_EQ(p.label, "go");
  EXPECT_EQ(p.size, (Vec2{1, 2})) << "absent field keeps the member's initial value";
  EXPECT_EQ(p.home, (Vec3{7, 8, 6})) << "[x, y] keeps the z it had";
  EXPECT_EQ(p.tint, (Color{0, 1, 0, 1}));
  EXPECT_EQ(p.picture.name, "menu_sky");
  EXPECT_EQ(p.clip.name, "click");
  // References are compared by address: an equal-looking object elsewhere in the tree would not
  // pass.
  EXPECT_EQ(p.target.get(), world.find("Train"));
  EXPECT_EQ(p.bar.get(), s.roots()[2]->find("Bar")->get<Image>());
  EXPECT_EQ(p.look.get(), world.find("Train")->get<Sprite>());
  ASSERT_EQ(p.items.size(), 4u);
  // This child is the one that the first test finds switched off, so being inactive does not hide
  // an object from a reference.
  EXPECT_EQ(p.items[0].get(), world.child(1)) << "a repeated name finds the first";
  EXPECT_EQ(p.items[1].get(), world.child(2));
  // An entry without an object keeps its slot; dropping it would move Child from index 3 to index
  // 2.
  EXPECT_FALSE(p.items[2]);
  EXPECT_EQ(p.items[3].get(), logic.find("Child"));
  EXPECT_EQ(p.flags, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(p.numbers, (std::vector<int>{-1, 0, 7}));
  EXPECT_EQ(p.distance, (std::vector<float>{0.5f, 1}));
  EXPECT_EQ(p.stops, (std::vector<Vec3>{{1, 2, 0}, {3, 4, 5}}));
}

TEST_F(SceneFileTest, ButtonClickRunsTheBoundActionsInFileOrder) {
  SceneBuild b = loadSceneFile("Valid", fixtureOptions());
  ASSERT_TRUE(b.scene) << b.error;
  Button& play = *b.scene->roots()[2]->find("Play")->get<Button>();
  ASSERT_EQ(play.onClick.size(), 2u);
  // The callbacks are called directly, not through click(), because the file makes Play
  // non-interactable.
  for (auto& fn : play.onClick) fn();
  EXPECT_EQ(probeOn(*b.scene->roots()[3]).clicks, (std::vector<int>{-1, 2}));
  // Press and release lists bind the same way.
  ASSERT_EQ(play.onPress.size(), 1u);
  ASSERT_EQ(play.onRelease.size(), 1u);
  play.onPress[0]();
  play.onRelease[0]();
  // The probe appends every call to one list, so -1 and 2 from the click actions are still in
  // front; the press then adds 7 and the release 8.
  EXPECT_EQ(probeOn(*b.scene->roots()[3]).clicks, (std::vector<int>{-1, 2, 7, 8}));
  EXPECT_EQ(play.pressSound, "click");
}

// Roots 4 and 5 both have the prefab's shape, one with overrides and one without. Checking the
// plain copy after the changed one shows that overrides do not leak from copy to copy.
TEST_F(SceneFileTest, PrefabIncludesApplyTheirOverridesAndKeepReferencesInsideEachCopy) {
  SceneBuild b = loadSceneFile("Valid", fixtureOptions());
  ASSERT_TRUE(b.scene) << b.error;
  GameObject& a = *b.scene->roots()[4];
  GameObject& plain = *b.scene->roots()[5];

  EXPECT_EQ(a.name(), "BurstA");
  EXPECT_EQ(a.tag(), "Effect");
  EXPECT_EQ(a.localPosition(), (Vec3{5, 0, 0}));
  EXPECT_EQ(a.localScale(), (Vec3{0.5f, 0.5f, 1})) << "transform parts not overridden stay";
  EXPECT_EQ(a.get<Sprite>()->sortingOrder, 9);
  EXPECT_EQ(a.get<Sprite>()->image, "menu_sky");
  EXPECT_EQ(probeOn(a).count, 40);
  EXPECT_FALSE(a.find("Spark")->activeSelf());

  EXPECT_EQ(plain.name(), "Burst");
  EXPECT_EQ(plain.tag(), "Untagged");
  EXPECT_EQ(plain.localPosition(), (Vec3{0, 1, 0}));
  EXPECT_EQ(plain.get<Sprite>()->sortingOrder, 3);
  EXPECT_EQ(probeOn(plain).count, 1);
  EXPECT_TRUE(plain.find("Spark")->activeSelf());

  // Each copy has a Spark of its own, so a reference resolved once and shared by both would fail
  // for one of them. The first item names the World root outside the prefab and must be the same
  // object for both.
  for (GameObject* o : {&a, &plain}) {
    EXPECT_EQ(probeOn(*o).target.get(), o->find("Spark")) << o->name();
    EXPECT_EQ(probeOn(*o).look.get(), o->get<Sprite>()) << o->name();
    EXPECT_EQ(probeOn(*o).items.at(0).get(), b.scene->roots()[1].get()) << o->name();
  }
}

TEST_F(SceneFileTest, InstantiatedCopiesPointTheirInnerReferencesAtTheCopies) {
  SceneBuild b = loadSceneFile("Valid", fixtureOptions());
  ASSERT_TRUE(b.scene) << b.error;
  // The scene moves into the host here and b.scene is empty afterwards, so everything below is
  // looked up through world::find.
  host.show(std::move(b.scene));
  GameObject& original = *world::find("Burst");
  // This local has the same name as the namespace. The calls below still compile because a name in
  // front of :: is looked up only among namespaces, types and templates.
  GameObject& world = *world::find("World");
  GameObject& copy = world::instantiate(original, {3, 3, 0});
  FieldProbe& p = probeOn(copy);
  EXPECT_EQ(p.target.get(), copy.find("Spark"));
  EXPECT_EQ(p.look.get(), copy.get<Sprite>());
  EXPECT_EQ(p.items.at(0).get(), &world) << "a reference outside the copied subtree stays";
  // Copying must not redirect the original's references either.
  EXPECT_EQ(probeOn(original).target.get(), original.find("Spark"));

}

TEST_F(SceneFileTest, InstantiatedButtonCallsTheScriptOfItsOwnCopy) {
  // The target path starts at the button's own object, so \"..\" leads from Ok to Panel, where the
  // script sits.
  SceneBuild b = loadSceneText("Panel", R"({"objects": [{
    "name": "Panel", "components": [{"script": "FieldProbe"}],
    "children": [{"name": "Ok", "components": [{"type": "Button", "onClick": [
      {"target": "..", "script": "FieldProbe", "method": "pick", "arg": 5}]}]}]}]})",
                               fixtureOptions());
  ASSERT_TRUE(b.scene) << b.error;
  host.show(std::move(b.scene));
  GameObject& original = *world::find("Panel");
  GameObject& copy = world::instantiate(original, {});
  // Only the copy's button is clicked. Had its action stayed bound to the original script, the 5
  // would land in the original's list and both checks below would fail.
  copy.find("Ok")->get<Button>()->click();
  EXPECT_EQ(probeOn(copy).clicks, (std::vector<int>{5}));
  EXPECT_TRUE(probeOn(original).clicks.empty());
}

}  // namespace
}  // namespace ll::test
