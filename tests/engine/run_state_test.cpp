// Run-long values: declared once with a name and a starting value, back to it with the run.
#include <gtest/gtest.h>

#include <string>

#include "platform/loop/run_state.h"

namespace ll {
namespace {

struct Counters {
  static inline RunValue<int> count{"RunStateProbe.count", 3};
  static inline RunValue<bool> flag{"RunStateProbe.flag", false};
  static inline RunValue<float> speed{"RunStateProbe.speed", 1.5f};
};

TEST(RunValueTest, ReadsAndWritesLikeThePlainValueAndResetsWithTheRun) {
  Counters::count = 7;
  ++Counters::count;
  Counters::count += 2;
  Counters::flag = true;
  Counters::speed = 0.25f;
  EXPECT_EQ(Counters::count - 1, 9);
  EXPECT_EQ(runValues().at("RunStateProbe.count")(), "10");
  EXPECT_EQ(runValues().at("RunStateProbe.flag")(), "true");
  EXPECT_EQ(runValues().at("RunStateProbe.speed")(), "0.25");

  resetRunState();
  EXPECT_EQ(Counters::count, 3);
  EXPECT_FALSE(Counters::flag);
  EXPECT_EQ(runValues().at("RunStateProbe.speed")(), "1.5");
}

TEST(RunValueTest, WritersTakeTheTextFormAndRefuseWhatDoesNotFit) {
  struct Case {
    const char* name;
    const char* text;
    bool fits;
    const char* after;  // the reader's text afterwards
  };
  resetRunState();
  const Case cases[] = {
      {"RunStateProbe.count", "12", true, "12"},  {"RunStateProbe.count", "-4", true, "-4"},
      {"RunStateProbe.count", "2.5", false, "-4"}, {"RunStateProbe.count", "", false, "-4"},
      {"RunStateProbe.flag", "true", true, "true"}, {"RunStateProbe.flag", "1", false, "true"},
      {"RunStateProbe.speed", "0.75", true, "0.75"}, {"RunStateProbe.speed", "inf", false, "0.75"},
      {"RunStateProbe.speed", "3x", false, "0.75"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " = " + c.text);
    EXPECT_EQ(runValueWriters().at(c.name)(c.text), c.fits);
    EXPECT_EQ(runValues().at(c.name)(), c.after);
  }
  resetRunState();
}

}  // namespace
}  // namespace ll
