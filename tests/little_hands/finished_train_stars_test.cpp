// Which trains wear the selection's star, from the stored progress values.
#include "game/little_hands/finished_train_stars.h"

#include <gtest/gtest.h>

namespace ll::test {
namespace {

TEST(FinishedStars, CountTheTrainsUpToTheHighestInRangeProgress) {
  struct Case {
    int levelPassed, previousLevel, finished;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 1}, Case{2, 1, 2},
                        Case{1, 3, 3},    // train 1 finished again after train 3: all three stay finished
                        Case{4, 4, 4}, Case{5, 0, 0}, Case{-1, 2, 2}, Case{57, -3, 0}}) {
    EXPECT_EQ(game::FinishedTrainStars::finishedTrains(c.levelPassed, c.previousLevel, 4), c.finished)
        << c.levelPassed << " " << c.previousLevel;
  }
}

}  // namespace
}  // namespace ll::test
