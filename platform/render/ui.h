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

// Where screen-fixed UI keeps its place when the screen is wider or taller than the safe
// frame: its position is measured from the safe frame's corner, edge or centre, and that point
// is moved to the same corner, edge or centre of the screen (less the device's insets).
// Inherit takes the anchor of the nearest element above it (a button's label follows the
// button); an element with none above it keeps to the centre. Fill covers the whole drawn
// screen whatever its size and place (the dim behind a pop-up).
enum class Anchor { Inherit, Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, Fill };
// The scene file's name of an anchor ("topLeft", ...), and back: false for an unknown name.
std::string_view anchorName(Anchor a);
bool anchorFromName(std::string_view name, Anchor& out);

// Common to the UI parts: a rectangle of `size` units centred on the object.
class UiElement : public Component {
 public:
  Vec2 size{1, 1};
  Anchor anchor = Anchor::Inherit;
  // True when the element lives under a screen-fixed canvas.
  bool screenFixed() const;
  // The rectangle in its own space: view units when screen-fixed (moved by its anchor), world
  // units otherwise, before the object's rotation.
  Bounds rect() const;
  // The anchor in force: its own, else the nearest one set above it, else Center.
  Anchor effectiveAnchor() const;
  // How far the anchor moves the element on this frame's screen, in view units.
  Vec2 anchorShift() const;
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
  bool flipX = false;           // drawn mirrored left to right (a picture made facing the other way)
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
  // The key of the shown words in the text tables (platform/scene/text_table.h); the reader
  // fills `text` from it. Empty for a text a script writes.
  std::string key;
  float fontSize = 0.6f;  // units of line height
  // A text that does not fit its box at fontSize (wrapped at its width) is drawn smaller, down
  // to this share of fontSize.
  float minFontScale = 0.6f;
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
