/*
 * Tests which addresses may be handed to the system for opening, and how two app controls apply
 * that rule. One table of addresses and verdicts runs through isOpenableUrl and then through the
 * recording fake, so the two must agree; the SDL control is given refused addresses only. Refusals
 * are counted in the shared engine log, so the tests that count them clear it before and after.
 */
#include "platform/services/app_control.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/log/log.h"
#include "platform/services/sdl_app_control.h"

namespace ll {
namespace {

struct UrlCase {
  std::string url;
  bool openable;
};

// The rows probe the edges of the rule. The embedded NUL needs the explicit length 11, since the
// literal alone would end after 9 bytes. In the last row the prefix is 20 bytes, so the address is
// exactly kMaxUrlBytes long and passes; the row before it has a 23-byte prefix and is 23 bytes too
// long.
const UrlCase kUrlCases[] = {
    {"market://details?id=com.example.loco", true},
    {"https://example.com/privacy", true},
    {"HTTP://example.com", true},
    {"mailto:parents@example.com", true},
    {"", false},
    {"market:", false},
    {"details?id=com.example", false},
    {"--help", false},
    {"-x://y", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n--x", false},
    {std::string("https://a\0b", 11), false},
    {"https://example.com/\x7f", false},
    {"mailto:parents+loco@example.com", true},
    {"mailto:parents@example.com?attach=/etc/passwd", false},
    {"mailto:parents@example.com&cc=x@y.z", false},
    {"mailto:?to=a@b.c", false},
    {"mailto:a@b@c", false},
    {"mailto:%61@example.com", false},
    {"https://example.com/\xe2\x80\xaegpj.exe", false},  // a right-to-left override
    {"https://example.com/caf\xc3\xa9", false},
    {"https://example.com/?q=" + std::string(kMaxUrlBytes, 'a'), false},
    {"https://example.com/" + std::string(kMaxUrlBytes - 20, 'a'), true},
};

TEST(AppControlTest, OnlyWellFormedAddressesOfKnownSchemesMayBeOpened) {
  for (const UrlCase& c : kUrlCases) EXPECT_EQ(isOpenableUrl(c.url), c.openable) << c.url;
}

TEST(AppControlTest, TheRecordingFakeKeepsAcceptedAddressesAndRefusesTheRestWithAWarning) {
  log::clear();
  RecordingAppControl app;
  for (const UrlCase& c : kUrlCases) EXPECT_EQ(app.openUrl(c.url), c.openable) << c.url;
  std::vector<std::string> expected;
  std::size_t refused = 0;
  for (const UrlCase& c : kUrlCases) {
    if (c.openable) {
      expected.push_back(c.url);
    } else {
      ++refused;
    }
  }
  EXPECT_EQ(app.openedUrls(), expected);
  ASSERT_EQ(log::engineMessages().size(), refused);
  // One refused row contains a newline; copied raw into the log, it would look like the start of
  // another message.
  for (const std::string& m : log::engineMessages()) {
    EXPECT_EQ(m.find('\n'), std::string::npos) << "control bytes are shown escaped: " << m;
  }
  log::clear();
}

TEST(AppControlTest, QuitRaisesTheFlagAndResetLowersItAndForgetsAddresses) {
  RecordingAppControl app;
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  // Gives reset() an address to forget, so the empty list at the end proves something.
  app.openUrl("market://details?id=x");
  EXPECT_TRUE(app.quitRequested());
  app.reset();
  EXPECT_FALSE(app.quitRequested());
  EXPECT_TRUE(app.openedUrls().empty());
}

// The SDL opener is not asked with a good address here: that would start a browser.
TEST(SdlAppControlTest, QuitRaisesTheFlagAndARefusedAddressNeverReachesTheSystem) {
  log::clear();
  SdlAppControl app;
  EXPECT_FALSE(app.quitRequested());
  app.quit();
  EXPECT_TRUE(app.quitRequested());
  EXPECT_FALSE(app.openUrl("--version"));
  EXPECT_FALSE(app.openUrl("file:///bin/sh"));
  EXPECT_EQ(log::engineMessages().size(), 2u);
  log::clear();
}

}  // namespace
}  // namespace ll
