// "Your own train": leaving the decoration by the next button stores the chosen train's look,
// one whole set of keys per train; the ride and every other place the train shows wear it;
// damaged, unreadable or out-of-range values read as the plain train for that train only.
#include "game/little_hands/keep_train_look.h"
#include "game/little_hands/painted_train_picture.h"
#include "game/little_hands/wear_train_look.h"
#include "game/little_hands/train_look.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/state/game_manager.h"
#include "support/counting_settings.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::TrainLook;
using game::trainLookKey;

// Option indexes run from 0 to 9, so the tests below use 9 as the last valid choice, and 10 or 12
// as out of range.
constexpr int kOptions = 10;

// Gives the tests a small stand-alone decoration scene or ride built in code, with no scene file.
// Trains are numbered from 1 in carColorrr and in the setting keys, but the group vectors count
// from 0, so train t is found at index t - 1. Mixing the two up would check a neighbouring train.
class Look : public EngineFixture {
 protected:
  // Four trains' groups of ten options under `root`; option 0 of each shows, as scenes start.
  struct Groups {
    std::vector<ObjectRef> colours, tyres, decals;
  };
  Groups groups(const std::string& root) {
    Groups g;
    GameObject& r = make(root);
    // Colours and tyres open with option 0 showing, but decal groups open with nothing showing. A
    // train nobody decorates therefore has colour 0, tyres 0 and decals -1.
    auto group = [&](const std::string& name, bool firstOn) {
      GameObject& grp = make(name, &r);
      for (int k = 0; k < kOptions; ++k) make("Option" + std::to_string(k), &grp).setActive(firstOn && k == 0);
      return ObjectRef(&grp);
    };
    for (int t = 1; t <= 4; ++t) {
      g.colours.push_back(group("Colours" + std::to_string(t), true));
      g.tyres.push_back(group("Tyres" + std::to_string(t), true));
      g.decals.push_back(group("Decals" + std::to_string(t), false));
    }
    return g;
  }
  // The keeper refers to the same group objects that choose() switches, so keep() reads whatever
  // the test last left showing.
  game::KeepTrainLook& keeper(const Groups& deco) {
    auto& keep = make("Keep").addComponent<game::KeepTrainLook>();
    keep.colourGroups = deco.colours;
    keep.tyreGroups = deco.tyres;
    keep.decalGroups = deco.decals;
    return keep;
  }
  // Shows child k and hides its siblings. With k = -1 no index matches, so the whole group goes
  // dark, which is how a test picks "no decal".
  static void choose(const ObjectRef& group, int k) {
    GameObject* g = group.get();
    for (std::size_t i = 0; i < g->childCount(); ++i) g->child(i)->setActive(static_cast<int>(i) == k);
  }
  // Gives the index of the option showing, or -1 when none is, so it compares directly with the
  // numbers passed to choose().
  static int shown(const ObjectRef& group) { return game::shownChild(*group.get()); }
  void put(int train, int colour, int tyres, int decals) { putLook(settings, train, colour, tyres, decals); }
  // Writes the three keys one by one without going through storeTrainLook, so a test can plant
  // values that a real choice could not produce. It takes the store as an argument because the
  // damaged cases are handed theirs.
  static void putLook(SettingsStore& s, int train, int colour, int tyres, int decals) {
    s.setInt(trainLookKey(train, "colour"), colour);
    s.setInt(trainLookKey(train, "tyres"), tyres);
    s.setInt(trainLookKey(train, "decals"), decals);
  }
};

TEST_F(Look, EachTrainRidesInTheLookStoredWhenItLeftByTheNextButton) {
  struct Case {
    int train, colour, tyres, decals;
  };
  // The cases cover both ends of the range: index 0 and index 9 in different parts, and -1 for a
  // train without a decal. Each round uses another train, and the settings are not emptied between
  // rounds.
  for (const Case& c : {Case{1, 4, 2, 7}, Case{2, 9, 9, 0}, Case{3, 0, 5, -1}, Case{4, 6, 0, 9}}) {
    host.restart();
    resetRunState();  // a new run: only the stored settings remember
    game::GameManager::carColorrr = c.train;
    const int t = c.train - 1;

    Groups deco = groups("Decoration");
    auto& keep = keeper(deco);
    // Lets the keeper live through a frame with the opening options before the choice is made, and
    // line by line the second frame below does the same with the new ones. Neither may store
    // anything.
    host.frame();
    choose(deco.colours[t], c.colour);
    choose(deco.tyres[t], c.tyres);
    choose(deco.decals[t], c.decals);
    host.frame();
    EXPECT_FALSE(game::storedTrainLook(settings, c.train)) << "choosing alone stores nothing";
    keep.keep();
    // Must match what choose() switched on, including -1 read back from a decal group with nothing
    // showing.
    EXPECT_EQ(game::storedTrainLook(settings, c.train), (TrainLook{c.colour, c.tyres, c.decals}));
    host.restart();
    resetRunState();

    // The ride: the layered train in place of the plain picture.
    game::GameManager::carColorrr = c.train;
    // Fresh groups open at colour 0, tyres 0 and no decal, so for train 1 the expected 4, 2 and 7
    // can only come from the stored look.
    Groups ride = groups("Ride");
    GameObject& picture = make("Picture");
    auto& wear = make("Wear").addComponent<game::WearTrainLook>();
    wear.colourGroups = ride.colours;
    wear.tyreGroups = ride.tyres;
    wear.decalGroups = ride.decals;
    wear.look = ObjectRef(world::find("Ride"));
    wear.plain = {ObjectRef(&picture)};
    // The layered train starts hidden so that finding it active afterwards proves the component
    // turned it on. The component sits on its own object, outside "Ride", so hiding the ride does
    // not hide it too.
    world::find("Ride")->setActive(false);
    host.frame();
    EXPECT_TRUE(world::find("Ride")->activeSelf());
    EXPECT_FALSE(picture.activeSelf());
    EXPECT_EQ(shown(ride.colours[t]), c.colour) << "train " << c.train;
    EXPECT_EQ(shown(ride.tyres[t]), c.tyres) << "train " << c.train;
    EXPECT_EQ(shown(ride.decals[t]), c.decals) << "train " << c.train;
  }
  // Runs after the four rounds: storing a later train's look must not have removed an earlier one.
  for (int t = 1; t <= 4; ++t) EXPECT_TRUE(game::storedTrainLook(settings, t)) << "every train keeps its own";
}

TEST_F(Look, KeepingIsOneWriteThatReplacesOnlyTheChosenTrainsLook) {
  CountingSettings counting;
  // The component reaches its store through the services, so the counting store has to be put
  // there before keep() runs.
  services().settings = &counting;
  counting.setInt(trainLookKey(2, "colour"), -3);  // damaged: rewritten when train 2 is kept
  // A healthy neighbour with a look unlike the others, to show that keeping train 2 leaves it
  // alone.
  game::storeTrainLook(counting, 3, {5, 5, 5});
  game::GameManager::carColorrr = 2;
  Groups deco = groups("Decoration");
  auto& keep = keeper(deco);
  host.frame();
  // Index 1 is train 2. Just the tyres are changed, so the stored look should be colour 0 and
  // decals -1 from the opening state, with tyres 4.
  choose(deco.tyres[1], 4);
  // Taken after the set-up writes above, so the difference counts what keep() does and nothing
  // else. Three separate setInt calls would fail the check.
  const int before = counting.changes;
  keep.keep();
  EXPECT_EQ(counting.changes, before + 1) << "the whole look in one write";
  EXPECT_EQ(game::storedTrainLook(counting, 2), (TrainLook{0, 4, -1})) << "colour 0 as the scene opened";
  EXPECT_EQ(game::storedTrainLook(counting, 3), (TrainLook{5, 5, 5}));

  game::GameManager::carColorrr = 0;  // no train chosen: nothing of the child's to keep
  keep.keep();
  EXPECT_EQ(counting.changes, before + 1);
  // The counting store is a local of this test, so the fixture's own store goes back before the
  // local is destroyed.
  services().settings = &settings;
}

// Damaged, unreadable, missing or future values read as the plain train for that train only.
TEST_F(Look, ABadStoredLookIsThePlainTrainForThatTrainOnly) {
  struct Case {
    const char* what;
    // Plants one kind of damage for train 2 in the store it is given.
    std::function<void(SettingsStore&)> store;
  };
  // Each case spoils a single part and leaves the other two valid, so one bad part must be enough
  // to refuse the whole look. The decal cases sit just outside both limits: 9 and -1 are valid, 10
  // and -2 are not.
  const std::vector<Case> cases = {
      {"tyre set 12", [](SettingsStore& s) { putLook(s, 2, 1, 12, 0); }},
      {"colour -3", [](SettingsStore& s) { putLook(s, 2, -3, 1, 0); }},
      {"decal 10", [](SettingsStore& s) { putLook(s, 2, 1, 1, 10); }},
      {"decal -2", [](SettingsStore& s) { putLook(s, 2, 1, 1, -2); }},
      {"a key missing", [](SettingsStore& s) {
         // Starts from a complete valid look and then takes one key away. The colour and decal
         // that remain are fine by themselves, yet a look with two parts out of three must not be
         // worn.
         putLook(s, 2, 1, 1, 1);
         s.apply({.remove = {trainLookKey(2, "tyres")}});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Assigning into the existing object clears the store but keeps its address, so the services
    // still point at it.
    settings = MemorySettings();
    put(1, 3, 3, 3);
    c.store(settings);
    EXPECT_FALSE(game::storedTrainLook(settings, 2));
    EXPECT_EQ(game::storedTrainLook(settings, 1), (TrainLook{3, 3, 3}));

    host.restart();
    game::GameManager::carColorrr = 2;
    Groups ride = groups("Ride");
    GameObject& picture = make("Picture");
    auto& wear = make("Wear").addComponent<game::WearTrainLook>();
    // Colours alone are wired here, which is enough: most cases store colour 1 for train 2, so a
    // colour group still at 0 shows that no part of the bad look was applied.
    wear.colourGroups = ride.colours;
    wear.look = ObjectRef(world::find("Ride"));
    wear.plain = {ObjectRef(&picture)};
    host.frame();
    EXPECT_TRUE(picture.activeSelf());
    // Unlike the first test, nothing here hides the ride beforehand, so the component itself has
    // to hide it when it falls back to the plain picture.
    EXPECT_FALSE(world::find("Ride")->activeSelf());
    EXPECT_EQ(shown(ride.colours[1]), 0);
  }
  // Trains run from 1 to 4. The numbers on either side have no look, and 0 is also what carColorrr
  // holds when no train is chosen.
  EXPECT_FALSE(game::storedTrainLook(settings, 0));
  EXPECT_FALSE(game::storedTrainLook(settings, 5));

  // Text in the file: that train plain, the others and the progress kept, the text left as it
  // stands until train 2 is decorated again.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ll-look-" + std::to_string(::getpid()) + ".txt");
  {
    // The inner scope closes the stream, so the text is on disk before FileSettings opens the
    // file.
    std::ofstream out(file);
    // "blue" is text where a number belongs, and it spoils train 2's colour while its decals and
    // tyres stay readable.
    out << "little-loco-settings 1\nLevelPassed=2\nTrainLook1.colour=3\nTrainLook1.decals=3\n"
           "TrainLook1.tyres=3\nTrainLook2.colour=blue\nTrainLook2.decals=0\nTrainLook2.tyres=1\n";
  }
  {
    FileSettings onDisk(file);
    EXPECT_FALSE(game::storedTrainLook(onDisk, 2));
    EXPECT_EQ(game::storedTrainLook(onDisk, 1), (TrainLook{3, 3, 3}));
    EXPECT_EQ(onDisk.getInt("LevelPassed"), 2);
    // Saves the file while train 2's entry is still unreadable; the next block checks what that
    // save did to it.
    game::storeTrainLook(onDisk, 1, {4, 4, 4});
  }
  {
    // Opening the file again reads from disk, so the checks do not depend on what the earlier
    // object held in memory.
    FileSettings again(file);
    EXPECT_FALSE(game::storedTrainLook(again, 2)) << "still plain: not rewritten by another train's look";
    // A complete look for train 2 replaces the unreadable colour along with the other two parts.
    game::storeTrainLook(again, 2, {6, 0, -1});
  }
  FileSettings last(file);
  EXPECT_EQ(game::storedTrainLook(last, 2), (TrainLook{6, 0, -1}));
  EXPECT_EQ(game::storedTrainLook(last, 1), (TrainLook{4, 4, 4}));
  std::filesystem::remove(file);
}

TEST_F(Look, ClearingRemovesTheStoredLooksAndNothingElse) {
  settings.setInt("LevelPassed", 3);
  // Shares the "TrainLook1." prefix with the real keys but is not one of the three parts. Clearing
  // by prefix would wrongly take it.
  settings.setInt("TrainLook1.other", 1);
  put(1, 1, 1, 1);
  put(4, 2, 2, -1);
  game::clearTrainLooks(settings);
  // Trains 2 and 3 never had a look stored, so clearing has to cope with keys that are not there.
  for (int t = 1; t <= 4; ++t)
    for (const char* part : {"colour", "tyres", "decals"}) EXPECT_FALSE(settings.hasKey(trainLookKey(t, part)));
  EXPECT_EQ(settings.getInt("LevelPassed"), 3);
  EXPECT_TRUE(settings.hasKey("TrainLook1.other"));
}

// The painted picture: the layered train's sprites for this train and look, in sorting order,
// as UI pictures or sprites, scaled and (for sprites) turned to face right.
TEST_F(Look, APaintedPictureDrawsTheTrainsLayersInPlaceOfThePlainOne) {
  // A small layered train: per train a body, colours and tyre sets; shared decals.
  GameObject& layers = make("Layers");
  // Returns the new sprite so the caller can go on to set its colour. The image name and sorting
  // order are what the checks at the end look for.
  auto sprite = [&](GameObject& o, const std::string& image, int order, Vec2 size) {
    Sprite& s = o.addComponent<Sprite>();
    s.image = image;
    s.sortingOrder = order;
    s.size = size;
    return &s;
  };
  // Details is created before the colours on purpose of the check below: a plain walk of the tree
  // meets "over" (order 5) before "paint" (order 4), so the expected order comes out right only if
  // the layers are sorted.
  GameObject& details = make("Details", &layers);
  GameObject& tyresOf = make("TyresOfTrain", &layers);
  GameObject& decals = make("DecalTrain", &layers);
  GameObject& shared = make("Shared", &decals);
  GameObject& electric = make("Electric", &decals);
  for (int t = 1; t <= 4; ++t) {
    const std::string n = std::to_string(t);
    sprite(make("Over", &make("Train" + n, &details)), "over" + n, 5, {6, 3.9f});
    GameObject& colours = make("Colours" + n, &layers);
    GameObject& tyres = make("Tyres" + n, &tyresOf);
    for (int k = 0; k < kOptions; ++k) {
      sprite(make("C" + std::to_string(k), &colours), "paint" + n, 4, {6, 3.9f})->color = Color{0.5f, 1, 1, 1};
      // The set is moved by -1 in y and its wheel by 2 in x, so the wheel lies at (2, -1) seen
      // from the layers. A copy that took just the wheel's own offset would lose the -1.
      GameObject& set = make("T" + std::to_string(k), &tyres, {0, -1, 0});
      sprite(make("Wheel", &set, {2, 0, 0}), "tyre" + std::to_string(k), 6, {1, 1});
    }
  }
  for (int k = 0; k < kOptions; ++k) {
    GameObject& d = make("D" + std::to_string(k), &shared);
    // A shared decal has one place per train, at x = 0.5 * t. Train 2's lies at 1.0, which is 0.5
    // after scaling by 0.5.
    for (int t = 1; t <= 3; ++t) sprite(make("OnTrain" + std::to_string(t), &d, {0.5f * t, 0, 0}), "decal" + std::to_string(k), 8, {0.9f, 0.9f});
    sprite(make("E" + std::to_string(k), &electric), "decal4_" + std::to_string(k), 8, {1.4f, 0.6f});
  }
  // The layers are a hidden source to copy from, so painting must work while they are inactive.
  layers.setActive(false);
  put(2, 7, 3, 1);
  put(4, 0, 0, 9);
  // Used by the picture made with train 0, which stands for whichever train is chosen at the
  // moment.
  game::GameManager::carColorrr = 4;

  GameObject& canvas = makeCanvas();
  struct Made {
    game::PaintedTrainPicture* script;
    GameObject* plain;
  };
  // Sets up a painted picture with an empty holder and a plain one to fall back to. The same flag
  // picks sprites instead of UI images and turns mirroring on.
  auto picture = [&](int train, bool sprites) {
    GameObject& plain = make("Plain" + std::to_string(train), &canvas);
    GameObject& holder = make("Painted" + std::to_string(train), &canvas);
    auto& p = holder.addComponent<game::PaintedTrainPicture>();
    p.train = train;
    p.layers = ObjectRef(&layers);
    p.plain = {ObjectRef(&plain)};
    p.scale = 0.5f;
    p.sprites = sprites;
    p.mirror = sprites;
    p.sortingOrder = 10;
    return Made{&p, &plain};
  };
  // The three pictures share one set of layers and are painted in the same frame, so painting one
  // must not disturb what another copies.
  const Made two = picture(2, false), one = picture(1, false), chosen = picture(0, true);
  host.frame();

  EXPECT_TRUE(two.script->painted());
  EXPECT_FALSE(two.plain->activeSelf());
  const GameObject& t2 = two.script->object();
  // Asserted rather than expected, because the lines below index the children directly.
  ASSERT_EQ(t2.childCount(), 4u) << "colour, body, wheel, decal";
  const char* order[] = {"paint2", "over2", "tyre3", "decal1"};
  for (std::size_t i = 0; i < 4; ++i) ASSERT_TRUE(t2.child(i)->get<Image>()) << i;
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(t2.child(i)->get<Image>()->image, order[i]) << i;
  EXPECT_FLOAT_EQ(t2.child(0)->get<Image>()->color.r, 0.5f) << "the paint keeps its colour";
  // The body is 6 wide in the layers and the scale is 0.5, which gives 3.
  EXPECT_FLOAT_EQ(t2.child(0)->get<Image>()->size.x, 3.0f);
  EXPECT_FLOAT_EQ(t2.child(2)->localPosition().x, 1.0f) << "the wheel's place, scaled";
  EXPECT_FLOAT_EQ(t2.child(2)->localPosition().y, -0.5f);
  EXPECT_FLOAT_EQ(t2.child(3)->localPosition().x, 0.5f) << "train 2's place for the decal";

  EXPECT_FALSE(one.script->painted()) << "train 1 has no stored look";
  EXPECT_TRUE(one.plain->activeSelf());
  EXPECT_EQ(one.script->object().childCount(), 0u);

  ASSERT_TRUE(chosen.script->painted());
  const GameObject& t4 = chosen.script->object();
  ASSERT_EQ(t4.childCount(), 4u);
  const Sprite* wheel = t4.child(2)->get<Sprite>();
  ASSERT_TRUE(wheel);
  // The layer's own order is added to the picture's: 6 for a tyre plus 10 makes 16, which keeps
  // the layers in sequence.
  EXPECT_EQ(wheel->sortingOrder, 16);
  EXPECT_TRUE(wheel->flipX);
  // The wheel's x of 2 becomes 1 after scaling and -1 after mirroring. Its place has to be
  // mirrored along with the flipped image, or the wheels would sit under the wrong end.
  EXPECT_FLOAT_EQ(t4.child(2)->localPosition().x, -1.0f) << "mirrored to face right";
  EXPECT_EQ(t4.child(3)->get<Sprite>()->image, "decal4_9") << "train 4 wears the electric decals";
}

}  // namespace
}  // namespace ll::test
