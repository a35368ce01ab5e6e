// Frames kept one display period apart where there is no vsync.
#include <gtest/gtest.h>

#include "platform/loop/frame_pacer.h"

namespace ll::test {
namespace {

TEST(FramePacer, FramesStartOnePeriodApartWhateverTheirWork) {
  struct Step {
    double endsAt;  // when the frame's work ends, seconds
    double wait;    // the sleep asked for
  };
  // 10 ms frames: the first frame sets the schedule; short frames sleep the rest of their
  // period; one a little late gets no sleep and the next catches up; one more than a period
  // late starts the schedule afresh rather than rushing.
  const Step steps[] = {
      {0.000, 0.000},  // the next frame begins now, the one after at 0.010
      {0.002, 0.008},
      {0.013, 0.007},  // the frame begun at 0.010; the next at 0.020
      {0.033, 0.000},  // 3 ms past 0.030: no sleep, the next still due at 0.040
      {0.041, 0.000},  // 1 ms past 0.040: due at 0.050
      {0.043, 0.007},  // back on time
      {0.080, 0.000},  // more than a period behind 0.060: afresh, due at 0.090
      {0.082, 0.008},
  };
  FramePacer pacer(0.010);
  for (const Step& s : steps) EXPECT_NEAR(pacer.wait(s.endsAt), s.wait, 1e-9) << "at " << s.endsAt;
}

TEST(FramePacer, NoPeriodNeverWaitsAndTheRateFollowsTheDisplay) {
  FramePacer vsynced(0);
  for (double t : {0.0, 0.001, 0.002}) EXPECT_EQ(vsynced.wait(t), 0.0);
  EXPECT_DOUBLE_EQ(FramePacer::periodFor(0), 1.0 / 60);  // the display does not say
  EXPECT_DOUBLE_EQ(FramePacer::periodFor(-5), 1.0 / 60);
  EXPECT_DOUBLE_EQ(FramePacer::periodFor(120), 1.0 / 120);
}

}  // namespace
}  // namespace ll::test
