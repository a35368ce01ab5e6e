/*
 * Checks that the log keeps two separate captures, one for script lines and one for engine
 * warnings and errors, and what of each reaches stderr. Script lines are printed only with echo
 * on, while engine messages are printed regardless. Both captures are bounded, and script lines
 * also have a dropped count that gives a kept line its number. The log is shared by the whole
 * process, so the fixture empties it around each test.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <string>

namespace ll {
namespace {

// Echo and both captures outlive a single test, so they are reset before it and again after it.
// Without the second reset, echo left on here would leak into later tests.
class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEcho(false);
    log::clear();
  }
  void TearDown() override {
    log::setEcho(false);
    log::clear();
  }
};

TEST_F(LogTest, ScriptLinesAreCapturedInOrderAndKeptApartFromEngineMessages) {
  log::line("kill");
  log::warning("a missing asset");
  log::line("trigger");
  log::error("a bad scene file");
  EXPECT_EQ(log::captured(), (std::vector<std::string>{"kill", "trigger"}));
  EXPECT_EQ(log::engineMessages(),
            (std::vector<std::string>{"warning: a missing asset", "error: a bad scene file"}));
}

TEST_F(LogTest, ScriptLinesReachStderrOnlyWithEchoOn) {
  testing::internal::CaptureStderr();
  log::line("quiet");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  log::setEcho(true);
  testing::internal::CaptureStderr();
  log::line("initialize");
  log::line("");
  // An empty line still prints its line break and still takes a place in the capture.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "initialize\n\n");
  EXPECT_EQ(log::captured(), (std::vector<std::string>{"quiet", "initialize", ""}))
      << "echo does not change what is captured";
}

TEST_F(LogTest, WarningsAndErrorsAlwaysReachStderr) {
  testing::internal::CaptureStderr();
  log::warning("settings set aside");
  log::error("cannot save");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "little-loco: warning: settings set aside\nlittle-loco: error: cannot save\n");
}

TEST_F(LogTest, ClearEmptiesBothCapturesAndTheDroppedCount) {
  // Counts up to and including the limit, so it writes one line more than fits and forces a drop.
  // Otherwise the dropped count would be 0 already and clearing it would prove nothing.
  for (std::size_t i = 0; i <= log::kMaxCapturedLines; ++i) log::line("x");
  log::warning("w");
  ASSERT_GT(log::capturedDropped(), 0u);
  log::clear();
  EXPECT_TRUE(log::captured().empty());
  EXPECT_TRUE(log::engineMessages().empty());
  EXPECT_EQ(log::capturedDropped(), 0u);
  log::line("after");
  EXPECT_EQ(log::captured(), std::vector<std::string>{"after"});
}

// A long desktop session writes lines every frame: the capture drops its oldest half when full,
// and capturedDropped() keeps every kept line's number since the clear stable.
TEST_F(LogTest, TheCaptureStaysBoundedAndNumbersLinesStably) {
  const std::size_t cap = log::kMaxCapturedLines;
  for (std::size_t i = 0; i < cap; ++i) log::line(std::to_string(i));
  EXPECT_EQ(log::captured().size(), cap) << "a full capture has dropped nothing yet";
  EXPECT_EQ(log::capturedDropped(), 0u);

  // Ends a little past a multiple of the limit, so several drops have happened and the capture is
  // partly refilled.
  const std::size_t total = cap * 3 + 7;
  for (std::size_t i = cap; i < total; ++i) log::line(std::to_string(i));
  const auto& kept = log::captured();
  EXPECT_LE(kept.size(), cap);
  EXPECT_GE(kept.size(), cap / 2);
  // Each line written is either dropped or kept, so the two counts add up to the total.
  EXPECT_EQ(log::capturedDropped() + kept.size(), total);
  // Samples the kept lines. Each one's text is its own number, so index i must hold dropped + i.
  for (std::size_t i = 0; i < kept.size(); i += 997) {
    EXPECT_EQ(kept[i], std::to_string(log::capturedDropped() + i));
  }
  EXPECT_EQ(kept.back(), std::to_string(total - 1));
}

TEST_F(LogTest, EngineMessagesStayBoundedToo) {
  // Captured just to keep the flood of warnings out of the test's output; the text is thrown away.
  testing::internal::CaptureStderr();
  for (std::size_t i = 0; i < log::kMaxEngineMessages * 2 + 1; ++i) log::warning(std::to_string(i));
  testing::internal::GetCapturedStderr();
  EXPECT_LE(log::engineMessages().size(), log::kMaxEngineMessages);
  EXPECT_EQ(log::engineMessages().back(), "warning: " + std::to_string(log::kMaxEngineMessages * 2));
}

TEST_F(LogTest, EngineMessagesReachTheTerminalWithoutControlBytesAndBounded) {
  testing::internal::CaptureStderr();
  // Holds escape and bell bytes, which a terminal would act on, and one ordinary line break. The
  // bytes must come out as readable text such as \x1b.
  log::warning("no object \"\x1b]0;owned\x07\x1b[2J\"\nsecond line");
  log::error(std::string(log::kMaxEngineMessageBytes + 10, 'x'));
  const std::string err = testing::internal::GetCapturedStderr();
  // Cuts stderr after its second line break, leaving the two-line warning and not the very long
  // error that follows.
  EXPECT_EQ(err.substr(0, err.find('\n', err.find('\n') + 1) + 1),
            "little-loco: warning: no object \"\\x1b]0;owned\\x07\\x1b[2J\"\nsecond line\n")
      << "line breaks stay, as a list of faults is one line each";
  // The limit applies to the message without its "error: " prefix, and a cut message gains 3 more
  // characters. Index 1 is the error, as the warning came first.
  EXPECT_EQ(log::engineMessages()[1].size(), std::string("error: ").size() + log::kMaxEngineMessageBytes + 3);
}

}  // namespace
}  // namespace ll
