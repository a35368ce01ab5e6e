#include "platform/pointer/pointer_picker.h"

#include <memory>
#include <vector>

#include "platform/loop/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"

namespace ll {

namespace {

// On the element as drawn, turned with its object.
bool pointInside(const UiElement& ui, Vec2 screen, const Camera& cam, float sw, float sh) {
  if (ui.screenFixed()) return ui.contains(cam.screenToView(screen, sw, sh));
  const Vec3 w = cam.screenToWorld(screen, sw, sh);
  return ui.contains({w.x, w.y});
}

// The scripts on o that are switched on, in component order.
void behavioursOf(const GameObject& o, std::vector<Behaviour*>& out) {
  out.clear();
  for (auto& c : o.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledNow()) out.push_back(b);
}

// A collider takes pointer events when its object has a script switched on: a bare collider
// (a snap target, a trigger zone) never steals the press from what lies over or under it.
bool takesPointer(const GameObject& o) {
  for (auto& c : o.components())
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledNow()) return true;
  return false;
}

template <class T>
T* live(Handle h) {
  return static_cast<T*>(static_cast<Component*>(handleTable().get(h)));
}

}  // namespace

PointerHit pickAt(const Engine& engine, const Camera& cam, Vec2 pos) {
  const float sw = engine.screenWidth(), sh = engine.screenHeight();
  PointerHit hit;
  // UI first: front-most element under the pointer (screen-fixed UI draws last).
  std::vector<UiElement*> world, fixed;
  engine.visitAll([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (auto& c : o.components()) {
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
      if (pointInside(**it, pos, cam, sw, sh)) {
        hit.element = *it;
        hit.button = dynamic_cast<Button*>(*it);
        if (!hit.button) hit.button = (*it)->object().get<Button>();
      }
    if (hit.element) return hit;
  }
  // Front-most collider that takes pointer events: highest sorting order, then nearest the
  // camera, then newest.
  const Vec3 w = cam.screenToWorld(pos, sw, sh);
  int bestOrder = 0;
  float bestZ = 0;
  engine.visitAll([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    auto* col = o.get<BoxCollider>();
    if (!col || !col->enabled() || !col->worldBounds().contains({w.x, w.y}) || !takesPointer(o)) return;
    const Sprite* sp = o.get<Sprite>();
    const int order = sp ? sp->sortingOrder : 0;
    const float z = o.position().z;
    BoxCollider* best = hit.collider;
    if (!best || order > bestOrder ||
        (order == bestOrder && (z < bestZ || (z == bestZ && o.creationOrder() > best->object().creationOrder())))) {
      hit.collider = col;
      bestOrder = order;
      bestZ = z;
    }
  });
  return hit;
}

Vec2 aimPointOf(const Engine& engine, const GameObject& obj) {
  const Camera& c = engine.viewCamera();
  const float sw = engine.screenWidth(), sh = engine.screenHeight();
  for (auto& comp : obj.components()) {
    if (auto* ui = dynamic_cast<const UiElement*>(comp.get())) {
      const Vec2 centre = ui->rect().center();
      return ui->screenFixed() ? c.viewToScreen(centre, sw, sh) : c.worldToScreen({centre.x, centre.y, 0}, sw, sh);
    }
  }
  if (auto* col = obj.get<BoxCollider>()) {
    const Vec2 centre = col->worldBounds().center();
    return c.worldToScreen({centre.x, centre.y, 0}, sw, sh);
  }
  return c.worldToScreen(obj.position(), sw, sh);
}

void PointerPicker::dispatch(Engine& engine) {
  const Input& input = engine.input();
  if (engine.pointerBlocked()) {
    // Touches belong to whatever covers the game (an advert card): cancel the game's press.
    if (Button* b = live<Button>(pressedButton_)) {
      if (b->object().activeInHierarchy()) b->release();  // the press ends here
      else b->setPressed(false);
    }
    pressedButton_ = {};
    pressedCollider_ = {};
    return;
  }
  // Nothing to do on frames without a pointer: the camera search below costs a tree walk.
  if (!input.pointerPressed() && !input.pointerReleased() && !(input.pointerHeld() && pressedCollider_)) return;
  const Camera& cam = engine.viewCamera();
  const Vec2 pos = input.pointerPosition();
  const float sw = engine.screenWidth(), sh = engine.screenHeight();

  if (engine.sceneSerial() != sceneSerial_) {
    // A new scene (or a reset) ends the press that began before it.
    sceneSerial_ = engine.sceneSerial();
    pressedButton_ = {};
    pressedCollider_ = {};
  }
  std::vector<Behaviour*>& scripts = scripts_;
  auto pressedCollider = [this]() -> BoxCollider* {
    auto* c = live<BoxCollider>(pressedCollider_);
    return c && c->isActiveAndEnabled() ? c : nullptr;
  };

  if (input.pointerPressed()) {
    const PointerHit hit = pickAt(engine, cam, pos);
    if (hit.element) {
      if (hit.button && hit.button->enabled() && hit.button->interactable) {
        pressedButton_ = hit.button->handle();
        hit.button->press();
      }
    } else if (hit.collider) {
      pressedCollider_ = hit.collider->handle();
      behavioursOf(hit.collider->object(), scripts);
      for (Behaviour* b : scripts) b->onPointerDown();
    }
    return;  // the press frame has no drag
  }

  if (input.pointerHeld()) {
    if (BoxCollider* c = pressedCollider()) {
      behavioursOf(c->object(), scripts);
      for (Behaviour* b : scripts) b->onPointerDrag();
    }
    return;
  }

  if (input.pointerReleased()) {
    if (Button* b = live<Button>(pressedButton_)) {
      // The release actions run for every press whose button is still there; the click only
      // when the touch ends over a button that can still take it.
      const bool active = b->object().activeInHierarchy();
      const bool clicks = b->enabled() && b->interactable && active && pointInside(*b, pos, cam, sw, sh);
      if (active) b->release();
      else b->setPressed(false);
      if (clicks) b->click();
    }
    if (BoxCollider* c = pressedCollider()) {
      behavioursOf(c->object(), scripts);
      for (Behaviour* bh : scripts) bh->onPointerUp();
    }
    pressedButton_ = {};
    pressedCollider_ = {};
  }
}

void installPointerPicking(Engine& engine) {
  auto picker = std::make_shared<PointerPicker>();
  engine.addStage(FrameStage::Pointer, [picker, &engine](float) { picker->dispatch(engine); });
  engine.setAimPoint([&engine](const GameObject& obj) { return aimPointOf(engine, obj); });
}

}  // namespace ll
