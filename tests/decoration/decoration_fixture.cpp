/*
 * Creates the decoration scene object by object and boils its state down to short strings the
 * tests can compare. The constructor installs a scene provider that hands out empty scenes and
 * counts loads of the loading scene; open() then builds the holders, buttons and effects, points
 * the controller's references at them and runs one frame. The pointers open() stores belong to the
 * scene it has just built, so a test that opens again restarts the host first. The readers look at
 * active and enabled flags, not at drawn output.
 */
#include "decoration_fixture.h"

#include "platform/scene/scene.h"

namespace ll::test {

namespace {

constexpr int kOptions = game::mainScriptDecoration::kOptions;
const char* const kEffectNames[6] = {"particle", "particle1", "particle2", "particle3", "particle4", "particle5"};

// One full turn in 0.6 s; 360 degrees looks the same as 0, so the loop has no visible jump.
AnimationClip spinClip() {
  AnimationClip c;
  c.name = "Spin";
  c.loop = true;
  c.tracks.push_back({"", AnimProperty::RotationZ, {{0, 0}, {0.6f, 360}}});
  return c;
}

// A holder of `groups` groups with ten inactive options each.
GameObject& holder(GameObject& parent, const std::string& name, int groups, bool wheels) {
  GameObject& h = parent.createChild(name);
  for (int g = 0; g < groups; ++g) {
    GameObject& group = h.createChild(name + std::to_string(g + 1));
    for (int k = 0; k < kOptions; ++k) {
      GameObject& option = group.createChild("option" + std::to_string(k));
      // Options start hidden, so one that a test finds shown was switched on by the controller.
      option.setActive(false);
      if (!wheels) continue;
      for (int w = 0; w < 2; ++w) option.createChild("wheel" + std::to_string(w)).addComponent<AnimationPlayer>().clips = {spinClip()};
    }
  }
  return h;
}

}  // namespace

DecorationFixture::DecorationFixture() {
  host.useScenes([this](std::string_view name) {
    if (name == "LoadingScene") ++loadingBuilds;
    return SceneBuild{std::make_unique<Scene>(std::string(name)), ""};
  });
}

void DecorationFixture::open(int carColorrr) {
  game::GameManager::carColorrr = carColorrr;
  makeCamera();
  GameObject& world = make("World");
  // The four trains must be created before Tyres and Decals, which become children 4 and 5 of the
  // same holder: colours(train) picks its group by child index 0 to 3.
  trains = &holder(world, "Trains", 4, false);
  // The tyre and decal holders ride along with the train, as in the shipped scene.
  tyres = &holder(*trains, "Tyres", 4, true);
  decals = &holder(*trains, "Decals", 2, false);
  // Starts well away from where the controller should put it, so a test notices if it is never
  // moved.
  base = &make("Base", nullptr, {5, 5, 0});

  GameObject& canvas = makeCanvas();
  for (int i = 0; i < 4; ++i) {
    nextButtons[i] = &make("Next" + std::to_string(i + 1), &canvas, {6, -3.5f, 0});
    nextButtons[i]->addComponent<Button>().size = {2, 2};
    nextButtons[i]->setActive(false);
  }
  const char* choices[3] = {"Brush", "Tyre", "Sticker"};
  for (int i = 0; i < 3; ++i) {
    // The centres are at y 3, 0.8 and -1.4. The 2.2 step exceeds the 1.9 height, so the buttons do
    // not overlap and a tap hits just one.
    choiceButtons[i] = &make(choices[i], &canvas, {6, 3.0f - 2.2f * i, 0});
    auto& bt = choiceButtons[i]->addComponent<Button>();
    bt.size = {1.9f, 1.9f};
    bt.interactable = false;
  }
  for (int i = 0; i < 6; ++i) {
    effects[i] = &make(kEffectNames[i]);
    auto& e = effects[i]->addComponent<ParticleEmitter>();
    e.bursts = {{0, 1}};
    e.lifetime = 0.1f;
  }

  auto& d = make("Controller").addComponent<game::mainScriptDecoration>();
  d.Trains = ObjectRef(trains);
  d.TyresOfTrain = ObjectRef(tyres);
  d.DecalTrain = ObjectRef(decals);
  d.Base = ObjectRef(base);
  d.nextButton = ObjectRef(nextButtons[0]);
  d.nextButton2 = ObjectRef(nextButtons[1]);
  d.nextButton3 = ObjectRef(nextButtons[2]);
  d.nextButton4 = ObjectRef(nextButtons[3]);
  d.particle = ObjectRef(effects[0]);
  d.particle1 = ObjectRef(effects[1]);
  d.particle2 = ObjectRef(effects[2]);
  d.particle3 = ObjectRef(effects[3]);
  d.particle4 = ObjectRef(effects[4]);
  d.particle5 = ObjectRef(effects[5]);
  for (GameObject* b : choiceButtons) d.decorButtons.push_back(ObjectRef(b));
  deco_ = &d;
  // The buttons call the controller as the scene file wires them.
  choiceButtons[0]->get<Button>()->addListener([&d] { d.TrainColor(); });
  choiceButtons[1]->get<Button>()->addListener([&d] { d.TrainTyres(); });
  choiceButtons[2]->get<Button>()->addListener([&d] { d.TrainDecals(); });
  nextButtons[0]->get<Button>()->addListener([&d] { d.nextScene(); });
  nextButtons[1]->get<Button>()->addListener([&d] { d.nextScene2(); });
  nextButtons[2]->get<Button>()->addListener([&d] { d.nextScene3(); });
  nextButtons[3]->get<Button>()->addListener([&d] { d.nextScene4(); });
  // The controller starts in this frame, so its references and the chosen train must be set before
  // it.
  host.frame();
}

// Uses each option's own flag, so a hidden parent does not change the answer.
std::string DecorationFixture::shown(const GameObject& group) {
  std::string out;
  for (std::size_t i = 0; i < group.childCount(); ++i)
    if (group.child(i)->activeSelf()) out += (out.empty() ? "" : "+") + std::to_string(i);
  return out.empty() ? "-" : out;
}

std::string DecorationFixture::played() {
  std::string out;
  for (int i = 0; i < 6; ++i) {
    auto* e = effects[i]->get<ParticleEmitter>();
    if (!e->isPlaying()) continue;
    out += (out.empty() ? "" : "+") + std::string(kEffectNames[i]);
    e->stop();
  }
  return out;
}

// Reads whether the players are enabled, not how far the wheels have turned. Every child needs an
// AnimationPlayer, since the result of get is used unchecked; an option without children counts as
// "off".
std::string DecorationFixture::spin(const GameObject& option) {
  int on = 0;
  for (std::size_t i = 0; i < option.childCount(); ++i) on += option.child(i)->get<AnimationPlayer>()->enabled() ? 1 : 0;
  return on == 0 ? "off" : on == static_cast<int>(option.childCount()) ? "on" : "mixed";
}

}  // namespace ll::test
