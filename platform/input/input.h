#pragma once
// This frame's input: one pointer (mouse or first touch) and the keys the game reads, each
// with pressed-this-frame, held and released-this-frame. Hosts feed raw state; the engine
// turns it into per-frame edges once per frame.

#include <array>
#include <cstdint>

#include "platform/base/math.h"

namespace ll {

enum class Key : std::uint8_t { Back, Count };

class Input {
 public:
  // Host side: the raw state as it is now.
  void feedPointer(bool down, Vec2 screenPos) {
    rawDown_ = down;
    rawPos_ = screenPos;
  }
  void feedPointerPosition(Vec2 screenPos) { rawPos_ = screenPos; }
  void feedKey(Key k, bool down) { rawKeys_[static_cast<int>(k)] = down; }
  // A press and release that both happened between two frames still count as one press.
  void feedKeyTap(Key k) { tapped_[static_cast<int>(k)] = true; }
  void feedPointerTap(Vec2 screenPos) {
    rawPos_ = screenPos;
    pointerTapped_ = true;
  }

  // Engine side: called at the start of each frame.
  void beginFrame();
  void reset() { *this = Input(); }
  // The keys of this frame belong to something over the game (an advert card): from now until
  // each key is next let go, scripts see it neither pressed, held nor released. A press that
  // closes the card thus keeps its release from reaching the scene under it too.
  void takeKeys();

  // Script side.
  bool pointerHeld() const { return down_; }
  bool pointerPressed() const { return pressed_; }
  bool pointerReleased() const { return released_; }
  Vec2 pointerPosition() const { return pos_; }
  bool keyHeld(Key k) const { return keys_[i(k)] && !taken_[i(k)]; }
  bool keyPressed(Key k) const { return keyPressed_[i(k)] && !taken_[i(k)]; }
  bool keyReleased(Key k) const { return keyReleased_[i(k)] && !taken_[i(k)]; }
  bool multiTouchEnabled = true;  // one pointer is reported either way

 private:
  static constexpr int kKeys = static_cast<int>(Key::Count);
  static constexpr int i(Key k) { return static_cast<int>(k); }
  bool rawDown_ = false;
  Vec2 rawPos_;
  bool pointerTapped_ = false;
  std::array<bool, kKeys> rawKeys_{};
  std::array<bool, kKeys> tapped_{};

  bool down_ = false, pressed_ = false, released_ = false;
  bool pendingRelease_ = false;
  Vec2 pos_;
  std::array<bool, kKeys> keys_{}, keyPressed_{}, keyReleased_{}, pendingKeyRelease_{};
  std::array<bool, kKeys> taken_{};  // see takeKeys
};

}  // namespace ll
