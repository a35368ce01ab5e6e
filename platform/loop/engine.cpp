#include "platform/loop/engine.h"

#include <algorithm>
#include <cassert>

#include "platform/log/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/scene/component_readers.h"

namespace ll {

Engine& engine() {
  static Engine e;
  return e;
}

Engine::Engine() : scene_(std::make_unique<Scene>("Empty")), kept_(std::make_unique<Scene>("KeptAcrossScenes")) {
  scene_->live_ = true;
  kept_->live_ = true;
  behaviours_.reserve(1024);
  scratch_.reserve(1024);
}

Engine::~Engine() {
  // Scripts must not call back into a half-destroyed engine.
  routines_.clear();
  tweens_.clear();
  scene_.reset();
  kept_.reset();
}

// --- Lifecycle ----------------------------------------------------------------------------

void Engine::objectWentLive(GameObject& obj) {
  obj.visit([this](GameObject& o) {
    for (std::size_t i = 0; i < o.components_.size(); ++i) componentAdded(*o.components_[i]);
  });
}

void Engine::componentAdded(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (!b->registered_) {
      b->registered_ = true;
      b->slot_ = behaviours_.size();
      behaviours_.push_back(b);
    }
    behaviourStateChanged(*b);
  } else if (c.isActiveAndEnabled()) {
    c.onActiveChanged(true);
  }
}

void Engine::behaviourStateChanged(Behaviour& b) {
  GameObject* o = b.ownerPtr();
  if (!o || !o->scene_ || !o->scene_->live()) return;
  const bool objActive = o->activeInHierarchy();
  if (objActive && !b.awoken_) {
    b.awoken_ = true;
    b.awake();
  }
  const bool should = b.enabled() && objActive && !b.destroyed();
  if (!objActive) routines_.stopOwnedBy(b.handle());
  if (should == b.enabledState_) return;
  b.enabledState_ = should;
  if (should) {
    // Scripts of a scene that is being put in place start in this very frame.
    b.enabledFrame_ = replacing_ ? time_.frame() - 1 : time_.frame();
    b.onEnable();
  } else {
    b.onDisable();
  }
}

void Engine::forgetBehaviour(Behaviour& b) {
  if (!b.registered_) return;
  if (b.slot_ < behaviours_.size() && behaviours_[b.slot_] == &b) behaviours_[b.slot_] = nullptr;
  b.registered_ = false;
  behavioursDirty_ = true;
}

void Engine::activeChanged(GameObject& obj, bool nowActive) {
  // Every object below obj whose own chain is active flips with it.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.destroyed()) continue;
    c.onActiveChanged(nowActive && c.enabled());
  }
  for (std::size_t i = 0; i < obj.children_.size(); ++i)
    if (obj.children_[i]->activeSelf()) activeChanged(*obj.children_[i], nowActive);
}

// --- Scenes -------------------------------------------------------------------------------

void Engine::replaceScene(std::unique_ptr<Scene> next) {
  assert(next);
  // The old scene's scripts are told they are going, then the scene is dropped whole.
  std::unique_ptr<Scene> old = std::move(scene_);
  for (auto& root : old->roots_)
    root->visit([this](GameObject& o) {
      for (auto& c : o.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
          routines_.stopOwnedBy(b->handle());
          if (b->enabledState_) {
            b->enabledState_ = false;
            b->onDisable();
          }
        }
    });
  pressedCollider_ = {};
  pressedButton_ = {};
  old.reset();

  scene_ = std::move(next);
  scene_->live_ = true;
  replacing_ = true;
  for (std::size_t i = 0; i < scene_->roots_.size(); ++i) objectWentLive(*scene_->roots_[i]);
  replacing_ = false;
}

void Engine::replacePendingScene() {
  if (!hasPending_) return;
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
  copy->setLocalScale(original.world().scale);
  return scene_->addRoot(std::move(copy));
}

void Engine::destroy(GameObject& obj) {
  if (obj.pendingDestroy_) return;
  obj.pendingDestroy_ = true;
  destroyObjects_.push_back(obj.handle_);
}

void Engine::destroy(Component& c) {
  destroyComponents_.push_back(c.handle_);
}

void Engine::keepAcrossScenes(GameObject& obj) {
  GameObject* root = &obj;
  while (root->parent()) root = root->parent();
  root->keepAcrossScenes_ = true;
  if (root->scene_ == kept_.get()) return;
  if (!root->scene_) return;
  std::unique_ptr<GameObject> moved = root->scene_->takeRoot(*root);
  if (!moved) return;
  kept_->roots_.push_back(std::move(moved));
  root->setSceneRecursive(kept_.get());
}

void Engine::flushDestroys() {
  // Components first (a destroyed object takes its components along anyway).
  if (!destroyComponents_.empty()) {
    std::vector<Handle> list;
    list.swap(destroyComponents_);
    for (Handle h : list) {
      auto* c = static_cast<Component*>(handleTable().get(h));
      if (!c || !c->owner_) continue;  // already gone with its object
      GameObject& o = *c->owner_;
      const bool wasOn = c->isActiveAndEnabled();
      c->destroyed_ = true;
      if (auto* b = dynamic_cast<Behaviour*>(c)) {
        routines_.stopOwnedBy(b->handle());
        if (b->enabledState_) {
          b->enabledState_ = false;
          b->onDisable();
        }
        forgetBehaviour(*b);
      } else if (wasOn) {
        c->onActiveChanged(false);
      }
      handleTable().remove(c->handle_);
      for (auto it = o.components_.begin(); it != o.components_.end(); ++it)
        if (it->get() == c) {
          o.components_.erase(it);  // frees the component
          break;
        }
    }
  }
  if (!destroyObjects_.empty()) {
    std::vector<Handle> handles;
    handles.swap(destroyObjects_);
    // Each entry is looked up by handle: a parent destroyed earlier took it along.
    for (Handle h : handles) {
      auto* o = static_cast<GameObject*>(handleTable().get(h));
      if (!o) continue;
      o->visit([this](GameObject& g) {
        for (auto& c : g.components_)
          if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            routines_.stopOwnedBy(b->handle());
            if (b->enabledState_) {
              b->enabledState_ = false;
              b->onDisable();
            }
          } else if (c->isActiveAndEnabled()) {
            c->onActiveChanged(false);
          }
      });
      if (GameObject* p = o->parent_) {
        for (auto it = p->children_.begin(); it != p->children_.end(); ++it)
          if (it->get() == o) {
            p->children_.erase(it);  // destroys the subtree
            break;
          }
      } else if (o->scene_) {
        o->scene_->takeRoot(*o).reset();
      }
    }
  }
  if (behavioursDirty_) {
    behavioursDirty_ = false;
    std::size_t w = 0;
    for (Behaviour* b : behaviours_)
      if (b) {
        b->slot_ = w;
        behaviours_[w++] = b;
      }
    behaviours_.resize(w);
  }
}

// --- Finding ------------------------------------------------------------------------------

void Engine::visitAll(const std::function<void(GameObject&)>& fn) const {
  for (const Scene* s : {kept_.get(), scene_.get()})
    for (std::size_t i = 0; i < s->roots_.size(); ++i) s->roots_[i]->visit(fn);
}

GameObject* Engine::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  visitAll([&](GameObject& o) {
    if (!found && o.tag() == tag && o.activeInHierarchy()) found = &o;
  });
  return found;
}

std::vector<GameObject*> Engine::findAll(std::string_view path) const {
  std::vector<GameObject*> out;
  const std::size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  for (const Scene* s : {kept_.get(), scene_.get()})
    for (auto& root : s->roots_) {
      if (root->name() != first) continue;
      if (rest.empty()) {
        out.push_back(root.get());
        continue;
      }
      // Names may repeat among siblings: follow every branch that matches.
      std::vector<GameObject*> frontier{root.get()};
      std::string_view remaining = rest;
      while (!remaining.empty() && !frontier.empty()) {
        const std::size_t sl = remaining.find('/');
        const std::string_view part = remaining.substr(0, sl);
        remaining = sl == std::string_view::npos ? std::string_view{} : remaining.substr(sl + 1);
        std::vector<GameObject*> next;
        for (GameObject* f : frontier) {
          if (part.size() > 1 && part[0] == '#') {
            if (GameObject* c = f->find(part)) next.push_back(c);
          } else {
            for (auto& c : f->children())
              if (c->name() == part) next.push_back(c.get());
          }
        }
        frontier.swap(next);
      }
      out.insert(out.end(), frontier.begin(), frontier.end());
    }
  return out;
}

GameObject* Engine::find(std::string_view path) const {
  auto all = findAll(path);
  return all.empty() ? nullptr : all.front();
}

Camera* Engine::mainCamera() const {
  Camera* tagged = nullptr;
  Camera* any = nullptr;
  visitAll([&](GameObject& o) {
    if (tagged || !o.activeInHierarchy()) return;
    if (Camera* c = o.get<Camera>(); c && c->enabled()) {
      if (o.tag() == "MainCamera") tagged = c;
      else if (!any) any = c;
    }
  });
  return tagged ? tagged : any;
}

namespace {
Camera& defaultCamera() {
  // Used when a scene has no camera: the standard view at the origin.
  static GameObject holder("DefaultCamera");
  static Camera& cam = holder.addComponent<Camera>();
  return cam;
}
}  // namespace

Vec3 Engine::screenToWorld(Vec2 screen) const {
  Camera* c = mainCamera();
  return (c ? *c : defaultCamera()).screenToWorld(screen, screenW_, screenH_);
}

Vec2 Engine::worldToScreen(Vec3 world) const {
  Camera* c = mainCamera();
  return (c ? *c : defaultCamera()).worldToScreen(world, screenW_, screenH_);
}

Vec2 Engine::screenPointOf(const GameObject& obj) const {
  Camera* cam = mainCamera();
  Camera& c = cam ? *cam : defaultCamera();
  for (auto& comp : obj.components()) {
    if (auto* ui = dynamic_cast<const UiElement*>(comp.get())) {
      const Vec2 centre = ui->rect().center();
      return ui->screenFixed() ? c.viewToScreen(centre, screenW_, screenH_)
                               : c.worldToScreen({centre.x, centre.y, 0}, screenW_, screenH_);
    }
  }
  if (auto* col = obj.get<BoxCollider>()) {
    const Vec2 centre = col->worldBounds().center();
    return c.worldToScreen({centre.x, centre.y, 0}, screenW_, screenH_);
  }
  return c.worldToScreen(obj.position(), screenW_, screenH_);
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

void Engine::runStages(FrameStage s, float dt) {
  for (std::size_t i = 0; i < stages_.size(); ++i)
    if (stages_[i].stage == s) stages_[i].fn(dt);
}

void Engine::frame(double realDt) {
  time_.beginFrame(realDt);
  setRoutineClocks({time_.gameTime(), time_.realTime(), time_.frame()});

  replacePendingScene();            // 1
  input_.beginFrame();              // 2
  dispatchPointer();                // 3
  runFixedSteps();                  // 4
  runScripts();                     // 5
  routines_.resumeDue(routineClocks(), [](Handle owner) {  // 6
    auto* b = static_cast<Behaviour*>(static_cast<Component*>(handleTable().get(owner)));
    return b && b->ownerPtr() && b->ownerPtr()->activeInHierarchy();
  });
  tweens_.advance(time_.deltaSeconds());
  runStages(FrameStage::Animate, time_.deltaTime());
  runImmediate();                   // 7
  runStages(FrameStage::Draw, time_.deltaTime());
  flushDestroys();                  // 8
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += time_.deltaTime();
  const float step = static_cast<float>(Time::kFixedStep);
  while (fixedAccumulator_ + 1e-9 >= Time::kFixedStep) {
    fixedAccumulator_ -= Time::kFixedStep;
    scratch_.assign(behaviours_.begin(), behaviours_.end());
    for (Behaviour* b : scratch_)
      if (b && b->enabledState_ && b->started_) b->fixedUpdate();
    runStages(FrameStage::FixedStep, step);  // physics step and its trigger contacts
    runStages(FrameStage::FixedStepEnd, step);
  }
}

void Engine::runScripts() {
  const std::uint64_t f = time_.frame();
  // A snapshot: scripts created now wait for the next frame; removed ones are only nulled.
  scratch_.assign(behaviours_.begin(), behaviours_.end());
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    Behaviour* b = scratch_[i];
    if (b && b->registered_ && b->enabledState_ && !b->started_ && b->enabledFrame_ < f) {
      b->started_ = true;
      b->start();
    }
  }
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    Behaviour* b = scratch_[i];
    if (b && b->registered_ && b->enabledState_ && b->started_) b->update();
  }
}

void Engine::runImmediate() {
  immediate_.begin(screenW_, screenH_);
  scratch_.assign(behaviours_.begin(), behaviours_.end());
  for (Behaviour* b : scratch_)
    if (b && b->registered_ && b->enabledState_ && b->wantsImmediateDraw()) b->onImmediateDraw(immediate_);
}

namespace {

struct UiHit {
  UiElement* element = nullptr;
  Button* button = nullptr;
};

// On the element as drawn, turned with its object.
bool pointInside(const UiElement& ui, Vec2 screen, const Camera& cam, float sw, float sh) {
  if (ui.screenFixed()) return ui.contains(cam.screenToView(screen, sw, sh));
  const Vec3 w = cam.screenToWorld(screen, sw, sh);
  return ui.contains({w.x, w.y});
}

}  // namespace

void Engine::dispatchPointer() {
  if (pointerBlocker_ && pointerBlocker_(input_)) {
    // Touches belong to whatever covers the game (an advert card): cancel the game's press.
    if (Button* b = static_cast<Button*>(static_cast<Component*>(handleTable().get(pressedButton_)))) {
      if (b->object().activeInHierarchy()) b->release();  // the press ends here
      else b->pressed_ = false;
    }
    pressedButton_ = {};
    pressedCollider_ = {};
    return;
  }
  // Nothing to do on frames without a pointer: the camera search below costs a tree walk.
  if (!input_.pointerPressed() && !input_.pointerReleased() && !(input_.pointerHeld() && pressedCollider_))
    return;
  Camera* camPtr = mainCamera();
  const Camera& cam = camPtr ? *camPtr : defaultCamera();
  const Vec2 pos = input_.pointerPosition();

  auto behavioursOf = [this](GameObject& o) {
    scratch_.clear();
    for (auto& c : o.components_)
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledState_) scratch_.push_back(b);
  };
  auto liveCollider = [this]() -> BoxCollider* {
    auto* c = static_cast<BoxCollider*>(static_cast<Component*>(handleTable().get(pressedCollider_)));
    return c && c->isActiveAndEnabled() ? c : nullptr;
  };

  if (input_.pointerPressed()) {
    // UI first: front-most element under the pointer (screen-fixed UI draws last).
    UiHit hit;
    std::vector<UiElement*> world, fixed;
    visitAll([&](GameObject& o) {
      if (!o.activeInHierarchy()) return;
      for (auto& c : o.components_) {
        auto* ui = dynamic_cast<UiElement*>(c.get());
        if (!ui) continue;
        // A disabled button takes no clicks but still covers what lies under it.
        const bool isButton = dynamic_cast<Button*>(ui) != nullptr;
        if (!ui->enabled() && !isButton) continue;
        const bool blocks = isButton || (dynamic_cast<Image*>(ui) && static_cast<Image*>(ui)->touchTarget);
        if (!blocks) continue;
        (ui->screenFixed() ? fixed : world).push_back(ui);
      }
    });
    for (auto* list : {&fixed, &world}) {
      for (auto it = list->rbegin(); it != list->rend() && !hit.element; ++it)
        if (pointInside(**it, pos, cam, screenW_, screenH_)) {
          hit.element = *it;
          hit.button = dynamic_cast<Button*>(*it);
          if (!hit.button) hit.button = (*it)->object().get<Button>();
        }
      if (hit.element) break;
    }
    if (hit.element) {
      if (hit.button && hit.button->enabled() && hit.button->interactable) {
        pressedButton_ = hit.button->handle();
        hit.button->press();
      }
    } else {
      // Front-most collider that takes pointer events (its object has a script switched on):
      // highest sorting order, then nearest the camera, then newest. A bare collider (a snap
      // target, a trigger zone) never steals the press from what lies over or under it.
      auto takesPointer = [](const GameObject& o) {
        for (auto& c : o.components_)
          if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledState_) return true;
        return false;
      };
      const Vec3 w = cam.screenToWorld(pos, screenW_, screenH_);
      BoxCollider* best = nullptr;
      int bestOrder = 0;
      float bestZ = 0;
      visitAll([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto* col = o.get<BoxCollider>();
        if (!col || !col->enabled() || !col->worldBounds().contains({w.x, w.y}) || !takesPointer(o)) return;
        const Sprite* sp = o.get<Sprite>();
        const int order = sp ? sp->sortingOrder : 0;
        const float z = o.position().z;
        if (!best || order > bestOrder || (order == bestOrder && (z < bestZ || (z == bestZ && o.creationOrder() > best->object().creationOrder())))) {
          best = col;
          bestOrder = order;
          bestZ = z;
        }
      });
      if (best) {
        pressedCollider_ = best->handle();
        behavioursOf(best->object());
        for (Behaviour* b : scratch_) b->onPointerDown();
      }
    }
    return;  // the press frame has no drag
  }

  if (input_.pointerHeld()) {
    if (BoxCollider* c = liveCollider()) {
      behavioursOf(c->object());
      for (Behaviour* b : scratch_) b->onPointerDrag();
    }
    return;
  }

  if (input_.pointerReleased()) {
    if (auto* b = static_cast<Button*>(static_cast<Component*>(handleTable().get(pressedButton_)))) {
      // The release actions run for every press whose button is still there; the click only
      // when the touch ends over a button that can still take it.
      const bool active = b->object().activeInHierarchy();
      const bool clicks = b->enabled() && b->interactable && active && pointInside(*b, pos, cam, screenW_, screenH_);
      if (active) b->release();
      else b->pressed_ = false;
      if (clicks) b->click();
    }
    if (BoxCollider* c = liveCollider()) {
      behavioursOf(c->object());
      for (Behaviour* bh : scratch_) bh->onPointerUp();
    }
    pressedButton_ = {};
    pressedCollider_ = {};
  }
}

void Engine::reset() {
  routines_.clear();
  tweens_.clear();
  hasPending_ = false;
  pendingScene_.clear();
  destroyObjects_.clear();
  destroyComponents_.clear();
  pressedCollider_ = {};
  pressedButton_ = {};
  scene_ = std::make_unique<Scene>("Empty");
  scene_->live_ = true;
  kept_ = std::make_unique<Scene>("KeptAcrossScenes");
  kept_->live_ = true;
  behaviours_.clear();
  behavioursDirty_ = false;
  time_.reset();
  input_.reset();
  fixedAccumulator_ = 0;
  pointerBlocker_ = nullptr;
  setRoutineClocks({});
}

}  // namespace ll
