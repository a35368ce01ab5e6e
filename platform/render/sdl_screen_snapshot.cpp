#include "platform/render/sdl_screen_snapshot.h"

#include <algorithm>
#include <cmath>

#include "platform/log/log.h"

namespace ll {

bool sameDraw(const DrawCommand& a, const DrawCommand& b) {
  return a.texture == b.texture && a.src.x == b.src.x && a.src.y == b.src.y && a.src.w == b.src.w &&
         a.src.h == b.src.h && a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w && a.dst.h == b.dst.h &&
         a.angle == b.angle && a.flip == b.flip && a.color.r == b.color.r && a.color.g == b.color.g &&
         a.color.b == b.color.b && a.color.a == b.color.a && a.clipToView == b.clipToView && a.blend == b.blend && a.fill == b.fill &&
         a.hasPivot == b.hasPivot && (!a.hasPivot || (a.pivot.x == b.pivot.x && a.pivot.y == b.pivot.y));
}

bool ScreenSnapshot::Frame::operator==(const Frame& o) const {
  return width == o.width && height == o.height && view.x == o.view.x && view.y == o.view.y && view.w == o.view.w &&
         view.h == o.view.h && background.r == o.background.r && background.g == o.background.g &&
         background.b == o.background.b && texturesMade == o.texturesMade;
}

namespace {

// The output pixels a command can touch, inside its clip: its rectangle, or the box around it
// turned; a pixel of margin for rounding. Empty (w <= 0) when it is off the output.
SDL_FRect pixelsOf(const DrawCommand& c, const ScreenSnapshot::Frame& f) {
  float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
  if (c.angle != 0) {
    const float px = c.dst.x + (c.hasPivot ? c.pivot.x : c.dst.w * 0.5f);
    const float py = c.dst.y + (c.hasPivot ? c.pivot.y : c.dst.h * 0.5f);
    const double a = c.angle * 3.14159265358979323846 / 180.0;
    const float cs = static_cast<float>(std::cos(a)), sn = static_cast<float>(std::sin(a));
    float lx = 1e30f, ly = 1e30f, hx = -1e30f, hy = -1e30f;
    for (const float cx : {x0, x1})
      for (const float cy : {y0, y1}) {
        const float rx = px + (cx - px) * cs - (cy - py) * sn, ry = py + (cx - px) * sn + (cy - py) * cs;
        lx = std::min(lx, rx);
        ly = std::min(ly, ry);
        hx = std::max(hx, rx);
        hy = std::max(hy, ry);
      }
    x0 = lx, y0 = ly, x1 = hx, y1 = hy;
  }
  const bool clip = c.clipToView;
  x0 = std::max(clip ? static_cast<float>(f.view.x) : 0.0f, x0 - 1);
  y0 = std::max(clip ? static_cast<float>(f.view.y) : 0.0f, y0 - 1);
  x1 = std::min(clip ? static_cast<float>(f.view.x + f.view.w) : static_cast<float>(f.width), x1 + 1);
  y1 = std::min(clip ? static_cast<float>(f.view.y + f.view.h) : static_cast<float>(f.height), y1 + 1);
  return {x0, y0, x1 - x0, y1 - y0};
}

bool overlap(const SDL_FRect& a, const SDL_FRect& b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

float area(const SDL_FRect& r) { return r.w > 0 && r.h > 0 ? r.w * r.h : 0.0f; }

}  // namespace

ScreenSnapshot::ScreenSnapshot(SDL_Renderer* sdl) : sdl_(sdl) {
  unsupported_ = !sdl_ || !SDL_RenderTargetSupported(sdl_);
  for (auto* v : {&under_, &previous_}) v->reserve(256);
  for (auto* v : {&in_, &candidate_}) v->reserve(256);
  stillFor_.reserve(256);
  boxes_.reserve(256);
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
  drop();  // what the last frames drew is kept: it only tells what has stayed still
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

std::size_t ScreenSnapshot::usableEnd(std::vector<char>& in, std::size_t end, bool lift) const {
  std::size_t lifted = 0;
  for (std::size_t m = 0; m < end; ++m) {
    if (in[m]) continue;
    if (++lifted > kMaxLifted) return m;
    for (std::size_t k = m + 1; k < end; ++k) {
      if (!in[k] || !overlap(boxes_[m], boxes_[k])) continue;
      // k must be drawn after m, as in the list: over the snapshot too, or the snapshot ends.
      if (!lift) return k;
      in[k] = 0;
    }
  }
  return end;
}

void ScreenSnapshot::drop() {
  under_.clear();
  in_.clear();
  heldFill_ = 0;
}

ScreenSnapshot::Plan ScreenSnapshot::plan(const std::vector<DrawCommand>& list, const Frame& frame) {
  lastCovered_ = 0;
  if (!enabled_ || unsupported_) return {};
  if (lost_.exchange(false)) drop();
  const std::size_t n = list.size();
  // How long each command has been drawn as it is now, and where it lands.
  const bool sameFrame = frame == previousFrame_;
  stillFor_.resize(n, 0);
  boxes_.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const bool still = sameFrame && i < previous_.size() && sameDraw(list[i], previous_[i]);
    stillFor_[i] = still ? std::min(stillFor_[i] + 1, kSettleFrames) : 0;
    boxes_[i] = pixelsOf(list[i], frame);
  }
  previous_.assign(list.begin(), list.end());
  previousFrame_ = frame;
  // The snapshot holds while its commands are drawn as they were, on the same frame, and the
  // others among them still overlap none of its commands above them.
  Plan p;
  if (!under_.empty()) {
    bool holds = frame == underFrame_ && under_.size() <= n;
    for (std::size_t i = 0; holds && i < under_.size(); ++i) holds = !in_[i] || sameDraw(under_[i], list[i]);
    if (holds && usableEnd(in_, under_.size(), false) == under_.size()) p.end = under_.size();
    else drop();
  }
  // Taken, or taken again with more in it, when enough has settled to pay for its cost: a copy
  // of the whole output in place of the background and the commands it holds.
  candidate_.resize(n);
  for (std::size_t i = 0; i < n; ++i) candidate_[i] = stillFor_[i] >= kSettleFrames;
  std::size_t end = usableEnd(candidate_, n, true);
  while (end > 0 && !candidate_[end - 1]) --end;
  float fill = 0, blended = 0;
  for (std::size_t i = 0; i < end; ++i)
    if (candidate_[i]) {
      fill += area(boxes_[i]);
      if (list[i].blend) blended += area(boxes_[i]);
    }
  const float output = static_cast<float>(frame.width) * static_cast<float>(frame.height);
  if (end > 0 && blended >= kTakeBlendShare * output &&
      fill >= (p.end > 0 ? heldFill_ + kGrowShare * output : kTakeShare * output)) {
    if (!makeTarget(frame.width, frame.height)) {
      failed();
      return {};
    }
    under_.assign(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end));
    in_.assign(candidate_.begin(), candidate_.begin() + static_cast<std::ptrdiff_t>(end));
    heldFill_ = fill;
    underFrame_ = frame;
    p = {end, true};
  }
  if (p.end > 0)
    for (std::size_t i = 0; i < p.end; ++i) lastCovered_ += in_[i] ? 1 : 0;
  // The target is let go when nothing has stayed still for a while (a scene that scrolls).
  idle_ = p.end > 0 ? 0 : idle_ + 1;
  if (target_ && idle_ > kIdleFrames) {
    SDL_DestroyTexture(target_);
    target_ = nullptr;
    targetW_ = targetH_ = 0;
  }
  return p;
}

}  // namespace ll
