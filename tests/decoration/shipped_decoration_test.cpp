// The decoration scene as shipped in scenes/DecorationScene.json: ten options per group that
// all look different, buttons a child can hit that wait for the scene, tyres and stickers that
// leave with the train, and the chosen train's parts only.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/decoration/main_script_decoration.h"
#include "game/flow/shell/screen_fader.h"
#include "game/state/game_manager.h"
#include "platform/audio/sound_bank.h"
#include "platform/render/animation_player.h"
#include "platform/render/sprite.h"
#include "platform/scene/scene_file.h"
#include "support/engine_fixture.h"

namespace ll::test {
namespace {

constexpr float kMinTouch = 1.2f;  // units

// Expects '#' and six hex digits; digit pair i starts at character 1 + 2 * i. For "#E8503A" the
// red pair E8 is 232, giving 232 / 255 = 0.910. Alpha is always 1.
Color hex(const char* h) {
  auto byte = [h](int i) { return static_cast<float>(std::stoi(std::string(h + 1 + 2 * i, 2), nullptr, 16)) / 255.0f; };
  return {byte(0), byte(1), byte(2), 1};
}

// The walk begins at the parent, so an object does not count as being below itself.
bool isBelow(const GameObject& o, const GameObject& holder) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p == &holder) return true;
  return false;
}

// Turns a colour into text that can be kept in a set and compared. Three decimals are enough to
// tell 8-bit colours apart, as one step is 1/255, about 0.004, while smaller float noise is mostly
// rounded away.
std::string colourText(const Color& c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f %.3f %.3f %.3f", c.r, c.g, c.b, c.a);
  return buf;
}

class ShippedDecoration : public EngineFixture {
 protected:
  // The scene provider keeps a pointer to the catalog member, which is therefore filled before the
  // provider is installed.
  ShippedDecoration() {
    catalog = AssetCatalog::fromFolder(std::string(LL_BUILD_DIR) + "/assets");
    host.useScenes(fileSceneProvider({std::string(LL_SOURCE_DIR) + "/scenes", &catalog}));
    // Keeps the rate prompt from coming up; the fade test sets this back to 0 before it opens the
    // scene.
    settings.setInt("IsWeRated", 1);
    // Skips the folder when "pop" is already in the bank, so the sounds are not loaded again for
    // each test.
    if (!soundBank().find("pop")) soundBank().loadFolder(std::string(LL_SOURCE_DIR) + "/assets/sounds");
  }
  // The train is chosen before the load because the controller reads the choice when it starts, in
  // the frame run here. The checks are EXPECTs since gtest's ASSERT macros work only in functions
  // that return void.
  game::mainScriptDecoration& open(int carColorrr) {
    game::GameManager::carColorrr = carColorrr;
    world::loadScene("DecorationScene");
    host.frame();
    EXPECT_EQ(world::sceneName(), "DecorationScene") << (log::engineMessages().empty() ? "" : log::engineMessages().back());
    GameObject* c = world::find("Controller");
    EXPECT_NE(c, nullptr);
    return *c->get<game::mainScriptDecoration>();
  }
  AssetCatalog catalog;
};

TEST_F(ShippedDecoration, EveryGroupHasTenOptionsAndNoTwoLookAlike) {
  game::mainScriptDecoration& d = open(1);
  // The train's own colour comes first, as the whole-train pictures show it.
  const char* own[4] = {"#E8503A", "#3A8DDE", "#F5C02E", "#4CB84C"};
  for (int t = 0; t < 4; ++t) {
    SCOPED_TRACE("train " + std::to_string(t + 1));
    GameObject& colours = *d.Trains->child(static_cast<std::size_t>(t));
    ASSERT_EQ(colours.childCount(), 10u);
    // Duplicates collapse in a set, so ten entries mean ten different paints. The looks sets below
    // work the same way.
    std::set<std::string> tints;
    for (std::size_t k = 0; k < 10; ++k) tints.insert(colourText(colours.child(k)->get<Sprite>()->color));
    EXPECT_EQ(tints.size(), 10u) << "ten different paints";
    EXPECT_EQ(colourText(colours.child(0)->get<Sprite>()->color), colourText(hex(own[t])));

    GameObject& tyres = *d.TyresOfTrain->child(static_cast<std::size_t>(t));
    ASSERT_EQ(tyres.childCount(), 10u);
    std::set<std::string> looks;
    for (std::size_t k = 0; k < 10; ++k) {
      GameObject& option = *tyres.child(k);
      ASSERT_GE(option.childCount(), 4u);
      // The first wheel stands for the whole set; the loop below makes sure that the other wheels
      // have the same image.
      looks.insert(option.child(0)->get<Sprite>()->image);
      for (std::size_t w = 0; w < option.childCount(); ++w) {
        auto* player = option.child(w)->get<AnimationPlayer>();
        ASSERT_NE(player, nullptr) << "tyre set " << k << " wheel " << w;
        // The train stands still at first; every other set spins when it is first shown.
        EXPECT_EQ(player->enabled(), k != 0) << "tyre set " << k << " wheel " << w;
        EXPECT_EQ(option.child(w)->get<Sprite>()->image, option.child(0)->get<Sprite>()->image);
      }
    }
    EXPECT_EQ(looks.size(), 10u) << "ten different tyre sets";
  }
  for (int g = 0; g < 2; ++g) {
    GameObject& decals = *d.DecalTrain->child(static_cast<std::size_t>(g));
    ASSERT_EQ(decals.childCount(), 10u);
    std::set<std::string> looks;
    for (std::size_t k = 0; k < 10; ++k) {
      GameObject& option = *decals.child(k);
      // The two groups are built differently. In group 1 the option carries the sprite itself; in
      // group 0 it has three children, one place per train, and the first stands for the option.
      const Sprite* s = g == 1 ? option.get<Sprite>() : option.child(0)->get<Sprite>();
      ASSERT_NE(s, nullptr);
      looks.insert(s->image);
      if (g == 0) {
        EXPECT_EQ(option.childCount(), 3u) << "a place on each of trains 1 to 3";
      }
    }
    EXPECT_EQ(looks.size(), 10u) << "decal group " << g;
  }
}

TEST_F(ShippedDecoration, ButtonsAreBigEnoughAndTheChoicesWaitForTheScene) {
  // Read straight from the file: the controller makes the choices interactable in its first frame.
  const SceneBuild b = loadSceneFile("DecorationScene", {std::string(LL_SOURCE_DIR) + "/scenes", &catalog});
  ASSERT_TRUE(b.scene) << b.error;
  GameObject* ui = nullptr;
  // This scene is only built and never made the running one, so UI is looked up among its own
  // roots.
  for (const auto& root : b.scene->roots())
    if (root->name() == "UI") ui = root.get();
  ASSERT_NE(ui, nullptr);
  for (const char* name : {"BrushButton", "TyreButton", "StickerButton", "NextButton1", "NextButton2", "NextButton3",
                           "NextButton4"}) {
    SCOPED_TRACE(name);
    GameObject* o = ui->find(name);
    ASSERT_NE(o, nullptr);
    const Button* bt = o->get<Button>();
    ASSERT_NE(bt, nullptr);
    EXPECT_GE(bt->size.x, kMinTouch);
    EXPECT_GE(bt->size.y, kMinTouch);
    const bool next = std::string(name).starts_with("Next");
    EXPECT_EQ(o->activeSelf(), !next) << "next buttons wait for all three choices";
    if (!next) {
      EXPECT_FALSE(bt->interactable) << "choices wait for the rate prompt";
    }
    EXPECT_FALSE(bt->clickSound.empty()) << "every touch answers";
  }

  // The second half runs the scene for real: after its first frame, the choices that the file
  // stores as not interactable must be usable.
  game::mainScriptDecoration& d = open(2);
  ASSERT_EQ(d.decorButtons.size(), 3u);
  for (const ObjectRef& r : d.decorButtons) EXPECT_TRUE(r->get<Button>()->interactable) << r->name();
}

TEST_F(ShippedDecoration, AChoiceButtonPulsesUntilItIsUsed) {
  open(1);
  host.seconds(0.3);  // the brush is mid-pulse
  GameObject& brush = *world::find("UI/BrushButton");
  GameObject& tyre = *world::find("UI/TyreButton");
  // Makes sure the button really is enlarged before the tap; otherwise the check for scale 1 below
  // would prove nothing.
  ASSERT_GT(brush.localScale().x, 1.01f);
  host.tap(brush);
  EXPECT_FALSE(brush.get<AnimationPlayer>()->enabled());
  // An exact comparison, so stopping the pulse without resetting the scale would fail.
  EXPECT_EQ(brush.localScale().x, 1.0f) << "back to its own size";
  EXPECT_TRUE(tyre.get<AnimationPlayer>()->enabled()) << "the choices not yet tried still pulse";
  EXPECT_TRUE(world::find("UI/StickerButton")->get<AnimationPlayer>()->enabled());
  // The second tap moves the colour index from 1 to 2, which shows that ending the pulse did not
  // disable the button.
  host.tap(brush);
  EXPECT_TRUE(world::find("Trains/Colours1/Colour2")->activeSelf()) << "it still works";
}

TEST_F(ShippedDecoration, OnlyTheChosenTrainShowsAndItsTyresAndStickersLeaveWithIt) {
  for (int carColorrr : {1, 2, 3, 4}) {
    SCOPED_TRACE(carColorrr);
    game::mainScriptDecoration& d = open(carColorrr);
    GameObject& trains = *d.Trains;
    EXPECT_TRUE(isBelow(*d.TyresOfTrain, trains));
    EXPECT_TRUE(isBelow(*d.DecalTrain, trains));
    GameObject* details = world::find("Trains/Details");
    ASSERT_NE(details, nullptr);
    for (int t = 0; t < 4; ++t) {
      const bool chosen = t == carColorrr - 1;
      EXPECT_EQ(details->child(static_cast<std::size_t>(t))->activeInHierarchy(), chosen) << "train " << t + 1;
      // Child 0 is the starting colour. Its state in the hierarchy also takes hidden parents into
      // account.
      EXPECT_EQ(trains.child(static_cast<std::size_t>(t))->child(0)->activeInHierarchy(), chosen);
    }
    d.TrainDecals();
    const GameObject& decal = carColorrr == 4 ? *d.DecalTrain->child(1)->child(0) : *d.DecalTrain->child(0)->child(0);
    int shown = 0;
    // Counts the sprites that can really be seen. For trains 1 to 3 the option has three places,
    // so more than one visible would mean a sticker showing on a train that was not chosen. The
    // const_cast is there because visit is called on an object held by const reference.
    const_cast<GameObject&>(decal).visit([&](GameObject& o) {
      if (o.activeInHierarchy() && o.get<Sprite>()) ++shown;
    });
    EXPECT_EQ(shown, 1) << "one sticker, in the chosen train's place";
  }
}

TEST_F(ShippedDecoration, TheSceneFadesInAtTheUsualPaceAndTheRatePromptDoesNotFreezeTheFade) {
  // Must come before open(), as it replaces the 1 set by the fixture's constructor.
  settings.setInt("IsWeRated", 0);  // the prompt is due: it stops game time half a second in
  open(1);
  const game::ScreenFader* fader = game::ScreenFader::instance.get();
  ASSERT_NE(fader, nullptr);
  EXPECT_FLOAT_EQ(fader->FadingSpeed, 0.8f) << "the fade-in of every scene, 1.25 s";
  // The fade needs 1 / 0.8 = 1.25 s. At 0.75 s the prompt has already stopped game time, but about
  // 0.4 of the cover is still left. A fade tied to game time would hang at about 0.6 and never
  // reach the 0 expected at the end.
  host.seconds(0.75);
  ASSERT_EQ(world::time().timeScale(), 0.0f) << "the prompt is up";
  EXPECT_GT(fader->a, 0.2f) << "still fading";
  host.seconds(0.5);
  EXPECT_EQ(fader->a, 0.0f) << "clear over the prompt";
}

}  // namespace
}  // namespace ll::test
