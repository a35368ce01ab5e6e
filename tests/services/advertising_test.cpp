#include "platform/services/advertising.h"

#include <gtest/gtest.h>

#include <optional>

namespace ll {
namespace {

using Call = RecordingAdService::Call;

TEST(AdRequestOptionsTest, PersonalisedOnlyWhenConsentSetIsOneAndAlwaysChildDirected) {
  struct Case {
    std::optional<int> consent;  // nullopt: key absent
    bool personalised;
  };
  const Case cases[] = {{std::nullopt, false}, {1, true}, {0, false}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    MemorySettings settings;
    if (c.consent) settings.setInt("ConsentSet", *c.consent);
    const AdRequestOptions o = adRequestOptions(settings);
    EXPECT_EQ(o.personalised, c.personalised) << (c.consent ? *c.consent : -999);
    EXPECT_TRUE(o.childDirected);
  }
}

TEST(RecordingAdServiceTest, RecordsEachCallWithTheOptionsInForceAtThatMoment) {
  MemorySettings settings;
  RecordingAdService ads(settings);
  EXPECT_FALSE(ads.initialised());
  EXPECT_FALSE(ads.bannerShown());

  ads.initialise();
  settings.setInt("ConsentSet", 1);  // consent given after initialising
  ads.showBanner();
  ads.requestInterstitial();
  settings.setInt("ConsentSet", 0);
  ads.hideBanner();

  const AdRequestOptions plain{false, true};
  const AdRequestOptions personal{true, true};
  ASSERT_EQ(ads.calls().size(), 4u);
  EXPECT_EQ(ads.calls()[0].call, Call::Initialise);
  EXPECT_EQ(ads.calls()[0].options, plain);
  EXPECT_EQ(ads.calls()[1].call, Call::ShowBanner);
  EXPECT_EQ(ads.calls()[1].options, personal);
  EXPECT_EQ(ads.calls()[2].call, Call::RequestInterstitial);
  EXPECT_EQ(ads.calls()[2].options, personal);
  EXPECT_EQ(ads.calls()[3].call, Call::HideBanner);
  EXPECT_EQ(ads.calls()[3].options, plain);
}

TEST(RecordingAdServiceTest, TracksTheBannerAndCountsCallsAndClearKeepsTheServiceState) {
  MemorySettings settings;
  RecordingAdService ads(settings);
  ads.initialise();
  ads.showBanner();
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
