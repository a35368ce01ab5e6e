/*
 * Tells whether the privacy notice was accepted, and builds request options that ignore the stored
 * settings. The recording service shows no advert: each call goes through record(), and the banner
 * and initialise calls also set a flag.
 */
#include "platform/services/advertising.h"

#include <algorithm>

namespace ll {

bool noticeAccepted(const SettingsStore& settings) { return settings.getInt(kConsentKey) == 1; }

AdRequestOptions adRequestOptions(const SettingsStore&) {
  // Adverts to children are never interest-based, consent or not.
  return AdRequestOptions{.personalised = false, .childDirected = true};
}

// Holds a reference, so the settings store must outlive this service.
RecordingAdService::RecordingAdService(const SettingsStore& settings) : settings_(settings) {}

void RecordingAdService::record(Call call) { calls_.push_back({call, adRequestOptions(settings_)}); }

void RecordingAdService::initialise() {
  record(Call::Initialise);
  initialised_ = true;
}

void RecordingAdService::showBanner() {
  record(Call::ShowBanner);
  bannerShown_ = true;
}

// Recorded even when no banner is up, so repeated calls each count.
void RecordingAdService::hideBanner() {
  record(Call::HideBanner);
  bannerShown_ = false;
}

void RecordingAdService::requestInterstitial() { record(Call::RequestInterstitial); }

int RecordingAdService::count(Call call) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [call](const Record& r) { return r.call == call; }));
}

}  // namespace ll
