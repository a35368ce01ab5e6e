/*
 * Runs the game one frame at a time over two scenes, the current one and one whose objects outlive
 * scene changes. When an object goes live its scripts enter one flat list, and flags kept for each
 * script decide which callbacks it gets. The frame's passes walk a copy of that list, so scripts
 * may create others while they run. Destroy requests are queued as handles and carried out at the
 * end of the frame, after drawing. The order of steps in frame() is what the start, input and
 * routine rules rest on.
 */
#include "platform/loop/engine.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/base/warm_list.h"
#include "platform/log/log.h"
#include "platform/scene/camera.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/scene_query.h"

namespace ll {

namespace {
detail::ScriptLife& life(Behaviour& b) { return detail::HostAccess::life(b); }
}  // namespace

Engine& engine() {
  static Engine e;
  return e;
}

Engine::Engine() : scene_(std::make_unique<Scene>("Empty")), kept_(std::make_unique<Scene>("KeptAcrossScenes")) {
  detail::HostAccess::makeLive(*scene_);
  detail::HostAccess::makeLive(*kept_);
  behaviours_.reserve(1024);
  scratch_.reserve(1024);
  detail::setSceneHost(this);
}

Engine::~Engine() {
  // Scripts must not call back into a half-destroyed engine.
  routines_.clear();
  tweens_.clear();
  // The scenes are dropped here in the body, while behaviours_ and the other members still exist.
  // The host pointer goes last, so anything the teardown reports still finds an engine.
  scene_.reset();
  kept_.reset();
  detail::setSceneHost(nullptr);
}

// --- Lifecycle ----------------------------------------------------------------------------

void Engine::objectWentLive(GameObject& obj) {
  obj.visit([this](GameObject& o) {
    const auto& components = o.components();
    // The size is read again on each turn because awake() or onEnable() may add components to this
    // very object.
    for (std::size_t i = 0; i < components.size(); ++i) componentAdded(*components[i]);
  });
}

void Engine::componentAdded(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // A script is listed once however often it is reported. Its slot is its index in behaviours_,
    // which lets forgetBehaviour() find it without a search.
    if (!life(*b).registered) {
      life(*b).registered = true;
      life(*b).slot = behaviours_.size();
      behaviours_.push_back(b);
    }
    behaviourStateChanged(*b);
  } else if (c.isActiveAndEnabled()) {
    detail::HostAccess::activeChanged(c, true);
  }
}

// Compares the state a script should have with the one it was last told, and calls it only on a
// difference, so repeated reports do no harm. Scripts outside a live scene are left alone.
void Engine::behaviourStateChanged(Behaviour& b) {
  GameObject* o = b.ownerPtr();
  if (!o || !o->scene() || !o->scene()->live()) return;
  const bool objActive = o->activeInHierarchy();
  // awake() depends on the object alone: a disabled script on an active object still gets it,
  // once.
  if (objActive && !life(b).awoken) {
    life(b).awoken = true;
    b.awake();
  }
  // Worked out after awake(), which may have disabled or destroyed the script.
  const bool should = b.enabled() && objActive && !b.destroyed();
  // Disabling just the script leaves its routines running; only an inactive object stops them
  // here.
  if (!objActive) routines_.stopOwnedBy(b.handle());
  if (should == life(b).enabledState) return;
  // Stored before the callback, so a nested report from inside onEnable() or onDisable() does not
  // call it twice.
  life(b).enabledState = should;
  // runStarts() wants an enabledFrame below the current frame. A script enabled in frame 10
  // therefore starts in frame 11, while one arriving with a new scene in frame 10 is stamped 9 and
  // starts in 10.
  if (should) {
    // Scripts of a scene that is being put in place start in this very frame.
    life(b).enabledFrame = replacing_ ? time_.frame() - 1 : time_.frame();
    b.onEnable();
  } else {
    b.onDisable();
  }
}

// The last call a script gets before it goes. The flag is cleared first, so retiring twice gives
// one onDisable(). The script stays listed until forgetBehaviour().
void Engine::retire(Behaviour& b) {
  routines_.stopOwnedBy(b.handle());
  if (life(b).enabledState) {
    life(b).enabledState = false;
    b.onDisable();
  }
}

void Engine::forgetBehaviour(Behaviour& b) {
  if (!life(b).registered) return;
  // The entry is nulled, not erased, so the slots of the other scripts stay right until
  // flushDestroys() closes the gaps.
  if (life(b).slot < behaviours_.size() && behaviours_[life(b).slot] == &b) behaviours_[life(b).slot] = nullptr;
  life(b).registered = false;
  behavioursDirty_ = true;
}

void Engine::activeChanged(GameObject& obj, bool nowActive) {
  // Every object below obj whose own chain is active flips with it.
  const auto& components = obj.components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    Component& c = *components[i];
    if (c.destroyed()) continue;
    detail::HostAccess::activeChanged(c, nowActive && c.enabled());
  }
  const auto& children = obj.children();
  // A child that is switched off itself was inactive before and stays so, hence its whole branch
  // is skipped.
  for (std::size_t i = 0; i < children.size(); ++i)
    if (children[i]->activeSelf()) activeChanged(*children[i], nowActive);
}

// --- Scenes -------------------------------------------------------------------------------

void Engine::replaceScene(std::unique_ptr<Scene> next) {
  assert(next);
  // The old scene's scripts are told they are going, then the scene is dropped whole.
  std::unique_ptr<Scene> old = std::move(scene_);
  // onDisable() runs while the old tree is still whole, so scripts can reach their neighbours.
  // scene_ is empty from the move above until the next scene is put in.
  for (auto& root : old->roots())
    root->visit([this](GameObject& o) {
      for (auto& c : o.components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) retire(*b);
    });
  ++sceneSerial_;
  old.reset();

  scene_ = std::move(next);
  // Must come before the objects are announced: behaviourStateChanged() ignores scripts whose
  // scene is not live.
  detail::HostAccess::makeLive(*scene_);
  replacing_ = true;
  const auto& roots = scene_->roots();
  // Goes by index because awake() may add roots to this scene; those are reached by the same loop.
  for (std::size_t i = 0; i < roots.size(); ++i) objectWentLive(*roots[i]);
  replacing_ = false;
}

void Engine::replacePendingScene() {
  if (!hasPending_) return;
  // The request is cleared before the provider is called, so a failed load is reported once and
  // not tried again every frame. On failure the current scene simply stays.
  hasPending_ = false;
  const std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  if (!provider_) {
    log::error("cannot load scene \"" + name + "\": no scene provider is set");
    return;
  }
  SceneBuild built = provider_(name);
  if (!built.scene) {
    log::error("scene \"" + name + "\" not loaded: " + built.error);
    return;
  }
  replaceScene(std::move(built.scene));
}

GameObject& Engine::createObject(std::string name) { return scene_->addRoot(std::make_unique<GameObject>(std::move(name))); }

namespace {
// Builds the copy outside any scene, children included, and leaves out components already marked
// destroyed.
std::unique_ptr<GameObject> copyTree(const GameObject& src) {
  auto out = std::make_unique<GameObject>(src.name());
  out->setTag(src.tag());
  out->setActive(src.activeSelf());
  out->setLocalPosition(src.localPosition());
  out->setLocalRotation(src.localRotation());
  out->setLocalScale(src.localScale());
  for (auto& c : src.components())
    if (!c->destroyed()) out->attach(c->clone());
  for (auto& ch : src.children()) out->addChild(copyTree(*ch));
  return out;
}
}  // namespace

GameObject& Engine::instantiate(const GameObject& original, Vec3 position, Vec3 rotation) {
  std::unique_ptr<GameObject> copy = copyTree(original);
  // References held inside the copied subtree name the copies, as prefab users expect.
  remapCopiedReferences(original, *copy);
  copy->setLocalPosition(position);
  copy->setLocalRotation(rotation);
  // The copy becomes a root, so it takes the world scale to keep its size: a local scale of 0.5
  // under a parent scaled by 2 becomes 1.
  copy->setLocalScale(original.world().scale);
  return scene_->addRoot(std::move(copy));
}

// Only marks and queues; the object stays usable until flushDestroys(). The mark also makes a
// second request do nothing.
void Engine::destroy(GameObject& obj) {
  if (obj.pendingDestroy()) return;
  detail::HostAccess::markPendingDestroy(obj);
  destroyObjects_.push_back(obj.handle());
}

void Engine::destroy(Component& c) {
  destroyComponents_.push_back(c.handle());
}

void Engine::keepAcrossScenes(GameObject& obj) {
  // Climbs to the top first, so the whole tree moves and not just the object named.
  GameObject* root = &obj;
  while (root->parent()) root = root->parent();
  detail::HostAccess::moveToKept(*root, *kept_);
}

void Engine::flushDestroys() {
  // Components first (a destroyed object takes its components along anyway).
  if (!destroyComponents_.empty()) {
    std::vector<Handle> list;
    // Takes the queue away before any callback runs. A component destroyed from onDisable() lands
    // in the emptied queue and waits for the next flush; an object destroyed there is still
    // handled below.
    list.swap(destroyComponents_);
    for (Handle h : list) {
      auto* c = static_cast<Component*>(handleTable().get(h));
      if (!c || !c->ownerPtr()) continue;  // already gone with its object
      // Read before the mark, which may change the answer.
      const bool wasOn = c->isActiveAndEnabled();
      detail::HostAccess::markDestroyed(*c);
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        retire(*b);
        forgetBehaviour(*b);
      } else if (wasOn) {
        detail::HostAccess::activeChanged(*c, false);
      }
      detail::HostAccess::eraseComponent(*c);
    }
  }
  if (!destroyObjects_.empty()) {
    std::vector<Handle> handles;
    handles.swap(destroyObjects_);
    // Each entry is looked up by handle: a parent destroyed earlier took it along.
    for (Handle h : handles) {
      auto* o = static_cast<GameObject*>(handleTable().get(h));
      if (!o) continue;
      // The whole subtree is told before any of it is freed.
      o->visit([this](GameObject& g) {
        for (auto& c : g.components())
          if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            retire(*b);
          } else if (c->isActiveAndEnabled()) {
            detail::HostAccess::activeChanged(*c, false);
          }
      });
      detail::HostAccess::eraseObject(*o);
    }
  }
  if (behavioursDirty_) {
    behavioursDirty_ = false;
    // Closes the gaps in place and keeps the order, updating each slot: in [A, null, C] script C
    // moves from slot 2 to slot 1. This is done here because no pass over the scripts is running.
    std::size_t w = 0;
    for (Behaviour* b : behaviours_)
      if (b) {
        life(*b).slot = w;
        behaviours_[w++] = b;
      }
    behaviours_.resize(w);
  }
}

// --- Finding ------------------------------------------------------------------------------

// The queries themselves are the scene layer's (platform/scene/scene_query.h); the engine
// asks them over its scenes, kept ones first.

void Engine::visitAll(const std::function<void(GameObject&)>& fn) const { query::visitAll(inPlay(), fn); }

GameObject* Engine::findWithTag(std::string_view tag) const { return query::findWithTag(inPlay(), tag); }

std::vector<GameObject*> Engine::findAll(std::string_view path) const { return query::findAll(inPlay(), path); }

GameObject* Engine::find(std::string_view path) const { return query::find(inPlay(), path); }

Camera* Engine::mainCamera() const { return query::mainCamera(inPlay()); }

const Camera& Engine::viewCamera() const {
  const Camera* c = mainCamera();
  return c ? *c : standardCamera();
}

void Engine::setScreenSize(float w, float h) {
  // A side that is NaN or infinite falls back to the default, since clamp would let NaN through. A
  // side of 0 becomes 1, so later divisions by it stay valid.
  auto side = [](float v, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, 1.0f, kMaxScreenSide);
  };
  screenW_ = side(w, 1500);
  screenH_ = side(h, 1000);
  updateAnchorFrame();
}

void Engine::setScreenInsets(const ScreenInsets& insets) {
  // Each inset is held to a quarter of its side, so two facing ones leave at least half the
  // screen: at a height of 1000 the top gets at most 250. The limits use the current size, so set
  // that first.
  auto inset = [](float v, float side) { return std::isfinite(v) ? std::clamp(v, 0.0f, side * 0.25f) : 0.0f; };
  insets_ = {inset(insets.left, screenW_), inset(insets.top, screenH_), inset(insets.right, screenW_),
             inset(insets.bottom, screenH_)};
  updateAnchorFrame();
}

void Engine::updateAnchorFrame() const { setAnchorFrame(viewCamera().anchorFrameFor(screenW_, screenH_, insets_)); }

Vec3 Engine::screenToWorld(Vec2 screen) const { return viewCamera().screenToWorld(screen, screenW_, screenH_); }

Vec2 Engine::worldToScreen(Vec3 world) const { return viewCamera().worldToScreen(world, screenW_, screenH_); }

Vec2 Engine::screenPointOf(const GameObject& obj) const {
  return aimPoint_ ? aimPoint_(obj) : worldToScreen(obj.position());
}

// --- Frame --------------------------------------------------------------------------------

int Engine::addStage(FrameStage stage, StageFn fn) {
  stages_.push_back({nextStageId_, stage, std::move(fn)});
  return nextStageId_++;
}

void Engine::removeStage(int id) {
  stages_.erase(std::remove_if(stages_.begin(), stages_.end(), [&](const Stage& s) { return s.id == id; }),
                stages_.end());
}

// Stages of the same kind run in the order they were added.
void Engine::runStages(FrameStage s, float dt) {
  for (std::size_t i = 0; i < stages_.size(); ++i)
    if (stages_[i].stage == s) stages_[i].fn(dt);
}

void Engine::frame(double realDt) {
  // Each script is visited several times a frame (starts, fixed steps, updates, drawing), the
  // first time after the last frame's drawing has left none of them in the caches: asked for
  // all at once here, the first visit does not wait on each in turn.
  for (const Behaviour* b : behaviours_) detail::warmNow(b, sizeof(Behaviour));
  time_.beginFrame(realDt);
  // Set before any script runs, so waits begun in this frame count from its own time. A wait of 0
  // seconds begun in update() is due in step 7 of the same frame, while nextFrame() is not.
  setRoutineClocks({time_.gameTime(), time_.realTime(), time_.frame()});

  // The scene changes first because it may bring another camera, which the anchor frame below is
  // computed from.
  replacePendingScene();            // 1
  updateAnchorFrame();
  input_.beginFrame();              // 2
  routeKeys();
  runStarts();                      // 3: before the pointer, so a first-frame press meets a started script
  runStages(FrameStage::Pointer, time_.deltaTime());  // 4
  runFixedSteps();                  // 5
  runScripts();                     // 6
  routines_.resumeDue(routineClocks(), [](Handle owner) {  // 7
    auto* b = static_cast<Behaviour*>(static_cast<Component*>(handleTable().get(owner)));
    return b && b->ownerPtr() && b->ownerPtr()->activeInHierarchy();
  });
  // Tweens move after scripts and routines, so the Animate stage and drawing see their new values.
  tweens_.advance(time_.deltaSeconds());
  runStages(FrameStage::Animate, time_.deltaTime());
  runImmediate();                   // 8
  runStages(FrameStage::Draw, time_.deltaTime());
  flushDestroys();                  // 9
}

void Engine::routeKeys() {
  if (!keyBlocker_) return;
  // A copy: the blocker may take itself away (the card closing on the back key).
  const std::function<bool(const Input&)> blocker = keyBlocker_;
  // The blocker sees the real keys. They are taken before any start or update runs, so no script
  // sees them in this frame.
  if (blocker(input_)) input_.takeKeys();
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime();
  const float step = static_cast<float>(Time::kFixedStep);
  // Runs as many whole steps as the saved time holds and carries the rest over: time worth 2.5
  // steps runs two and keeps half. The tiny margin lets a sum that rounding left just short count
  // as a full step.
  while (fixedAccumulator_ + 1e-9 >= Time::kFixedStep) {
    fixedAccumulator_ -= Time::kFixedStep;
    // Copied again for each step, since the stages of the step before may have added or removed
    // scripts.
    scratch_.assign(behaviours_.begin(), behaviours_.end());
    for (Behaviour* b : scratch_)
      if (b && life(*b).enabledState && life(*b).started) b->fixedUpdate();
    runStages(FrameStage::FixedStep, step);  // physics step and its trigger contacts
    runStages(FrameStage::FixedStepEnd, step);
  }
}

void Engine::runStarts() {
  const std::uint64_t f = time_.frame();
  // A snapshot: scripts created now wait for the next frame; removed ones are only nulled.
  scratch_.assign(behaviours_.begin(), behaviours_.end());
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    Behaviour* b = scratch_[i];
    if (b && life(*b).registered && life(*b).enabledState && !life(*b).started && life(*b).enabledFrame < f) {
      // Set before the call and not cleared on disabling, so a script that is switched off and on
      // again does not start twice.
      life(*b).started = true;
      b->start();
    }
  }
}

void Engine::runScripts() {
  // Every script due to start did so before the pointer; ones enabled since wait a frame.
  scratch_.assign(behaviours_.begin(), behaviours_.end());
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    Behaviour* b = scratch_[i];
    // The flags are tested just before each call, so a script disabled by an earlier one in this
    // pass is skipped.
    if (b && life(*b).registered && life(*b).enabledState && life(*b).started) b->update();
  }
}

// Needs a script to be enabled but not started, so one enabled during this frame can already draw.
void Engine::runImmediate() {
  immediate_.begin(screenW_, screenH_);
  scratch_.assign(behaviours_.begin(), behaviours_.end());
  for (Behaviour* b : scratch_)
    if (b && life(*b).registered && life(*b).enabledState && b->wantsImmediateDraw()) b->onImmediateDraw(immediate_);
}

// Unlike replaceScene(), this does not retire the scripts. Stages, the scene provider, the aim
// function and the screen size are kept, so the modules need no second set-up.
void Engine::reset() {
  routines_.clear();
  tweens_.clear();
  hasPending_ = false;
  pendingScene_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  ++sceneSerial_;
  scene_ = std::make_unique<Scene>("Empty");
  detail::HostAccess::makeLive(*scene_);
  kept_ = std::make_unique<Scene>("KeptAcrossScenes");
  detail::HostAccess::makeLive(*kept_);
  // Emptied after both old scenes are gone, so a script leaving with its scene can still find its
  // slot.
  behaviours_.clear();
  behavioursDirty_ = false;
  time_.reset();
  input_.reset();
  fixedAccumulator_ = 0;
  pointerBlocker_ = nullptr;
  keyBlocker_ = nullptr;
  setRoutineClocks({});
}

}  // namespace ll
