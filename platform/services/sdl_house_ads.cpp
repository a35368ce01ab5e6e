/*
 * Runs the house adverts as a small state machine: a banner flag and a card that holds the game's
 * time while it shows. Requests are recorded whether served or refused. While the card is up,
 * pointer and key blockers take the input, and a per-frame stage counts down to its timeout.
 * Drawing is separate: the attached renderer calls back each time it wants the current quads.
 */
#include "platform/services/sdl_house_ads.h"

#include <SDL.h>

#include "platform/input/input.h"
#include "platform/loop/time.h"
#include "platform/loop/world.h"
#include "platform/render/sdl_renderer.h"
#include "platform/scene/camera.h"

namespace ll {

namespace {

// The adverts are laid out in the standard 15 x 10 view (kViewAspect), whatever a scene's
// camera does.
constexpr float kViewHeight = 10.0f;  // units

// Takes the scale from the height of the fitted view: if that is 1000 pixels, one unit is 100
// pixels.
float pixelsPerUnit(float screenW, float screenH) { return fitView(kViewAspect, screenW, screenH).h / kViewHeight; }

const char* callName(HouseAds::Call c) {
  switch (c) {
    case HouseAds::Call::Initialise: return "initialise";
    case HouseAds::Call::ShowBanner: return "show banner";
    case HouseAds::Call::HideBanner: return "hide banner";
    case HouseAds::Call::RequestInterstitial: return "interstitial";
  }
  return "?";
}

}  // namespace

// The settings are held by reference and read again at each request, so they must outlive this
// object.
HouseAds::HouseAds(const SettingsStore& settings) : settings_(settings) {
  stage_ = world::addStage(FrameStage::Animate, [this](float) { tick(); });
}

// The stage, blockers and overlay all call back into this object, so they are removed here. The
// blockers and the time hold are released only if a card is up, since only then did this object
// set them.
HouseAds::~HouseAds() {
  world::removeStage(stage_);
  if (card_) {
    world::setPointerBlocker(nullptr);
    world::setKeyBlocker(nullptr);
    world::time().setHeld(false);
  }
  if (renderer_) renderer_->removeOverlay(overlay_);
}

bool HouseAds::record(Call call, bool served) {
  lastOptions_ = adRequestOptions(settings_);
  // At 256 entries the oldest 128 go in one step, so the erase does not run on every later call.
  if (requests_.size() >= kMaxRemembered) requests_.erase(requests_.begin(), requests_.begin() + kMaxRemembered / 2);
  requests_.push_back({call, lastOptions_, served});
  SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "house ads: %s%s (%s, %s)", callName(call), served ? "" : " refused",
               lastOptions_.personalised ? "personalised" : "non-personalised",
               lastOptions_.childDirected ? "child-directed" : "not child-directed");
  return served;
}

void HouseAds::initialise() { initialised_ = record(Call::Initialise, true); }

void HouseAds::showBanner() {
  if (record(Call::ShowBanner, initialised_)) banner_ = true;
}

void HouseAds::hideBanner() {
  record(Call::HideBanner, initialised_);
  // Cleared even when the call is recorded as refused.
  banner_ = false;
}

void HouseAds::requestInterstitial() {
  // A second request while a card is up is refused, so it cannot restart the timeout.
  if (record(Call::RequestInterstitial, initialised_ && !card_)) openCard();
}

void HouseAds::openCard() {
  card_ = true;
  closePressed_ = false;
  // Real time is used because the hold set next stops the game, and the timeout must still run.
  cardOpenedAt_ = world::time().realTime();
  // The game under the card waits, as an app covered by an advert pauses.
  world::time().setHeld(true);
  world::setPointerBlocker([this](const Input& in) { return takeTouch(in); });
  world::setKeyBlocker([this](const Input& in) { return takeKeys(in); });
}

void HouseAds::closeCard() {
  card_ = false;
  closePressed_ = false;
  world::time().setHeld(false);
  world::setPointerBlocker(nullptr);
  world::setKeyBlocker(nullptr);
}

bool HouseAds::takeTouch(const Input& in) {
  if (!card_) return false;
  // Like a button: it closes when a press that began on it is released on it.
  const Rect close = closeRect(world::screenWidth(), world::screenHeight());
  // A press elsewhere clears the flag, so sliding onto the cross and releasing there does not
  // close the card.
  if (in.pointerPressed()) {
    closePressed_ = close.contains(in.pointerPosition());
  } else if (in.pointerReleased()) {
    const bool hit = closePressed_ && close.contains(in.pointerPosition());
    closePressed_ = false;
    if (hit) closeCard();
  }
  // Still true when this release has just closed the card, so the scene does not receive it.
  return true;
}

bool HouseAds::takeKeys(const Input& in) {
  if (!card_) return false;
  // Back closes the card, as its cross does (the card can be closed from the moment it shows);
  // the scene under it never hears the key, nor its release after the card has gone.
  if (in.keyPressed(Key::Back)) closeCard();
  return true;
}

void HouseAds::tick() {
  if (!card_) return;
  const double now = world::time().realTime();
  // Without this, a clock reset from 100 to 0 would keep the card up for about 105 seconds;
  // instead the five seconds start again.
  if (now < cardOpenedAt_) cardOpenedAt_ = now;  // the engine's clocks were reset
  world::time().setHeld(true);                    // and a reset lets go of the hold
  // The small tolerance lets summed frame times that land a hair under five seconds still count.
  if (now - cardOpenedAt_ >= kCardSeconds - 1e-9) closeCard();
}

HouseAds::Rect HouseAds::bannerRect(float screenW, float screenH) {
  const float ppu = pixelsPerUnit(screenW, screenH);
  const float w = kBannerWidth * ppu;
  return {(screenW - w) * 0.5f, 0, w, kBannerHeight * ppu};
}

HouseAds::Rect HouseAds::cardRect(float screenW, float screenH) {
  const float ppu = pixelsPerUnit(screenW, screenH);
  const float w = kCardWidth * ppu, h = kCardHeight * ppu;
  return {(screenW - w) * 0.5f, (screenH - h) * 0.5f, w, h};
}

// The inset places the button's centre, not its edge. At 100 pixels per unit on a 1500 x 1000
// screen the card is 1100 x 750 at (200, 125), so the 160 pixel button starts at (1180, 85) and
// sticks out 40 pixels above and to the right of the card.
HouseAds::Rect HouseAds::closeRect(float screenW, float screenH) {
  const float ppu = pixelsPerUnit(screenW, screenH);
  const Rect card = cardRect(screenW, screenH);
  const float s = kCloseSize * ppu, inset = kCloseInset * ppu;
  return {card.x + card.w - inset - s * 0.5f, card.y + inset - s * 0.5f, s, s};
}

// Order matters: the dimming comes after the banner and so darkens it too, and the cross comes
// last to lie on the card.
void HouseAds::appendQuads(float screenW, float screenH, std::vector<ImmediateQuad>& out) const {
  auto add = [&out](const char* image, Color c, Rect r) { out.push_back({image, c, 0, r.x, r.y, r.w, r.h}); };
  if (banner_) add(kBannerPicture, {}, bannerRect(screenW, screenH));
  if (card_) {
    add("dim", {0, 0, 0, kDimAlpha}, {0, 0, screenW, screenH});
    add("ad_card", {}, cardRect(screenW, screenH));
    add("ad_close", {}, closeRect(screenW, screenH));
  }
}

void HouseAds::attach(SdlRenderer& renderer) {
  // Drops the earlier overlay first, so attaching again does not draw the adverts twice.
  if (renderer_) renderer_->removeOverlay(overlay_);
  renderer_ = &renderer;
  overlay_ = renderer.addOverlay(
      [this](float w, float h, std::vector<ImmediateQuad>& out) { appendQuads(w, h, out); });
}

void HouseAds::detach() {
  if (renderer_) renderer_->removeOverlay(overlay_);
  // Forgetting the renderer keeps the destructor and a later attach from touching one that is
  // gone.
  renderer_ = nullptr;
}

}  // namespace ll
