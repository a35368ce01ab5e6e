#include "platform/render/ui.h"

#include <algorithm>

#include "platform/audio/audio_device.h"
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

void Image::setFillAmount(float f) { fill_ = std::clamp(f, 0.0f, 1.0f); }

namespace {
void playOnce(const std::string& sound) {
  if (sound.empty()) return;
  if (const PcmBuffer* clip = soundBank().find(sound)) audioDevice().play(*clip, false, 1.0f);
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
