// Hostile scene files: nesting, sizes, numbers and prefab expansion past what any real scene
// holds fail with one clear, bounded error line instead of overflowing the stack, eating memory
// or handing the solver numbers it asserts on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/physics/box2d_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/scene_file.h"
#include "probe_scripts.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

namespace fs = std::filesystem;

// Gives every test its own scratch scenes folder. Tests write scene and prefab text into it and
// load scenes by name without the .json ending; expectRefused joins both steps, so each call
// overwrites Bad.json and leaves earlier prefabs in place.
class HostileSceneTest : public EngineFixture {
 protected:
  HostileSceneTest() {
    static int counter = 0;
    // The process id keeps test processes running side by side apart. The static counter does the
    // same within one process, where gtest constructs a new fixture for each test.
    dir = fs::temp_directory_path() / ("ll_hostile_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    fs::remove_all(dir);
    // Creates the scenes folder along with prefabs. write() makes no folders itself, and an
    // ofstream into a missing one would fail without a word.
    fs::create_directories(dir / "prefabs");
  }
  ~HostileSceneTest() override { fs::remove_all(dir); }
  void write(const std::string& relative, const std::string& text) const {
    std::ofstream(dir / relative, std::ios::binary) << text;
  }
  // The null stands where an asset catalogue would go: these scenes are loaded without a list of
  // known pictures and sounds.
  SceneBuild load(const std::string& name) { return loadSceneFile(name, {dir, nullptr}); }
  // Loads Bad.json holding `text` and expects it refused with `expected` in a short error.
  void expectRefused(const std::string& text, const std::string& expected) {
    write("Bad.json", text);
    const SceneBuild b = load("Bad");
    EXPECT_FALSE(b.scene);
    // Prints at most 2000 characters, so an error that did grow without bound would not flood the
    // test log.
    EXPECT_NE(b.error.find(expected), std::string::npos) << b.error.substr(0, 2000);
    EXPECT_LT(b.error.size(), 4000u) << "the error stays short";
  }
  fs::path dir;
};

std::string repeat(const std::string& s, std::size_t n) {
  std::string out;
  out.reserve(s.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Objects nested `levels` deep, each the only child of the one before.
std::string nestedObjects(std::size_t levels) {
  // For two levels this gives {"objects": [{"name": "N", "children": [{"name": "N", "children":
  // []}]}]}. The innermost list is empty, so the text stays valid JSON at any depth and only the
  // depth can be at fault.
  return R"({"objects": [)" + repeat(R"({"name": "N", "children": [)", levels) + repeat("]}", levels) + "]}";
}

TEST_F(HostileSceneTest, NestingPastTheLimitsIsAnErrorAndTheLimitItselfLoads) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;  // empty: loads
  };
  const std::string deepArray = repeat("[", 5000) + repeat("]", 5000);
  // Two limits are told apart here: 200 for JSON nesting of any kind and 64 for objects. An object
  // level costs two JSON levels, its braces and its children list, so 65 objects make 2 + 65 * 2 =
  // 132 levels. That is under 200, and the object limit has to be the one that answers.
  const std::vector<Case> cases = {
      {"objects thousands deep", nestedObjects(20'000), "nested more than 200 deep"},
      {"a field value thousands deep",
       R"({"objects": [{"name": "A", "transform": {"position": )" + deepArray + "}}]}", "nested more than 200 deep"},
      {"objects just past the object limit", nestedObjects(kMaxObjectDepth + 1), "objects nested more than 64 deep"},
      {"objects at the object limit", nestedObjects(kMaxObjectDepth), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("Deep.json", c.text);
    const SceneBuild b = load("Deep");
    // The case exactly at the limit must build a scene; it guards against a check that is off by
    // one.
    if (c.expected.empty()) {
      EXPECT_TRUE(b.scene) << b.error;
      continue;
    }
    EXPECT_FALSE(b.scene);
    EXPECT_NE(b.error.find(c.expected), std::string::npos) << b.error.substr(0, 500);
  }
}

TEST_F(HostileSceneTest, PrefabsAreHeldToTheSameNestingLimits) {
  // Deep arrays in a prefab are refused before the prefab is copied for its overrides.
  write("prefabs/Deep.json", R"({"name": "D", "components": [{"type": "Sprite", "size": )" + repeat("[", 5000) +
                                 repeat("]", 5000) + "}]}");
  // The override is what calls for a changed copy of the prefab. The expected text names the
  // prefab's own file and a position in it, not Bad.json.
  expectRefused(R"({"objects": [{"prefab": "Deep", "overrides": {"tag": "x"}}]})",
                "prefabs/Deep.json: line 1, column");
  // Object depth counts across prefabs: 40 levels here and 40 inside the prefab.
  write("prefabs/Tall.json", nestedObjects(40).substr(13, nestedObjects(40).size() - 15));
  // Tall.json above is nestedObjects(40) without its 13 opening characters and its last two, which
  // leaves one bare object as a prefab file holds. The scene and the prefab each stay under 64
  // levels; only together, at about 80, do they pass it.
  const std::string includeAtDepth40 = R"({"objects": [)" + repeat(R"({"name": "N", "children": [)", 40) +
                                       R"({"prefab": "Tall"})" + repeat("]}", 40) + "]}";
  expectRefused(includeAtDepth40, "objects nested more than 64 deep (prefabs included)");
}

// Small files can stand for huge scenes, so the limits tested here apply to what a scene expands
// to: objects, bytes of prefab text and particles. Each part goes past one of them, and the last
// load shows that modest use of the same prefabs still works.
TEST_F(HostileSceneTest, PrefabsThatMultiplyAreStoppedAtTheExpansionLimits) {
  // P0 holds a sprite; each Pn includes P(n-1) ten times: P8 would be 10^8 objects.
  write("prefabs/P0.json", R"({"name": "Leaf", "components": [{"type": "Sprite"}]})");
  // Counting its own root, P1 holds 11 objects, P2 111, P3 1111 and P4 11111, so the 20000 limit
  // is already passed within a single P5.
  for (int n = 1; n <= 8; ++n) {
    std::string kids;
    // The comma goes before every entry but the first, since a trailing one would be bad JSON and
    // the load would fail for the wrong reason.
    for (int i = 0; i < 10; ++i) kids += std::string(i ? ", " : "") + R"({"prefab": "P)" + std::to_string(n - 1) + "\"}";
    write("prefabs/P" + std::to_string(n) + ".json", R"({"name": "L", "children": [)" + kids + "]}");
  }
  expectRefused(R"({"objects": [{"prefab": "P8"}]})", "Bad.json: the scene expands to more than 20000 objects");

  // A prefab of a megabyte (blanks count as much as anything), included a hundred times.
  write("prefabs/Big.json", R"({"name": "Big")" + std::string(1024 * 1024, ' ') + "}");
  std::string includes;
  // The file is a little over 1 MiB and the limit is 16 MiB, so the sixteenth include passes it.
  // The bytes must count once per include; counted once per file they would stay far below.
  for (int i = 0; i < 100; ++i) includes += std::string(i ? ", " : "") + R"({"prefab": "Big"})";
  expectRefused(R"({"objects": [)" + includes + "]}", "expands to more than 16777216 bytes of prefab files");

  // Emitters whose pools together would take gigabytes.
  write("prefabs/Fx.json", R"({"name": "Fx", "components": [{"type": "ParticleEmitter", "maxParticles": 2000}]})");
  std::string emitters;
  // 60 emitters of 2000 particles ask for 120000, past the 100000 allowed for the scene, though no
  // single emitter comes near that.
  for (int i = 0; i < 60; ++i) emitters += std::string(i ? ", " : "") + R"({"prefab": "Fx"})";
  expectRefused(R"({"objects": [)" + emitters + "]}",
                "ParticleEmitter.maxParticles: the scene holds more than 100000 particles in emitter pools");

  // A real scene's share of prefabs loads.
  write("Fine.json", R"({"objects": [{"prefab": "P2"}, {"prefab": "P2"}, {"prefab": "Big"}]})");
  // Two P2 and one Big come to 111 + 111 + 1 = 223 objects and little more than 1 MiB of prefab
  // text, well inside both limits.
  EXPECT_TRUE(load("Fine").scene);
}

TEST_F(HostileSceneTest, NumbersThatDoNotFitOrThatPhysicsCannotSolveAreErrorsNamingTheField) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
  };
  const auto withCollider = [](const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", )" + fields + "}]}]}";
  };
  // Two kinds of bad number are mixed. 1e39 and 1e300 are valid JSON but above the largest float,
  // about 3.4e38, and are reported as too large for one. 9e18, 1e12 and 3e38 do fit a float and
  // must be caught by the range of the field instead.
  const std::vector<Case> cases = {
      {"position past a float", R"({"objects": [{"name": "A", "transform": {"position": [1e39, 0]}}]})",
       "Bad.json: A: transform.position: expected [x, y] or [x, y, z] numbers, got a number too large for a float"},
      {"rotation past a float", R"({"objects": [{"name": "A", "transform": {"rotation": [0, 0, -1e39]}}]})",
       "Bad.json: A: transform.rotation: expected [x, y] or [x, y, z] numbers, got a number too large"},
      {"position far out", R"({"objects": [{"name": "A", "transform": {"position": [9e18, 0]}}]})",
       "Bad.json: A: transform.position: expected numbers within -100000 ... 100000, got 9e+18"},
      {"collider offset past a float", withCollider(R"("offset": [0, 1e39])"),
       "Bad.json: A: BoxCollider.offset: expected [x, y] numbers, got a number too large"},
      {"collider offset far out", withCollider(R"("offset": [9e18, 0])"), "Bad.json: A: BoxCollider.offset: expected numbers within"},
      {"collider size far out", withCollider(R"("size": [1, 1e12])"), "Bad.json: A: BoxCollider.size: expected numbers within"},
      {"script float past a float", R"({"objects": [{"name": "A", "components": [{"script": "FieldProbe", "speed": 1e300}]}]})",
       "Bad.json: A: FieldProbe.speed: expected a number, got a number too large for a float"},
      {"particle rate", R"({"objects": [{"name": "A", "components": [{"type": "ParticleEmitter", "rate": 1e30}]}]})",
       "Bad.json: A: ParticleEmitter.rate: expected a value within 0 ... 10000"},
      {"particle speed", R"({"objects": [{"name": "A", "components": [{"type": "ParticleEmitter", "startSpeed": 3e38}]}]})",
       "Bad.json: A: ParticleEmitter.startSpeed: expected a value within"},
      {"animation key", R"({"objects": [{"name": "A", "components": [{"type": "AnimationPlayer", "clips": [{"name": "s", "tracks": [{"property": "position.x", "keys": [[0, 1e39]]}]}]}]}]})",
       "A: AnimationPlayer.clips[0].tracks[0].keys[0]: expected [time, value] with two numbers within"},
      {"font size", R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": 1e9}]}]})",
       "Bad.json: A: Text.fontSize: expected a value within 0 ... 100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefused(c.text, c.expected);
  }
}

TEST_F(HostileSceneTest, OversizedFilesAndTextsAreNamedAsSuch) {
  // Valid filler objects are added until the text is just past the size limit. The last entry
  // below has no trailing comma, so size is the only fault.
  std::string big = R"({"objects": [)";
  while (big.size() <= kMaxSceneFileBytes) big += R"({"name": "Filler"}, )";
  write("Huge.json", big + R"({"name": "Last"}]})");
  SceneBuild b = load("Huge");
  EXPECT_FALSE(b.scene);
  // The byte count that follows "is " is left unchecked, as it depends on where the filler loop
  // stopped.
  EXPECT_NE(b.error.find("Huge.json: is "), std::string::npos) << b.error;
  EXPECT_NE(b.error.find("larger than the 4194304 a scene file may be"), std::string::npos) << b.error;
  // A file that is there but too big must not be reported as missing.
  EXPECT_EQ(b.error.find("no such scene file"), std::string::npos);

  // Column 35 is the opening quote of the tag's value, counting from 1. At 1 MiB the file is well
  // under the 4 MiB file limit, so the limit on a single text has to catch it.
  expectRefused(R"({"objects": [{"name": "A", "tag": ")" + std::string(1024 * 1024, 'x') + R"("}]})",
                "Bad.json: line 1, column 35: a text longer than 16384 bytes");
}

TEST_F(HostileSceneTest, EchoedValuesAreEscapedAndCutAndTheFaultListIsCapped) {
  // As JSON writes it; the value read holds the escape and bell bytes.
  const std::string hostile = R"(\u001b[2J\u001b]0;owned\u0007)" + std::string(5000, 'A');
  struct Case {
    const char* what;
    std::string text;
  };
  // Each case puts the same text in another place that the error quotes, since every such place
  // has to escape and shorten it.
  const std::vector<Case> cases = {
      {"unknown key", R"({"objects": [{"name": "A", ")" + hostile + R"(": 1}]})"},
      {"unknown script class", R"({"objects": [{"name": "A", "components": [{"script": ")" + hostile + R"("}]}]})"},
      {"object name in a path", R"({"objects": [{"name": ")" + hostile + R"(", "tag": 5}]})"},
      {"reference", R"({"objects": [{"name": "A", "components": [{"script": "FieldProbe", "target": ")" + hostile + R"("}]}]})"},
      {"prefab name", R"({"objects": [{"prefab": ")" + hostile + R"("}]})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write("Bad.json", c.text);
    const SceneBuild b = load("Bad");
    ASSERT_FALSE(b.scene);
    EXPECT_EQ(b.error.find('\x1b'), std::string::npos) << "escape sequences never reach the terminal";
    EXPECT_EQ(b.error.find('\x07'), std::string::npos);
    // The JSON escape becomes one escape byte when read, and the error must show that byte as the
    // four visible characters \x1b.
    EXPECT_NE(b.error.find("\\x1b[2J"), std::string::npos) << b.error.substr(0, 300);
    // The text holds 5000 letters, so an error under 500 characters proves that it was cut.
    EXPECT_LT(b.error.size(), 500u) << b.error.substr(0, 300);
  }

  std::string many = R"({"objects": [)";
  for (int i = 0; i < 5000; ++i) many += std::string(i ? ", " : "") + R"({"name": "A", "tag": 1})";
  write("Many.json", many + "]}");
  const SceneBuild b = load("Many");
  // With 4900 of the 5000 faults left over, 100 are listed. Those 100 lines and the closing
  // summary make 101 lines, joined by 100 newlines with none at the end.
  EXPECT_EQ(std::count(b.error.begin(), b.error.end(), '\n'), static_cast<long>(kMaxReportedFaults));
  EXPECT_NE(b.error.find("\n... and 4900 more faults"), std::string::npos);
}

// What the loader refuses can still be reached at run time (a script moving an object, scales
// multiplying down a tree): the physics step leaves such colliders out instead of asserting.
TEST_F(HostileSceneTest, PhysicsLeavesOutWhatRunsOutOfReachAndTakesItBackLater) {
  installPhysics();
  GameObject& ground = make("Ground", nullptr, {0, -2, 0});
  ground.addComponent<BoxCollider>().size = {10, 1};
  GameObject& train = make("Train", nullptr, {0, 0, 0});
  train.addComponent<RigidBody>();
  train.addComponent<BoxCollider>().isTrigger = true;
  GameObject& tall = make("Tall", nullptr, {3, 0, 0});
  // Each scale alone is 1e5, but the child's world scale is the product, 1e10. Only the collider's
  // size is out of reach, not its position.
  tall.setLocalScale({1e5f, 1e5f, 1});
  GameObject& inner = make("Inner", &tall);
  inner.setLocalScale({1e5f, 1e5f, 1});
  inner.addComponent<BoxCollider>();  // 1e10 units wide
  host.frames(5);
  // Taken once the first frames have run, as a baseline: the checks below compare against it and
  // need not know how many bodies the world makes for these objects.
  const std::size_t bodies = physicsWorld().bodyCount();

  // The last position, 1e6, is an ordinary float that is merely past the 100000 a scene file may
  // use. The train is not brought back between rounds, so a body must also stay dropped when one
  // far position follows another.
  for (const Vec3 far : {Vec3{9e18f, 0, 0}, Vec3{0, 3e38f, 0}, Vec3{1e6f, 0, 0}}) {
    train.setPosition(far);
    host.frames(3);
    EXPECT_EQ(physicsWorld().bodyCount(), bodies - 1) << "the train's body is dropped while out of reach";
  }
  train.setPosition({0, 0, 0});
  host.frames(3);
  EXPECT_EQ(physicsWorld().bodyCount(), bodies) << "and made again once it is back";
  bool warned = false;
  // Searches all messages, because the warning need not be the latest one.
  for (const std::string& m : log::engineMessages()) warned |= m.find("\"Inner\" left out of physics") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace ll::test
