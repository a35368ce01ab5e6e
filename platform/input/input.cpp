#include "platform/input/input.h"

namespace ll {

void Input::beginFrame() {
  pos_ = rawPos_;
  const bool wasDown = down_;
  if (pendingRelease_) {  // second half of a tap that fell between two frames
    pendingRelease_ = false;
    down_ = false;
  } else if (pointerTapped_ && !rawDown_ && !wasDown) {
    down_ = true;
    pendingRelease_ = true;
  } else {
    down_ = rawDown_;
  }
  pointerTapped_ = false;
  pressed_ = down_ && !wasDown;
  released_ = !down_ && wasDown;

  for (int k = 0; k < kKeys; ++k) {
    const bool was = keys_[k];
    if (!was) taken_[k] = false;  // a taken key was let go last frame: its next press is the game's
    if (pendingKeyRelease_[k]) {
      pendingKeyRelease_[k] = false;
      keys_[k] = false;
    } else if (tapped_[k] && !rawKeys_[k] && !was) {
      keys_[k] = true;
      pendingKeyRelease_[k] = true;
    } else {
      keys_[k] = rawKeys_[k];
    }
    tapped_[k] = false;
    keyPressed_[k] = keys_[k] && !was;
    keyReleased_[k] = !keys_[k] && was;
  }
}

void Input::takeKeys() {
  for (int k = 0; k < kKeys; ++k) taken_[k] = true;
}

}  // namespace ll
