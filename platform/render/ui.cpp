#include "platform/render/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_mix.h"
#include "platform/audio/sound_bank.h"
#include "platform/scene/game_object.h"

namespace ll {

bool UiElement::screenFixed() const {
  const GameObject* o = ownerPtr();
  while (o && o->parent()) o = o->parent();
  if (!o) return false;
  const Canvas* c = o->get<Canvas>();
  return c && c->screenFixed;
}

Bounds UiElement::rect() const {
  const WorldTransform w = object().world();
  const float hx = size.x * 0.5f * std::abs(w.scale.x), hy = size.y * 0.5f * std::abs(w.scale.y);
  return {{w.position.x - hx, w.position.y - hy}, {w.position.x + hx, w.position.y + hy}};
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
  const float lx = cs * dx + sn * dy, ly = -sn * dx + cs * dy;
  const Vec2 half{(r.max.x - r.min.x) * 0.5f, (r.max.y - r.min.y) * 0.5f};
  return std::abs(lx) <= half.x && std::abs(ly) <= half.y;
}

void Image::setFillAmount(float f) { fill_ = std::clamp(f, 0.0f, 1.0f); }

namespace {
void playOnce(const std::string& sound) {
  if (sound.empty()) return;
  if (const PcmBuffer* clip = soundBank().find(sound)) audioDevice().play(*clip, false, channelVolume(AudioChannel::Sounds, 1.0f));
}
// Copy: an action may add listeners to this very button.
void runAll(std::vector<std::function<void()>> actions) {
  for (auto& a : actions)
    if (a) a();
}
}  // namespace

void Button::click() {
  playOnce(clickSound);
  runAll(onClick);
}

void Button::press() {
  pressed_ = true;
  playOnce(pressSound);
  runAll(onPress);
}

void Button::release() {
  pressed_ = false;
  runAll(onRelease);
}

}  // namespace ll
