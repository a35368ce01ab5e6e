/*
 * Tests that the ad service uses the same request options whatever the stored consent value is,
 * and that its recording form keeps a true log. Each test builds a settings store first, hands it
 * to RecordingAdService, drives the service and reads back calls(), where a record pairs the call
 * with its options. Clearing that log leaves the initialised and banner state alone.
 */
#include "platform/services/advertising.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ll {
namespace {

using Call = RecordingAdService::Call;

// Whatever "ConsentSet" holds (accepted, refused, absent, out of range, a damaged file line), every
// request is child-directed and never personalised; the key only records that the notice was accepted.
TEST(AdRequestOptionsTest, EveryRequestIsChildDirectedAndNeverPersonalisedWhateverConsentSetHolds) {
  struct Case {
    const char* what;
    const char* file;  // the settings file's text; nullptr: no file
    bool accepted;
  };
  const Case cases[] = {
      {"absent", nullptr, false},
      {"accepted", "ConsentSet=1\n", true},
      {"refused", "ConsentSet=0\n", false},
      {"out of range", "ConsentSet=2\n", false},
      {"negative", "ConsentSet=-1\n", false},
      {"damaged", "ConsentSet=yes please\n", false},
  };
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "ll_ad_options_test";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each round from an empty folder, so that the absent case finds no file even when an
    // earlier run stopped before the clean-up at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "settings.txt";
    // The unnamed stream is destroyed at the semicolon, which flushes and closes the file before
    // FileSettings opens it.
    if (c.file) std::ofstream(file) << kSettingsHeader << "\n" << c.file;
    FileSettings settings(file);
    RecordingAdService ads(settings);
    ads.initialise();
    ads.showBanner();
    ads.requestInterstitial();
    // Stops here on a wrong count, because the loop below would pass without checking anything if
    // the list were empty.
    ASSERT_EQ(ads.calls().size(), 3u);
    for (const RecordingAdService::Record& r : ads.calls()) {
      EXPECT_FALSE(r.options.personalised);
      EXPECT_TRUE(r.options.childDirected);
    }
    // Of the values tried, only 1 counts as accepted; 2, -1 and text that is no number give the
    // same answer as a missing key.
    EXPECT_EQ(noticeAccepted(settings), c.accepted);
  }
  std::filesystem::remove_all(dir);
}

TEST(RecordingAdServiceTest, RecordsEachCallWithTheOptionsInForceAtThatMoment) {
  MemorySettings settings;
  RecordingAdService ads(settings);
  EXPECT_FALSE(ads.initialised());
  EXPECT_FALSE(ads.bannerShown());

  ads.initialise();
  settings.setInt("ConsentSet", 1);  // the notice accepted after initialising changes nothing
  ads.showBanner();
  ads.requestInterstitial();
  ads.hideBanner();

  const AdRequestOptions plain{false, true};
  ASSERT_EQ(ads.calls().size(), 4u);
  EXPECT_EQ(ads.calls()[0].call, Call::Initialise);
  EXPECT_EQ(ads.calls()[1].call, Call::ShowBanner);
  EXPECT_EQ(ads.calls()[2].call, Call::RequestInterstitial);
  EXPECT_EQ(ads.calls()[3].call, Call::HideBanner);
  for (const RecordingAdService::Record& r : ads.calls()) EXPECT_EQ(r.options, plain);
}

TEST(RecordingAdServiceTest, TracksTheBannerAndCountsCallsAndClearKeepsTheServiceState) {
  MemorySettings settings;
  RecordingAdService ads(settings);
  ads.initialise();
  ads.showBanner();
  // A second show while the banner is up is logged again, so the count is 2 while the shown state
  // stays a plain yes.
  ads.showBanner();
  EXPECT_TRUE(ads.bannerShown());
  EXPECT_EQ(ads.count(Call::ShowBanner), 2);
  EXPECT_EQ(ads.count(Call::HideBanner), 0);

  ads.clear();
  EXPECT_TRUE(ads.calls().empty());
  EXPECT_EQ(ads.count(Call::ShowBanner), 0);
  EXPECT_TRUE(ads.initialised()) << "clearing the record does not undo the service's state";
  EXPECT_TRUE(ads.bannerShown());

  ads.hideBanner();
  EXPECT_FALSE(ads.bannerShown());
  EXPECT_EQ(ads.count(Call::HideBanner), 1);
}

}  // namespace
}  // namespace ll
