#pragma once
// The advertising service the scripts call (initialise, banner, interstitial), the request
// options every call carries (always child-directed and never personalised: the game is made for
// young children, and a tap on the privacy notice's tick is no parent's verifiable consent), and
// the recording fake the tests use. The game uses no result from any call.

#include <string_view>
#include <vector>

#include "platform/services/settings.h"

namespace ll {

struct AdRequestOptions {
  bool personalised = false;
  bool childDirected = true;
  bool operator==(const AdRequestOptions&) const = default;
};

// The stored key the privacy notice writes (1) when a grown-up accepts it.
inline constexpr std::string_view kConsentKey = "ConsentSet";

// Whether the privacy notice was accepted: "ConsentSet" holds 1. It only records that; it never
// turns adverts personal.
bool noticeAccepted(const SettingsStore& settings);

// The options of every request: child-directed and non-personalised, whatever is stored.
AdRequestOptions adRequestOptions(const SettingsStore& settings);

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void initialise() = 0;
  virtual void showBanner() = 0;
  virtual void hideBanner() = 0;
  virtual void requestInterstitial() = 0;
};

// Records each call with the request options in force when it was made.
class RecordingAdService final : public AdService {
 public:
  enum class Call { Initialise, ShowBanner, HideBanner, RequestInterstitial };
  struct Record {
    Call call;
    AdRequestOptions options;
  };

  explicit RecordingAdService(const SettingsStore& settings);

  void initialise() override;
  void showBanner() override;
  void hideBanner() override;
  void requestInterstitial() override;

  const std::vector<Record>& calls() const { return calls_; }
  int count(Call call) const;
  // Forgets the recorded calls; whether it was initialised and the banner state stay.
  void clear() { calls_.clear(); }
  // The last banner call was a show (whether or not the service was initialised first).
  bool bannerShown() const { return bannerShown_; }
  // initialise() was called at least once.
  bool initialised() const { return initialised_; }

 private:
  void record(Call call);

  const SettingsStore& settings_;
  std::vector<Record> calls_;
  bool bannerShown_ = false;
  bool initialised_ = false;
};

}  // namespace ll
