#pragma once
// Pointer picking: what a touch lands on, and the press, drag and release that follow it.
// UI goes first: the front-most button or touch-target image under the pointer (screen-fixed
// UI before world UI, later in tree order before earlier); a disabled button takes no press
// but still covers what lies under it. Otherwise the front-most collider whose object has a
// script switched on gets onPointerDown, then onPointerDrag while held and onPointerUp on
// release. The engine runs this once a frame after reading input (FrameStage::Pointer).

#include <cstdint>
#include <vector>

#include "platform/base/handle.h"
#include "platform/base/math.h"

namespace ll {

class Behaviour;
class BoxCollider;
class Button;
class Camera;
class Engine;
class GameObject;
class UiElement;

// What a press at one screen point would land on: a UI element (and the button it belongs
// to, if any), else a collider, else nothing.
struct PointerHit {
  UiElement* element = nullptr;
  Button* button = nullptr;
  BoxCollider* collider = nullptr;
};
PointerHit pickAt(const Engine& engine, const Camera& cam, Vec2 screen);

// The screen point a tap on this object aims at: the centre of its UI rect or collider, else
// its position.
Vec2 aimPointOf(const Engine& engine, const GameObject& obj);

class PointerPicker {
 public:
  // One frame's pointer work against the engine's input and objects.
  void dispatch(Engine& engine);

 private:
  Handle pressedCollider_;
  Handle pressedButton_;
  std::uint64_t sceneSerial_ = 0;   // the engine's scene when the press began
  std::vector<Behaviour*> scripts_;  // reused: no allocation in steady frames
};

// Puts pointer picking into the engine's frame and its tap aim (Engine::screenPointOf).
void installPointerPicking(Engine& engine);

}  // namespace ll
