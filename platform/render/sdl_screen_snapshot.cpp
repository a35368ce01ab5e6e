#include "platform/render/sdl_screen_snapshot.h"

#include <algorithm>

#include "platform/log/log.h"

namespace ll {

bool sameDraw(const DrawCommand& a, const DrawCommand& b) {
  return a.texture == b.texture && a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w &&
         a.src.h == b.src.h && a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h &&
         a.angle == b.angle && a.flip == b.flip && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a && a.clipToView == b.clipToView && a.blend == b.blend &&
         a.hasPivot == b.hasPivot && (!a.hasPivot || (a.pivot.x == b.pivot.x && a.pivot.y == b.pivot.y));
}

bool ScreenSnapshot::Frame::operator==(const Frame& o) const {
  return width == o.width && height == o.height && view.x == o.view.x && view.y == o.view.y && view.w == o.view.w &&
         view.h == o.view.h && background.r == o.background.r && background.g == o.background.g &&
         background.b == o.background.b && texturesMade == o.texturesMade;
}

namespace {

// Output pixels a command fills (a turned one by its own area).
float fill(const DrawCommand& c, const ScreenSnapshot::Frame& f) {
  if (c.angle != 0) return c.dst.w * c.dst.h;
  const bool clip = c.clipToView;
  const float x0 = std::max(clip ? static_cast<float>(f.view.x) : 0.0f, c.dst.x);
  const float y0 = std::max(clip ? static_cast<float>(f.view.y) : 0.0f, c.dst.y);
  const float x1 = std::min(clip ? static_cast<float>(f.view.x + f.view.w) : static_cast<float>(f.width), c.dst.x + c.dst.w);
  const float y1 = std::min(clip ? static_cast<float>(f.view.y + f.view.h) : static_cast<float>(f.height), c.dst.y + c.dst.h);
  return x1 > x0 && y1 > y0 ? (x1 - x0) * (y1 - y0) : 0.0f;
}

}  // namespace

ScreenSnapshot::ScreenSnapshot(SDL_Renderer* sdl) : sdl_(sdl) {
  unsupported_ = !sdl_ || !SDL_RenderTargetSupported(sdl_);
  under_.reserve(256);
  previous_.reserve(256);
  if (!unsupported_) SDL_AddEventWatch(&ScreenSnapshot::onEvent, this);
}

ScreenSnapshot::~ScreenSnapshot() {
  if (!unsupported_) SDL_DelEventWatch(&ScreenSnapshot::onEvent, this);
  release();
}

int ScreenSnapshot::onEvent(void* self, SDL_Event* e) {
  // Some renderers lose what their targets held (a lost device, a lost WebGL context).
  if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
    static_cast<ScreenSnapshot*>(self)->lost_ = true;
  return 0;
}

void ScreenSnapshot::setEnabled(bool on) {
  enabled_ = on;
  if (!on) release();
}

void ScreenSnapshot::release() {
  if (target_) SDL_DestroyTexture(target_);
  target_ = nullptr;
  targetW_ = targetH_ = 0;
  under_.clear();
  previous_.clear();
  recentCount_ = 0;
  idle_ = 0;
}

void ScreenSnapshot::failed() {
  log::warning(std::string("cannot draw into a render target (") + SDL_GetError() + "); every frame is drawn in full");
  release();
  unsupported_ = true;
}

bool ScreenSnapshot::makeTarget(int w, int h) {
  if (target_ && targetW_ == w && targetH_ == h) return true;
  if (target_) SDL_DestroyTexture(target_);
  target_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target_) return false;
  targetW_ = w;
  targetH_ = h;
  // Copied pixel for pixel, replacing what is below.
  SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(target_, SDL_ScaleModeNearest);
  return true;
}

ScreenSnapshot::Plan ScreenSnapshot::plan(const std::vector<DrawCommand>& list, const Frame& frame) {
  lastCovered_ = 0;
  if (!enabled_ || unsupported_) return {};
  if (lost_.exchange(false)) under_.clear();
  // How much of the list is as it was in the last frame, and over the last kSettleFrames.
  std::size_t same = 0;
  if (frame == previousFrame_) {
    const std::size_t n = std::min(list.size(), previous_.size());
    while (same < n && sameDraw(list[same], previous_[same])) ++same;
  }
  previous_.assign(list.begin(), list.end());
  previousFrame_ = frame;
  recent_[recentNext_] = same;
  recentNext_ = (recentNext_ + 1) % kSettleFrames;
  recentCount_ = std::min(recentCount_ + 1, kSettleFrames);
  const std::size_t settled =
      recentCount_ == kSettleFrames ? *std::min_element(recent_.begin(), recent_.end()) : 0;
  // The snapshot holds while its commands are the list's first ones, drawn on the same frame.
  Plan p;
  if (!under_.empty()) {
    const bool holds = frame == underFrame_ && under_.size() <= list.size() &&
                       std::equal(under_.begin(), under_.end(), list.begin(), sameDraw);
    if (holds) p.covered = under_.size();
    else under_.clear();
  }
  // Taken, or taken again with more in it, when enough has settled to save its cost: a copy of
  // the whole output in place of the background and those commands.
  if (settled > p.covered) {
    float added = 0;
    for (std::size_t i = p.covered; i < settled; ++i) added += fill(list[i], frame);
    const float output = static_cast<float>(frame.width) * static_cast<float>(frame.height);
    if (added >= (p.covered > 0 ? kGrowShare : kTakeShare) * output) {
      if (!makeTarget(frame.width, frame.height)) {
        failed();
        return {};
      }
      under_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(settled));
      underFrame_ = frame;
      p = {settled, true};
    }
  }
  // The target is let go when nothing has stayed still for a while (a scene that scrolls).
  idle_ = p.covered > 0 ? 0 : idle_ + 1;
  if (target_ && idle_ > kIdleFrames) {
    SDL_DestroyTexture(target_);
    target_ = nullptr;
    targetW_ = targetH_ = 0;
  }
  lastCovered_ = p.covered;
  return p;
}

}  // namespace ll
