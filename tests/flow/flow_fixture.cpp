/*
 * Builds small scenes in code and hands them to the test host by name, so the loading flow runs
 * without scene files. Each request is counted per name before its scene is built; LoadingScene
 * gets its bar, texts and loader wired by hand, and any other name gets a plain scene with a
 * fading button. The lookups search the current world on every call and give null where the object
 * is absent, so their results belong to the scene then open.
 */
#include "flow_fixture.h"

namespace ll::test {

namespace {

GameObject& addCamera(Scene& s, bool pacing) {
  GameObject& cam = s.createRoot("Main Camera");
  cam.setTag("MainCamera");
  cam.setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
  if (pacing) cam.addComponent<game::ShowAdsScript>();
  return cam;
}

void addOverlay(Scene& s) { s.createRoot("Fader").addComponent<game::ScreenFader>(); }

std::unique_ptr<Scene> buildLoading() {
  auto s = std::make_unique<Scene>("LoadingScene");
  addCamera(*s, false);
  addOverlay(*s);
  GameObject& canvas = s->createRoot("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& bar = canvas.createChild("Bar");
  bar.addComponent<Image>().size = {10, 1};
  GameObject& pct = canvas.createChild("Percent");
  pct.addComponent<Text>();
  GameObject& num = canvas.createChild("numText");
  GameObject& ads = canvas.createChild("adsText");
  auto& ls = s->createRoot("Loader").addComponent<game::LoadingScene>();
  ls.LoadingBar = Ref<Image>(bar.get<Image>());
  ls.percentageText = Ref<Text>(pct.get<Text>());
  ls.numText = ObjectRef(&num);
  ls.adsText = ObjectRef(&ads);
  return s;
}

}  // namespace

FlowFixture::FlowFixture() {
  host.useScenes([this](std::string_view name) {
    SceneBuild b;
    ++builds[std::string(name)];
    if (name == "LoadingScene") {
      b.scene = buildLoading();
      return b;
    }
    auto s = std::make_unique<Scene>(std::string(name));
    addCamera(*s, true);
    addOverlay(*s);
    GameObject& canvas = s->createRoot("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& button = canvas.createChild("FadeButton");
    button.addComponent<Button>().size = {2, 2};
    // buttonTarget is read while the scene is built, so a test must change it before that scene
    // loads.
    button.addComponent<game::GoToNextSceneWithLoadingScript>().sceneNumber = buttonTarget;
    b.scene = std::move(s);
    return b;
  });
}

game::LoadingScene* FlowFixture::loading() const {
  GameObject* o = world::find("Loader");
  return o ? o->get<game::LoadingScene>() : nullptr;
}

Image* FlowFixture::bar() const {
  GameObject* o = world::find("Canvas/Bar");
  return o ? o->get<Image>() : nullptr;
}

Text* FlowFixture::percent() const {
  GameObject* o = world::find("Canvas/Percent");
  return o ? o->get<Text>() : nullptr;
}

bool FlowFixture::runUntilScene(const std::string& name, int limit) {
  // The check precedes the frame, so a scene already open costs no frame.
  for (int i = 0; i < limit; ++i) {
    if (world::sceneName() == name && !world::loadPending()) return true;
    host.frame();
  }
  return world::sceneName() == name;
}

int FlowFixture::built(const std::string& name) const {
  // Looking up with find keeps a query from adding a zero entry to builds.
  auto it = builds.find(name);
  return it == builds.end() ? 0 : it->second;
}

}  // namespace ll::test
