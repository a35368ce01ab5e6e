#pragma once
// The UI parts: image (with horizontal fill and touch-target flag), text and button, and the
// canvas that marks a top-level object whose UI is fixed to the screen in view units.

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/bounds.h"
#include "platform/scene/component.h"
#include "platform/base/math.h"

namespace ll {

// A root carrying a Canvas with screenFixed = true places its UI in view units (the 15 x 10
// view, origin at its centre); it does not move with the camera.
class Canvas final : public ComponentOf<Canvas> {
 public:
  bool screenFixed = true;
  std::string_view typeName() const override { return "Canvas"; }
};

// Common to the UI parts: a rectangle of `size` units centred on the object.
class UiElement : public Component {
 public:
  Vec2 size{1, 1};
  // True when the element lives under a screen-fixed canvas.
  bool screenFixed() const;
  // The rectangle in its own space: view units when screen-fixed, world units otherwise,
  // before the object's rotation.
  Bounds rect() const;
  // Degrees counter-clockwise that the element is turned: its object's world rotation about z.
  float angle() const;
  // Whether a point in its own space lies on the rectangle turned by angle() about its centre.
  bool contains(Vec2 p) const;
};

class Image final : public ComponentOf<Image, UiElement> {
 public:
  std::string image;            // asset name; empty draws a plain colour
  Color color;
  bool touchTarget = false;     // swallows touches over it
  bool preserveAspect = false;
  std::string_view typeName() const override { return "Image"; }
  Color* tintColor() override { return &color; }
  float fillAmount() const { return fill_; }
  void setFillAmount(float f);  // kept within 0 ... 1

 private:
  float fill_ = 1.0f;
};

enum class TextAlign { Left, Center, Right };

class Text final : public ComponentOf<Text, UiElement> {
 public:
  std::string text;
  float fontSize = 0.6f;  // units of line height
  Color color{0.17f, 0.18f, 0.26f, 1};
  TextAlign align = TextAlign::Center;
  bool bold = true;
  std::string_view typeName() const override { return "Text"; }
};

class Button final : public ComponentOf<Button, UiElement> {
 public:
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  std::string clickSound;  // played once on every click, before the actions
  // Run when a touch goes down on the button, and when that touch ends (wherever the finger is
  // by then, or when something takes the touch over), so every press gets its release.
  std::vector<std::function<void()>> onPress;
  std::vector<std::function<void()>> onRelease;
  std::string pressSound;  // played once on every press, before the press actions
  std::string_view typeName() const override { return "Button"; }
  void addListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  void click();
  bool pressedLook() const { return pressed_; }
  // Pointer picking calls these: a touch went down on the button (its press sound and
  // actions), that touch ended (its release actions), or the press look alone changes (the
  // button's object is inactive, so no actions run).
  void press();
  void release();
  void setPressed(bool on) { pressed_ = on; }

 private:
  bool pressed_ = false;
};

}  // namespace ll
