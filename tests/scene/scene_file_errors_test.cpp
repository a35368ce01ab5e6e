// Faulty scene files: each fault is named with file, object path and field; a file with
// several faults reports them all and builds nothing; the engine keeps the scene it had.

#include <gtest/gtest.h>

#include "platform/scene/scene_limits.h"
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log/log.h"
#include "platform/scene/scene_file.h"
#include "probe_scripts.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

// A scratch scenes folder, removed afterwards.
class TempScenes {
 public:
  // The process id and a counter make the folder name unique across processes and across instances
  // in one process. Anything left under the same name by an earlier run is deleted first, so that
  // no stale scene or prefab can be found.
  TempScenes() {
    static int counter = 0;
    dir_ = fs::temp_directory_path() / ("ll_scene_errors_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "prefabs");
  }
  ~TempScenes() { fs::remove_all(dir_); }
  const fs::path& dir() const { return dir_; }
  // Binary mode writes the text byte for byte, which keeps the line and column numbers in the
  // expected errors true. The stream is a temporary, closed at the end of the statement, so the
  // file is complete before a load reads it. An existing file of that name is replaced.
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream(dir_ / relative, std::ios::binary) << text;
  }

 private:
  fs::path dir_;
};

// Pairs a scratch scenes folder with a small asset catalogue. Tests write files through scenes and
// read them back through load(), which loads each scene twice, once from files read ahead and once
// directly, and so holds both ways to the same errors.
class SceneFileErrorTest : public EngineFixture {
 protected:
  SceneFileErrorTest() {
    // The only picture and the only sound the catalogue knows. The cases below use near misses
    // such as "menu_skyy" and "clack" to get the unknown-name errors.
    assets.addImage("menu_sky");
    assets.addSound("click");
  }
  // Loads as every scene is loaded, and checks that the load from files read ahead (the game's
  // first scene) comes to the same.
  SceneBuild load(const std::string& name) {
    const SceneLoadOptions options{scenes.dir(), &assets};
    // The files read ahead are held by a temporary shared pointer. It lives until the end of this
    // full expression, so the raw pointer from get() stays valid for the whole load, but must not
    // be kept beyond it.
    const SceneBuild ahead = loadSceneFile(name, options, readSceneFilesAhead(name, options).get());
    SceneBuild b = loadSceneFile(name, options);
    EXPECT_EQ(ahead.error, b.error) << "read ahead";
    // Compares only whether each load built a scene. The two loads build separate scenes, so
    // comparing the pointers themselves would fail even when both succeed.
    EXPECT_EQ(!ahead.scene, !b.scene) << "read ahead";
    return b;
  }
  TempScenes scenes;
  AssetCatalog assets;
};

// One object "A" (with a child "B" holding a sprite) around the given components of A.
std::string withComponents(const std::string& components) {
  // The child matters to the reference cases: "A/B" is an object that exists but has only a
  // Sprite, so asking it for an Image or for a FieldProbe gives a different error from a path such
  // as "A/C" that leads nowhere.
  return R"({"objects": [{"name": "A", "components": [)" + components +
         R"(], "children": [{"name": "B", "components": [{"type": "Sprite"}]}]}]})";
}

// The expected text is searched for anywhere in the error, so a case may stop early, for example
// after the first names of a field list or before a column number that is not worth fixing.
struct BadCase {
  const char* what;
  std::string text;
  std::string expected;  // a line of the error, naming file, path and field
};

TEST_F(SceneFileErrorTest, EachKindOfFaultNamesFileObjectPathAndField) {
  std::string manyBursts;
  // The <= makes one burst more than the limit: with the 256 named in the expected error, that is
  // 257 entries. Each entry is valid by itself, so only their number is at fault.
  for (std::size_t i = 0; i <= kMaxParticleBursts; ++i) manyBursts += std::string(i ? ", " : "") + R"({"time": 0, "count": 1})";
  // Paths in the errors follow the object tree: "A/B" is child B of A, and an object without a
  // readable name appears by its index, as "#0". For faults inside a prefab the file part either
  // names the prefab alone or shows the chain "Bad.json > prefabs/Dot.json". For a repeated key,
  // the position is the opening quote of the second one, which is column 28 in the one-line case.
  const std::vector<BadCase> cases = {
      {"unknown script class", withComponents(R"({"script": "Nope"})"),
       R"(Bad.json: A: components[0].script: unknown script class "Nope")"},
      {"unknown component type", withComponents(R"({"type": "Sprit"})"),
       R"(Bad.json: A: components[0].type: unknown component type "Sprit")"},
      {"unknown script field", withComponents(R"({"script": "FieldProbe", "cuont": 1})"),
       "Bad.json: A: FieldProbe.cuont: unknown field; expected one of: count, speed"},
      {"unknown component field", withComponents(R"({"type": "Sprite", "colour": [1, 1, 1]})"),
       "Bad.json: A: Sprite.colour: unknown field; expected one of: image, color"},
      {"unknown object key", R"({"objects": [{"name": "A", "chidren": []}]})", "Bad.json: A: chidren: unknown field"},
      {"unknown picture", withComponents(R"({"type": "Sprite", "image": "menu_skyy"})"),
       R"(Bad.json: A: Sprite.image: unknown picture "menu_skyy")"},
      {"unknown sound", withComponents(R"({"script": "FieldProbe", "clip": "clack"})"),
       R"(Bad.json: A: FieldProbe.clip: unknown sound "clack")"},
      {"missing object", withComponents(R"({"script": "FieldProbe", "target": "A/C"})"),
       R"(Bad.json: A: FieldProbe.target: no object at "A/C")"},
      {"missing list entry", withComponents(R"({"script": "FieldProbe", "items": ["A/B", "../A"]})"),
       R"(Bad.json: A: FieldProbe.items[1]: no object at "../A")"},
      {"object without the component", withComponents(R"({"script": "FieldProbe", "bar": "A/B"})"),
       R"(Bad.json: A: FieldProbe.bar: object "A/B" has no Image)"},
      {"string for an int", withComponents(R"({"script": "FieldProbe", "count": "three"})"),
       "Bad.json: A: FieldProbe.count: expected an integer, got string"},
      {"fraction for an int", withComponents(R"({"script": "FieldProbe", "count": 1.5})"),
       "Bad.json: A: FieldProbe.count: expected an integer, got number"},
      {"wrong list entry", withComponents(R"({"script": "FieldProbe", "flags": [true, 1]})"),
       "Bad.json: A: FieldProbe.flags[1]: expected true or false, got number"},
      {"colour out of range", withComponents(R"({"type": "Sprite", "color": [2, 0, 0]})"),
       "Bad.json: A: Sprite.color: expected a colour"},
      {"unknown anchor", withComponents(R"({"type": "Image", "anchor": "topleft"})"),
       R"(Bad.json: A: Image.anchor: expected "center", "top", "bottom", "left", "right", "topLeft", "topRight", "bottomLeft", "bottomRight" or "fill", got "topleft")"},
      {"unknown bleed side", withComponents(R"({"type": "Sprite", "bleed": "up sideways"})"),
       R"(Bad.json: A: Sprite.bleed: expected sides "up", "down", "left" or "right", got "sideways")"},
      {"number for a path", withComponents(R"({"script": "FieldProbe", "target": 3})"),
       "Bad.json: A: FieldProbe.target: expected an object path"},
      {"bad transform", R"({"objects": [{"name": "A", "transform": {"position": "here"}}]})",
       "Bad.json: A: transform.position: expected [x, y] or [x, y, z] numbers, got string"},
      {"fault in a child", R"({"objects": [{"name": "A", "children": [{"name": "B", "active": 1}]}]})",
       "Bad.json: A/B: active: expected true or false, got number"},
      {"unnamed object", R"({"objects": [{"name": "A", "children": [7]}]})",
       "Bad.json: A/#0: expected an object, got number"},
      {"button method unknown",
       withComponents(R"({"script": "FieldProbe"}, {"type": "Button", "onClick": [{"target": "A", "script": "FieldProbe", "method": "jump"}]})"),
       R"(Bad.json: A: Button.onClick[0].method: "jump" is not an action or routine of script FieldProbe; it has: hit)"},
      {"button int action without arg",
       withComponents(R"({"script": "FieldProbe"}, {"type": "Button", "onClick": [{"target": "A", "script": "FieldProbe", "method": "pick"}]})"),
       R"(Bad.json: A: Button.onClick[0].method: "pick" is not an action)"},
      {"button target lacks the script",
       withComponents(R"({"type": "Button", "onClick": [{"target": "A/B", "script": "FieldProbe", "method": "hit"}]})"),
       R"(Bad.json: A: Button.onClick[0].target: object "A/B" has no script FieldProbe)"},
      {"press action unknown",
       withComponents(R"({"script": "FieldProbe"}, {"type": "Button", "onPress": [{"target": "A", "script": "FieldProbe", "method": "jump"}]})"),
       R"(Bad.json: A: Button.onPress[0].method: "jump" is not an action or routine of script FieldProbe; it has: hit)"},
      {"release list not a list",
       withComponents(R"({"script": "FieldProbe"}, {"type": "Button", "onRelease": {"target": "A"}})"),
       R"(Bad.json: A: Button.onRelease: expected a list of actions, got object)"},
      {"button unknown class",
       withComponents(R"({"type": "Button", "onClick": [{"target": "A", "script": "Nobody", "method": "hit"}]})"),
       R"(Bad.json: A: Button.onClick[0].script: unknown script class "Nobody")"},
      {"bad JSON", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}", "Bad.json: bad JSON: parse error at line 3, column"},
      {"no objects list", R"({"object": []})", R"(Bad.json: unknown key "object")"},
      {"missing prefab", R"({"objects": [{"prefab": "Nope"}]})", "Bad.json: #0: prefab: no prefab file prefabs/Nope.json"},
      {"prefab name with folders", R"({"objects": [{"prefab": "../Bad"}]})",
       "Bad.json: #0: prefab: expected a prefab name"},
      {"prefab including itself", R"({"objects": [{"prefab": "Loop"}]})", R"(prefab: "Loop" includes itself)"},
      {"prefab with bad JSON", R"({"objects": [{"prefab": "Dot"}, {"prefab": "Torn"}]})",
       "prefabs/Torn.json: bad JSON: parse error at line 1"},
      {"prefab nested too deep", R"({"objects": [{"name": "A", "children": [{"prefab": "Deep"}]}]})",
       "prefabs/Deep.json: line 1, column " + std::to_string(kMaxSceneJsonDepth + 1) + ": lists and objects nested more than"},
      {"override of a missing component", R"({"objects": [{"prefab": "Dot", "overrides": {"components": {"Image": {"size": [1, 1]}}}}]})",
       R"(Bad.json: Dot: overrides.components.Image: the prefab object has no component or script "Image")"},
      {"override of a missing child", R"({"objects": [{"prefab": "Dot", "overrides": {"objects": {"Nope": {"active": false}}}}]})",
       "Bad.json: Dot: overrides.objects.Nope: no such object in the prefab"},
      {"bad value in an override", R"({"objects": [{"prefab": "Dot", "name": "D1", "overrides": {"components": {"Sprite": {"sortingOrder": "top"}}}}]})",
       "Bad.json > prefabs/Dot.json: D1: Sprite.sortingOrder: expected an integer, got string"},
      {"key twice in an object", R"({"objects": [{"name": "A", "name": "B"}]})",
       R"(Bad.json: line 1, column 28: the key "name" appears twice in one object (first on line 1))"},
      {"key twice in a component, lines apart",
       "{\"objects\": [{\"name\": \"A\", \"components\": [{\"type\": \"Sprite\",\n  \"sortingOrder\": 1,\n  \"sortingOrder\": 2}]}]}",
       R"(Bad.json: line 3, column 3: the key "sortingOrder" appears twice in one object (first on line 2))"},
      {"key twice, once written with an escape", R"({"objects": [{"na\u006de": "A", "name": "B"}]})",
       R"(the key "name" appears twice in one object)"},
      {"two rigid bodies on one object", withComponents(R"({"type": "RigidBody"}, {"type": "RigidBody", "mass": 2})"),
       "Bad.json: A: components[1]: a second RigidBody; an object has at most one"},
      {"too many bursts", withComponents(R"({"type": "ParticleEmitter", "duration": 1, "bursts": [)" + manyBursts + "]}"),
       "Bad.json: A: ParticleEmitter.bursts: more than 256 bursts in one emitter"},
  };
  // These prefabs serve the cases above and must exist before the loop runs. Loop includes itself
  // through a child, Dot is the sound one that overrides are tried on, and Torn has a trailing
  // comma, which JSON does not allow.
  scenes.write("prefabs/Loop.json", R"({"name": "L", "children": [{"prefab": "Loop"}]})");
  scenes.write("prefabs/Dot.json", R"({"name": "Dot", "components": [{"type": "Sprite"}], "children": [{"name": "In"}]})");
  scenes.write("prefabs/Torn.json", R"({"name": "T",})");
  scenes.write("prefabs/Deep.json", std::string(kMaxSceneJsonDepth + 1, '[') + std::string(kMaxSceneJsonDepth + 1, ']'));
  // Every case goes through the same Bad.json, because the expected texts begin with that name.
  // The trace adds the case's description to a failure, which would otherwise not show which entry
  // it came from.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    scenes.write("Bad.json", c.text);
    SceneBuild b = load("Bad");
    EXPECT_FALSE(b.scene);
    // The whole error is printed on failure, since the usual cause is a changed wording that has
    // to be compared by eye.
    EXPECT_NE(b.error.find(c.expected), std::string::npos) << "error was:\n" << b.error;
  }
}

TEST_F(SceneFileErrorTest, MissingOrUnsafeSceneNamesAreRefused) {
  // This file really exists, so the "prefabs/Secret" case shows that the name is refused for its
  // form and not because nothing was found there.
  scenes.write("prefabs/Secret.json", R"({"objects": []})");
  // Only "Nowhere" is an acceptable name and gets as far as the search for a file. Names with a
  // folder part or a step upwards, and the empty name, must be refused as names.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Nowhere", "Nowhere.json: no such scene file"},
      {"prefabs/Secret", "not a scene name"},
      {"../etc", "not a scene name"},
      {"", "not a scene name"},
  };
  for (auto& [name, expected] : cases) {
    SceneBuild b = load(name);
    EXPECT_FALSE(b.scene) << name;
    EXPECT_NE(b.error.find(expected), std::string::npos) << name << ": " << b.error;
  }
}

TEST_F(SceneFileErrorTest, SeveralFaultsAreAllReportedAndNothingIsBuilt) {
  // Holds six faults over two objects and a grandchild: the tag, the component type, the script's
  // count, target and picture, and the sprite's sortingOrder. Faults of different kinds are mixed
  // to show that none of them hides the others.
  scenes.write("Broken.json", R"({"objects": [
    {"name": "A", "tag": 5, "components": [
      {"type": "Wheel"},
      {"script": "FieldProbe", "count": true, "target": "Nowhere", "picture": "no_such_picture"}]},
    {"name": "C", "children": [{"name": "D", "components": [{"type": "Sprite", "sortingOrder": "high"}]}]}
  ]})");
  // The engine fixture may own live handles already, so the count is compared with this value and
  // not with zero.
  const std::size_t liveBefore = handleTable().liveCount();
  SceneBuild b = load("Broken");
  EXPECT_FALSE(b.scene);
  // load() has tried the scene both ways by now, so anything left behind by either attempt would
  // raise the count.
  EXPECT_EQ(handleTable().liveCount(), liveBefore) << "no object or component outlives a failed load";
  for (const char* expected : {"Broken.json: A: tag: expected a string", "Broken.json: A: components[0].type: unknown component type",
                               "Broken.json: A: FieldProbe.count: expected an integer",
                               "Broken.json: A: FieldProbe.picture: unknown picture", "Broken.json: C/D: Sprite.sortingOrder"})
    EXPECT_NE(b.error.find(expected), std::string::npos) << expected << "\nin:\n" << b.error;
  EXPECT_NE(b.error.find(R"(Broken.json: A: FieldProbe.target: no object at "Nowhere")"), std::string::npos) << b.error;
  // The six faults give six lines joined by five newlines. The exact count also catches a fault
  // that is reported twice or an extra error caused by another one.
  EXPECT_EQ(std::count(b.error.begin(), b.error.end(), '\n'), 5) << "one line per fault:\n" << b.error;
}

// Goes through the engine's own scene switch and not through load(): a good scene is running when
// a faulty one is asked for, and the failure must leave the good one untouched and reach the log.
TEST_F(SceneFileErrorTest, EngineKeepsItsSceneWhenAProvidedLoadFails) {
  scenes.write("Good.json", R"({"objects": [{"name": "Keeper", "components": [{"script": "FieldProbe"}]}]})");
  scenes.write("Bad.json", withComponents(R"({"script": "Nope"})"));
  host.useScenes(fileSceneProvider({scenes.dir(), &assets}));
  world::loadScene("Good");
  // A frame is run so that the requested scene is in place before it is inspected. The ASSERT that
  // follows stops the test early if it is not, as the rest would mean nothing.
  host.frames(1);
  ASSERT_EQ(world::sceneName(), "Good");
  // The pointer is kept to compare identity later. An equal scene name alone would not show
  // whether "Good" had been kept or built anew.
  GameObject* keeper = world::find("Keeper");
  ASSERT_TRUE(keeper);
  // Empties the log so that the messages read at the end can only come from the failed load and
  // the frames after it.
  log::clear();

  world::loadScene("Bad");
  host.frames(2);
  EXPECT_EQ(world::sceneName(), "Good");
  EXPECT_EQ(world::find("Keeper"), keeper);
  EXPECT_TRUE(keeper->get<FieldProbe>()->started()) << "the kept scene goes on running";
  // Has to be an ASSERT: calling back() on an empty list is undefined behaviour, so the test must
  // stop here if nothing was logged.
  ASSERT_FALSE(log::engineMessages().empty());
  EXPECT_NE(log::engineMessages().back().find(R"(Bad.json: A: components[0].script: unknown script class "Nope")"),
            std::string::npos)
      << log::engineMessages().back();
}

}  // namespace
}  // namespace ll::test
