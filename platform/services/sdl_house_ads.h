#pragma once
// The built-in house adverts: a banner strip along the top edge of the screen and a full-screen
// card over a dimmed game with a large close button; the card also closes by itself. Both carry
// the "AD" mark in their art. Drawn as an overlay of the SDL renderer, above everything.

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/loop/immediate_draw.h"
#include "platform/base/math.h"
#include "platform/services/advertising.h"

namespace ll {

class Input;
class SdlRenderer;

class HouseAds final : public AdService {
 public:
  // The banner runs along the top edge, never the bottom: small children rest their wrists on
  // the bottom edge of a landscape screen. Sizes are in view units (the 15 x 10 view).
  static constexpr float kBannerWidth = 15.0f;
  static constexpr float kBannerHeight = 1.2f;
  static constexpr float kCardWidth = 11.0f;
  static constexpr float kCardHeight = 7.5f;
  // The close button: well above the 1.2 unit touch minimum, centred this far in from the
  // card's top-right corner.
  static constexpr float kCloseSize = 1.6f;
  static constexpr float kCloseInset = 0.4f;
  // The game behind the card is darkened to this alpha.
  static constexpr float kDimAlpha = 0.6f;
  // The card closes by itself after this many seconds of real time.
  static constexpr double kCardSeconds = 5.0;
  // At most this many requests are remembered; older ones are dropped.
  static constexpr std::size_t kMaxRemembered = 256;
  // The banner's picture in the art folder.
  static constexpr const char* kBannerPicture = "ad_banner";

  enum class Call { Initialise, ShowBanner, HideBanner, RequestInterstitial };
  struct Request {
    Call call;
    AdRequestOptions options;  // from the stored settings at the moment of the call
    bool served;               // false when refused (not initialised, or a card already up)
  };
  // A rectangle in screen pixels, origin top left.
  struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  };

  explicit HouseAds(const SettingsStore& settings);
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;
  ~HouseAds() override;

  void initialise() override;
  void showBanner() override;
  void hideBanner() override;
  void requestInterstitial() override;

  bool initialised() const { return initialised_; }
  bool bannerShown() const { return banner_; }
  bool cardShown() const { return card_; }
  const std::vector<Request>& requests() const { return requests_; }
  // The options of the last call, child-directed and non-personalised before any call.
  AdRequestOptions lastOptions() const { return lastOptions_; }

  // Where the parts go on a screen of this size.
  static Rect bannerRect(float screenW, float screenH);
  static Rect cardRect(float screenW, float screenH);
  static Rect closeRect(float screenW, float screenH);
  // What is on screen now, as pictures over screen rectangles, back to front.
  void appendQuads(float screenW, float screenH, std::vector<ImmediateQuad>& out) const;

  // Draws through this renderer from now on; the renderer must outlive this service.
  void attach(SdlRenderer& renderer);
  // Stops drawing into the attached renderer, before it goes (the browser rebuilds its renderer
  // when the WebGL context is restored).
  void detach();

 private:
  bool record(Call call, bool served);
  void openCard();
  void closeCard();
  bool takeTouch(const Input& input);  // the engine's pointer blocker while the card shows
  bool takeKeys(const Input& input);   // and its key blocker: back closes the card
  void tick();                          // once a frame: the card's own timeout

  const SettingsStore& settings_;
  bool initialised_ = false;
  bool banner_ = false;
  bool card_ = false;
  bool closePressed_ = false;
  double cardOpenedAt_ = 0;  // engine real time
  std::vector<Request> requests_;
  AdRequestOptions lastOptions_;
  int stage_ = 0;
  SdlRenderer* renderer_ = nullptr;
  int overlay_ = 0;
};

}  // namespace ll
