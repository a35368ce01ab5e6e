#pragma once
// The frame clocks: game time (scaled, capped per frame), real time, and the frame count.

#include <algorithm>
#include <cstdint>

namespace ll {

class Time {
 public:
  static constexpr double kFixedStep = 0.02;  // seconds of game time per fixed step
  static constexpr double kMaxDelta = 0.1;    // cap of one frame's game delta

  float timeScale() const { return scale_; }
  void setTimeScale(float s) { scale_ = std::max(0.0f, s); }
  // Held: game time stands still whatever the scale (a full-screen advert over the game); the
  // scale a scene set stays as it was, so letting go goes on exactly where it stood.
  bool held() const { return held_; }
  void setHeld(bool h) { held_ = h; }
  float deltaTime() const { return static_cast<float>(dt_); }
  double deltaSeconds() const { return dt_; }
  float unscaledDeltaTime() const { return static_cast<float>(realDt_); }
  double gameTime() const { return game_; }
  double realTime() const { return real_; }
  std::uint64_t frame() const { return frame_; }

  // Engine side: start a frame that lasted realDt seconds.
  void beginFrame(double realDt) {
    ++frame_;
    realDt_ = std::max(0.0, realDt);
    real_ += realDt_;
    dt_ = held_ ? 0.0 : std::min(realDt_ * scale_, kMaxDelta);
    game_ += dt_;
  }
  void reset() { *this = Time(); }

 private:
  float scale_ = 1.0f;
  bool held_ = false;
  double dt_ = 0, realDt_ = 0, game_ = 0, real_ = 0;
  std::uint64_t frame_ = 0;
};

}  // namespace ll
