#include "game/flow/selection/selection_script.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/flow/loading/loading_scene.h"
#include "game/flow/menu/main_scriot_main_menu.h"
#include "game/flow/shell/show_ads_script.h"
#include "game/state/game_manager.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/loop/world.h"
#include "platform/render/animation_player.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/services/services.h"
#include "platform/tween/tween.h"

namespace ll::game {

namespace {
constexpr float kStartGlideSeconds = 1.0f;  // to a newly unlocked train
constexpr float kReturnGlideSeconds = 0.3f; // back to where the child left off
constexpr float kArrowGlideSeconds = 1.0f;
constexpr int kMenuScene = 0;
constexpr const char* kNewTrainSound = "fanfare";  // as a newly unlocked train glides in

bool inRange(int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; }
}  // namespace

void SelectionScript::start() {
  setMainCameraAspect(kViewAspect);
  if (ShowAdsScript* pacing = ShowAdsScript::onMainCamera()) pacing->showAdsOnScene();
  index = 0;
  stop = false;
  startTranslate = false;
  gliding_ = false;
  touchOnStrip_ = false;
  world::input().multiTouchEnabled = false;

  const int n = numberOfLevels;
  if (distance.size() < selectionImages.size()) distance.resize(selectionImages.size(), 0.0f);

  SettingsStore* store = services().settings;
  // A value below 0 can only come from a damaged or hand-edited file: it counts as none.
  levelPassed = std::max(0, store ? store->getInt(keys::kLevelPassed) : 0);
  previousLevel = store ? store->getInt(keys::kPreviousLevel) : 0;
  const int lp = levelPassed, pl = previousLevel;
  log::line(std::to_string(lp));
  log::line(std::to_string(pl));

  auto storePrevious = [store](int v) {
    if (store) store->setInt(keys::kPreviousLevel, v);
  };
  auto endStartGlide = [this](int at) {
    index = at;
    activeButton();
    stop = false;
  };

  if (lp == 0) {
    unlock(0);
  } else if (lp < n && pl < lp) {
    // A new train was finished since the last visit: glide over to the one it unlocked.
    for (int i = 0; i <= lp; ++i) unlock(i);
    storePrevious(lp);
    stop = true;
    startTranslate = true;
    log::line("here");
  } else if (lp < n && pl > lp) {
    // An earlier train finished again: what was open stays open.
    for (int i = 0; i <= std::min(pl, n - 1); ++i) unlock(i);
    stop = true;
    glide(lp - 1, kReturnGlideSeconds, [endStartGlide, lp] { endStartGlide(lp - 1); });
  } else if (lp < n) {  // pl == lp
    for (int i = 0; i <= lp; ++i) unlock(i);
    storePrevious(lp);
    stop = true;
    glide(lp - 1, kReturnGlideSeconds, [endStartGlide, lp] { endStartGlide(lp - 1); });
  } else if (lp == n) {
    for (int i = 0; i < n; ++i) unlock(i);
    storePrevious(n);
    stop = true;
    glide(n - 1, kReturnGlideSeconds, [endStartGlide, n] { endStartGlide(n - 1); });
  } else {
    // Above the number of trains: no glide, but the first train can always be played.
    unlock(0);
  }
  showLocks();

  mainScriotMainMenu::banner = true;
  if (services().ads) services().ads->showBanner();
}

void SelectionScript::update() {
  const GameObject* r = rim.get();
  const float rimX = r ? r->position().x : 0.0f;
  for (std::size_t i = 0; i < selectionImages.size(); ++i) {
    const GameObject* img = selectionImages[i].get();
    if (!img) continue;
    const float d = std::fabs(rimX - img->position().x);
    if (i < distance.size()) distance[i] = d;
    // Strictly inside: an image exactly at the rim's x counts as outside.
    const bool inRim = d > 0.0f && d < 1.0f;
    imageState(static_cast<int>(i), inRim && i < levelUnlocked.size() && levelUnlocked[i]);
  }
  // A finger sliding along the strip is swiping: the train under it is not chosen (nor does it
  // whistle) when the finger comes up.
  if (touchOnStrip_ && world::input().pointerHeld()) {
    const Vec3 p = world::screenToWorld(world::input().pointerPosition());
    if (std::fabs(p.x - touchStart_.x) >= kSwipeUnits)
      for (std::size_t i = 0; i < selectionImages.size(); ++i) imageState(static_cast<int>(i), false);
  }
  gesture();
  if (!stop) {
    if (world::input().keyHeld(Key::Back)) LoadingScene::LoadScene(kMenuScene);
  } else if (startTranslate) {
    startTranslate = false;
    const int lp = levelPassed;
    playSound(kNewTrainSound);
    glide(lp, kStartGlideSeconds, [this, lp] {
      index = lp;
      activeButton();
      stop = false;
    });
  }
}

bool SelectionScript::swipeEnding() const {
  const Input& in = world::input();
  if (!touchOnStrip_ || !in.pointerReleased()) return false;
  const Vec3 p = world::screenToWorld(in.pointerPosition());
  const float dx = p.x - touchStart_.x, dy = p.y - touchStart_.y;
  return std::fabs(dx) >= kSwipeUnits && std::fabs(dx) > 1.5f * std::fabs(dy);
}

void SelectionScript::gesture() {
  const Input& in = world::input();
  if (in.pointerPressed()) {
    touchStart_ = world::screenToWorld(in.pointerPosition());
    touchOnStrip_ = touchStart_.y >= kStripBottom && touchStart_.y <= kStripTop;
    return;
  }
  if (!in.pointerReleased() || !touchOnStrip_) return;
  touchOnStrip_ = false;
  const Vec3 p = world::screenToWorld(in.pointerPosition());
  const float dx = p.x - touchStart_.x, dy = p.y - touchStart_.y;
  if (std::fabs(dx) >= kSwipeUnits && std::fabs(dx) > 1.5f * std::fabs(dy)) {
    // The finger pulls the strip: a swipe to the left brings the next train in.
    step(dx < 0 ? 1 : 0);
    return;
  }
  if (std::hypot(dx, dy) >= kTapUnits) return;
  // A tap on the open train beside the rim glides it in; the next tap chooses it.
  for (int side : {index - 1, index + 1}) {
    if (!inRange(side, selectionImages.size()) || !inRange(side, levelUnlocked.size()) ||
        !levelUnlocked[static_cast<std::size_t>(side)])
      continue;
    const GameObject* img = selectionImages[static_cast<std::size_t>(side)].get();
    const Button* b = img ? img->get<Button>() : nullptr;
    if (!b) continue;
    const Vec3 c = img->position(), sc = img->localScale();
    if (std::fabs(p.x - c.x) <= b->size.x * 0.5f * sc.x && std::fabs(p.y - c.y) <= b->size.y * 0.5f * sc.y) {
      step(side > index ? 1 : 0);
      return;
    }
  }
}

void SelectionScript::step(int direction) {
  const int before = index;
  directionalButtonPressed(direction);
  if (index == before) return;
  playSound("whoosh");
}

void SelectionScript::directionalButtonPressed(int i) {
  const int n = numberOfLevels;
  // The strip is busy with the glide the scene start ordered: its end sets the index.
  if (stop) return;
  // Or with a step's glide (a swipe can come while the arrows rest).
  if (gliding_) return;
  if (i == 0) {
    // A step past either end would glide to a position that does not exist.
    if (index - 1 < 0) return;
    setArrow(leftButton, false);
    --index;
    log::line(std::to_string(index));
    gliding_ = true;
    glide(index, kArrowGlideSeconds, [this] {
      gliding_ = false;
      setArrow(rightButton, true);
      setArrow(leftButton, index != 0);
    });
  } else if (i == 1) {
    if (index + 1 > n - 1) return;
    setArrow(rightButton, false);
    ++index;
    log::line(std::to_string(index));
    gliding_ = true;
    glide(index, kArrowGlideSeconds, [this, n] {
      gliding_ = false;
      setArrow(leftButton, true);
      setArrow(rightButton, index != n - 1);
    });
  }
}

void SelectionScript::activeButton() {
  const int n = numberOfLevels;
  if (index == 0) {
    setArrow(leftButton, false);
    setArrow(rightButton, true);
  } else if (index == n - 1 && n >= 2) {
    setArrow(leftButton, true);
    setArrow(rightButton, false);
  } else if (index >= 1 && index <= n - 2) {
    setArrow(leftButton, true);
    setArrow(rightButton, true);
  }
}

void SelectionScript::ScaleObject() {
  const GameObject* r = rim.get();
  const float rimX = r ? r->position().x : 0.0f;
  for (const ObjectRef& ref : selectionImages) {
    GameObject* img = ref.get();
    if (!img) continue;
    const float x = img->position().x;
    // Measured from world x = 0, where the rim stands.
    const float sR = lerpClamped(minX, maxX, x / maxXToScroll);
    const float sL = lerpClamped(minX, maxX, -x / maxXToScroll);
    if (x < rimX) img->setLocalScale({sL, sL, 0});
    else if (x > rimX) img->setLocalScale({sR, sR, 0});
  }
}

void SelectionScript::lockedTap(int i) {
  if (!inRange(i, locks.size())) return;
  if (GameObject* lock = locks[static_cast<std::size_t>(i)].get())
    if (AnimationPlayer* shake = lock->get<AnimationPlayer>()) shake->play("Shake");
}

void SelectionScript::unlock(int i) {
  if (inRange(i, levelUnlocked.size())) levelUnlocked[static_cast<std::size_t>(i)] = true;
}

void SelectionScript::showLocks() {
  for (std::size_t i = 0; i < selectionImages.size(); ++i) {
    const bool open = i < levelUnlocked.size() && levelUnlocked[i];
    if (i < locks.size()) setActive(locks[i], !open);
    if (GameObject* img = selectionImages[i].get()) {
      // The train's picture: the image's own, else that of its child "Picture" (which keeps the
      // picture clear of the look a button that cannot be pressed is drawn with).
      Image* pic = img->get<Image>();
      if (!pic)
        if (GameObject* child = img->find("Picture")) pic = child->get<Image>();
      if (pic) pic->color = open ? Color{} : lockedColor;
    }
  }
}

void SelectionScript::glide(int position, float seconds, std::function<void()> landed) {
  GameObject* strip = scroll.get();
  if (!strip || !inRange(position, scrollPositions.size())) return;
  world::tweens().moveToWorld(*strip, scrollPositions[static_cast<std::size_t>(position)], seconds,
                                Ease::EaseOutQuad, [self = Ref<SelectionScript>(this), landed] {
                                  if (self.get() && landed) landed();
                                });
}

void SelectionScript::setArrow(const ObjectRef& arrow, bool on) {
  GameObject* a = arrow.get();
  if (!a) return;
  if (AnimationPlayer* p = a->get<AnimationPlayer>()) p->setEnabled(on);
  if (Button* b = a->get<Button>()) b->interactable = on;
}

void SelectionScript::imageState(int i, bool tappable) {
  GameObject* img = selectionImages[static_cast<std::size_t>(i)].get();
  if (Button* b = img->get<Button>()) b->interactable = tappable;
  if (AnimationPlayer* p = img->get<AnimationPlayer>()) p->setEnabled(tappable);
}

namespace {
const bool registered = [] {
  using S = SelectionScript;
  registerScript<S>()
      .field("selectionImages", &S::selectionImages)
      .field("levelUnlocked", &S::levelUnlocked)
      .field("scrollPositions", &S::scrollPositions)
      .field("scroll", &S::scroll)
      .field("rim", &S::rim)
      .field("leftButton", &S::leftButton)
      .field("rightButton", &S::rightButton)
      .field("numberOfLevels", &S::numberOfLevels)
      .field("maxXToScroll", &S::maxXToScroll)
      .field("minX", &S::minX)
      .field("maxX", &S::maxX)
      .field("distance", &S::distance)
      .field("locks", &S::locks)
      .field("lockedColor", &S::lockedColor)
      .intAction("directionalButtonPressed", &S::directionalButtonPressed)
      .intAction("lockedTap", &S::lockedTap)
      .action("ScaleObject", &S::ScaleObject)
      .action("activeButton", &S::activeButton);
  return true;
}();
}  // namespace

}  // namespace ll::game
