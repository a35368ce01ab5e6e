// Run-long values: declared once with a name and a starting value, back to it with the run.
#include <gtest/gtest.h>

#include "platform/loop/run_state.h"

namespace ll {
namespace {

// Exercises run-long values as plain variables, through the text readers in runValues() and
// through the text writers in runValueWriters(), both looked up by the declared name. The probes
// are static, one for each type tested, so a value written in one test would carry into the next.
// resetRunState() puts the starting values back.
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
  // 7, then 8 after the increment, then 10 after adding 2.
  EXPECT_EQ(runValues().at("RunStateProbe.count")(), "10");
  EXPECT_EQ(runValues().at("RunStateProbe.flag")(), "true");
  EXPECT_EQ(runValues().at("RunStateProbe.speed")(), "0.25");

  resetRunState();
  EXPECT_EQ(Counters::count, 3);
  EXPECT_FALSE(Counters::flag);
  EXPECT_EQ(runValues().at("RunStateProbe.speed")(), "1.5");
}

TEST(RunValueTest, WritersTakeTheTextFormAndRefuseWhatDoesNotFit) {
  resetRunState();
  const auto& write = runValueWriters();
  struct Case {
    const char* name;
    const char* text;
    bool taken;
    const char* after;
  };
  const Case cases[] = {
      {"RunStateProbe.count", "-4", true, "-4"},  {"RunStateProbe.count", "2.5", false, "-4"},
      {"RunStateProbe.count", "", false, "-4"},   {"RunStateProbe.count", "99999999999", false, "-4"},
      {"RunStateProbe.flag", "true", true, "true"}, {"RunStateProbe.flag", "1", false, "true"},
      {"RunStateProbe.speed", "0.125", true, "0.125"}, {"RunStateProbe.speed", "fast", false, "0.125"},
  };
  // The rows run in order on shared values: a refused text must leave what the last accepted row
  // wrote, so "-4" outlasts a fraction, an empty text and a number too big for an int.
  for (const Case& c : cases) {
    EXPECT_EQ(write.at(c.name)(c.text), c.taken) << c.name << " = \"" << c.text << "\"";
    EXPECT_EQ(runValues().at(c.name)(), c.after) << c.name;
  }
  resetRunState();
}

}  // namespace
}  // namespace ll
