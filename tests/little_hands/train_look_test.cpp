// "Your own train": the decoration scene keeps the options on show, and the ride's train wears
// them, for each train; a look of another train, or one the ride's groups do not have, leaves
// the ride's own look; a fresh run forgets it.
#include "game/little_hands/keep_train_look.h"
#include "game/little_hands/wear_train_look.h"
#include "game/little_hands/train_look.h"

#include "game/state/game_manager.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

using game::TrainLook;

constexpr int kOptions = 10;

class Look : public EngineFixture {
 protected:
  // Four trains' groups of ten options under `root`; option 0 of each shows, as scenes start.
  struct Groups {
    std::vector<ObjectRef> colours, tyres, decals;
  };
  Groups groups(const std::string& root) {
    Groups g;
    GameObject& r = make(root);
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
  static void choose(const ObjectRef& group, int k) {
    GameObject* g = group.get();
    for (std::size_t i = 0; i < g->childCount(); ++i) g->child(i)->setActive(static_cast<int>(i) == k);
  }
  static int shown(const ObjectRef& group) { return game::shownChild(*group.get()); }
};

TEST_F(Look, EachTrainRidesInTheColourTyresAndDecalsItWasGiven) {
  struct Case {
    int train, colour, tyres, decals;
  };
  for (const Case& c : {Case{1, 4, 2, 7}, Case{2, 9, 9, 0}, Case{3, 0, 5, -1}, Case{4, 6, 0, 9}}) {
    host.restart();
    resetRunState();
    game::GameManager::carColorrr = c.train;
    const int t = c.train - 1;

    // The decoration scene, left with these options on show.
    Groups deco = groups("Decoration");
    auto& keep = make("Keep").addComponent<game::KeepTrainLook>();
    keep.colourGroups = deco.colours;
    keep.tyreGroups = deco.tyres;
    keep.decalGroups = deco.decals;
    host.frame();
    choose(deco.colours[t], c.colour);
    choose(deco.tyres[t], c.tyres);
    choose(deco.decals[t], c.decals);
    host.frame();
    host.restart();  // the scene goes; the run goes on
    EXPECT_EQ(TrainLook::train, c.train);
    EXPECT_EQ(TrainLook::colour, c.colour);
    EXPECT_EQ(TrainLook::tyres, c.tyres);
    EXPECT_EQ(TrainLook::decals, c.decals);

    // The ride: the layered train in place of the plain picture.
    Groups ride = groups("Ride");
    GameObject& picture = make("Picture");
    auto& wear = make("Wear").addComponent<game::WearTrainLook>();
    wear.colourGroups = ride.colours;
    wear.tyreGroups = ride.tyres;
    wear.decalGroups = ride.decals;
    wear.look = ObjectRef(world::find("Ride"));
    wear.plain = {ObjectRef(&picture)};
    world::find("Ride")->setActive(false);
    host.frame();
    EXPECT_TRUE(world::find("Ride")->activeSelf());
    EXPECT_FALSE(picture.activeSelf());
    EXPECT_EQ(shown(ride.colours[t]), c.colour) << "train " << c.train;
    EXPECT_EQ(shown(ride.tyres[t]), c.tyres) << "train " << c.train;
    EXPECT_EQ(shown(ride.decals[t]), c.decals) << "train " << c.train;
  }
}

TEST_F(Look, AnotherTrainsLookOrOneTheRideCannotShowLeavesTheRidesOwnLook) {
  struct Case {
    int keptTrain, colour, tyres, decals;
    int wantColour, wantTyres, wantDecals;
  };
  game::GameManager::carColorrr = 2;
  for (const Case& c : {Case{3, 5, 5, 5, 0, 0, -1},       // decorated another train
                        Case{0, 5, 5, 5, 0, 0, -1},       // nothing decorated in this run
                        Case{2, 12, -1, 40, 0, 0, -1},    // out of range: the ride's own look
                        Case{2, -1, 3, -1, 0, 3, -1}}) {  // no colour is not a look: colour 0 stays
    host.restart();
    TrainLook::train = c.keptTrain;
    TrainLook::colour = c.colour;
    TrainLook::tyres = c.tyres;
    TrainLook::decals = c.decals;
    Groups ride = groups("Ride");
    GameObject& picture = make("Picture");
    auto& wear = make("Wear").addComponent<game::WearTrainLook>();
    wear.colourGroups = ride.colours;
    wear.tyreGroups = ride.tyres;
    wear.decalGroups = ride.decals;
    wear.plain = {ObjectRef(&picture)};
    host.frame();
    EXPECT_EQ(picture.activeSelf(), c.keptTrain != 2) << "the plain picture stays without a look of this train";
    EXPECT_EQ(shown(ride.colours[1]), c.wantColour) << c.keptTrain << " " << c.colour;
    EXPECT_EQ(shown(ride.tyres[1]), c.wantTyres) << c.keptTrain << " " << c.tyres;
    EXPECT_EQ(shown(ride.decals[1]), c.wantDecals) << c.keptTrain << " " << c.decals;
  }
  resetRunState();
  EXPECT_EQ(TrainLook::train, 0);
  EXPECT_EQ(TrainLook::colour, -1);
}

TEST_F(Look, WithNoTrainChosenNothingIsKept) {
  Groups deco = groups("Decoration");
  auto& keep = make("Keep").addComponent<game::KeepTrainLook>();
  keep.colourGroups = deco.colours;
  host.frames(2);
  EXPECT_EQ(TrainLook::train, 0);
}

}  // namespace
}  // namespace ll::test
