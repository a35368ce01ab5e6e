/*
 * Works out where a UI part lies, tests points against it and runs button actions. The anchor in
 * force gives a shift, the shift moves the rectangle, and hit testing uses that rectangle. The
 * shift comes from the one shared anchorFrame(), so the answers hold for the frame last set there.
 */
#include "platform/render/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/audio/sound_bank.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween.h"

namespace ll {

// Only a Canvas on the topmost object counts; one further down is passed over.
bool UiElement::screenFixed() const {
  const GameObject* o = ownerPtr();
  while (o && o->parent()) o = o->parent();
  if (!o) return false;
  const Canvas* c = o->get<Canvas>();
  return c && c->screenFixed;
}

namespace {
struct AnchorEntry {
  Anchor anchor;
  std::string_view name;
  int x, y;  // -1 left / bottom, 0 centre, 1 right / top
};
// Inherit has no row, so no name yields it. Fill's zeros mean no shift: rect() handles it.
constexpr AnchorEntry kAnchors[] = {
    {Anchor::Center, "center", 0, 0},       {Anchor::Top, "top", 0, 1},
    {Anchor::Bottom, "bottom", 0, -1},      {Anchor::Left, "left", -1, 0},
    {Anchor::Right, "right", 1, 0},         {Anchor::TopLeft, "topLeft", -1, 1},
    {Anchor::TopRight, "topRight", 1, 1},   {Anchor::BottomLeft, "bottomLeft", -1, -1},
    {Anchor::BottomRight, "bottomRight", 1, -1}, {Anchor::Fill, "fill", 0, 0},
};

// With the safe right edge at 7.5 and the screen's at 9 the shift is 1.5; an inset that brings the
// screen edge to 7 makes it -0.5.
float shiftAlong(int side, float safeMin, float safeMax, float screenMin, float screenMax) {
  if (side < 0) return screenMin - safeMin;
  if (side > 0) return screenMax - safeMax;
  return 0;
}
}  // namespace

std::string_view anchorName(Anchor a) {
  for (const AnchorEntry& e : kAnchors)
    if (e.anchor == a) return e.name;
  return "inherit";
}

bool anchorFromName(std::string_view name, Anchor& out) {
  for (const AnchorEntry& e : kAnchors)
    if (e.name == name) {
      out = e.anchor;
      return true;
    }
  return false;
}

Anchor UiElement::effectiveAnchor() const {
  if (anchor != Anchor::Inherit) return anchor;
  // The search starts at the element's own object, so another UI part beside it can supply the
  // anchor; the first in component order wins.
  for (const GameObject* o = ownerPtr(); o; o = o->parent())
    for (const auto& c : o->components())
      if (const auto* ui = dynamic_cast<const UiElement*>(c.get()); ui && ui->anchor != Anchor::Inherit)
        return ui->anchor;
  return Anchor::Center;
}

Vec2 UiElement::anchorShift() const {
  const Anchor a = effectiveAnchor();
  if (a == Anchor::Center || !screenFixed()) return {};
  const AnchorFrame& f = anchorFrame();
  for (const AnchorEntry& e : kAnchors)
    if (e.anchor == a)
      return {shiftAlong(e.x, f.safe.min.x, f.safe.max.x, f.screen.min.x, f.screen.max.x),
              shiftAlong(e.y, f.safe.min.y, f.safe.max.y, f.screen.min.y, f.screen.max.y)};
  return {};
}

Bounds UiElement::rect() const {
  // Fill ignores size and transform and takes the drawn area, so it reaches under the insets too.
  // Without a screen-fixed canvas it is an ordinary rectangle.
  if (effectiveAnchor() == Anchor::Fill && screenFixed()) {
    const AnchorFrame& f = anchorFrame();
    return {f.drawn.min, f.drawn.max};
  }
  const WorldTransform w = object().world();
  // abs keeps a mirrored object's negative scale from swapping min and max.
  const float hx = size.x * 0.5f * std::abs(w.scale.x), hy = size.y * 0.5f * std::abs(w.scale.y);
  const Vec2 shift = anchorShift();
  const float x = w.position.x + shift.x, y = w.position.y + shift.y;
  return {{x - hx, y - hy}, {x + hx, y + hy}};
}

float UiElement::angle() const { return object().world().rotation.z; }

bool UiElement::contains(Vec2 p) const {
  const Bounds r = rect();
  const float a = angle();
  if (a == 0) return r.contains(p);
  // Into the rectangle's own axes: turn the offset from its centre back by the angle.
  const Vec2 c = r.center();
  const float rad = a * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
  const float dx = p.x - c.x, dy = p.y - c.y;
  // For a 4 x 2 rectangle at the origin turned 90 degrees, the point (0, 1.5) becomes (1.5, 0),
  // which is inside.
  const float lx = cs * dx + sn * dy, ly = -sn * dx + cs * dy;
  const Vec2 half{(r.max.x - r.min.x) * 0.5f, (r.max.y - r.min.y) * 0.5f};
  return std::abs(lx) <= half.x && std::abs(ly) <= half.y;
}

void Image::setFillAmount(float f) { fill_ = std::clamp(f, 0.0f, 1.0f); }

namespace {
void playOnce(const std::string& sound) { playSound(sound); }
// Copy: an action may add listeners to this very button.
void runAll(std::vector<std::function<void()>> actions) {
  // Empty functions are skipped because calling one throws.
  for (auto& a : actions)
    if (a) a();
}
}  // namespace

void Button::click() {
  playOnce(clickSound);
  runAll(onClick);
}

void Button::press() {
  // Set before the listeners run, so pressedLook() is already true for them.
  pressed_ = true;
  playOnce(pressSound);
  runAll(onPress);
}

void Button::release() {
  pressed_ = false;
  runAll(onRelease);
}

TweenId TweenSystem::colorTo(Image& image, Color target, float time, Ease ease, std::function<void()> onComplete) {
  return tintTo(image, target, time, ease, std::move(onComplete));
}

}  // namespace ll
