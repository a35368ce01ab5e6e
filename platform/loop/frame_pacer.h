#pragma once
// Keeps frames one display period apart where the display does not pace them itself (no
// vsync), so the game does not spin the battery drawing frames nobody sees. Called at the end
// of each frame, wait() says how long to sleep before the next one begins. A frame that ran a
// little late is caught up by the next ones; one that fell more than a period behind starts the
// schedule afresh instead of rushing frames.

namespace ll {

class FramePacer {
 public:
  static constexpr double kDefaultHz = 60;

  // The period of a display refreshing refreshHz times a second; 60 Hz when it does not say.
  static double periodFor(int refreshHz) { return 1.0 / (refreshHz > 0 ? refreshHz : kDefaultHz); }

  // period in seconds; 0 or less: never waits (the display paces the frames).
  explicit FramePacer(double period) : period_(period) {}

  // now: a steady clock in seconds. Returns the seconds to wait, never negative.
  double wait(double now) {
    if (period_ <= 0) return 0;
    if (!started_ || now > next_ + period_) {
      started_ = true;
      next_ = now + period_;
      return 0;
    }
    const double sleep = next_ > now ? next_ - now : 0;
    next_ += period_;
    return sleep;
  }

 private:
  double period_;
  bool started_ = false;
  double next_ = 0;  // when the next frame should begin
};

}  // namespace ll
