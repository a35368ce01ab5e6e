#include "platform/render/sdl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/log/log.h"
#include "platform/loop/immediate_draw.h"
#include "platform/loop/world.h"
#include "platform/physics/interpolate.h"
#include "platform/render/particle_emitter.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/camera.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene_edits.h"

namespace ll {

namespace {

// Rectangles beyond this many pixels from the origin, or larger, are far off any screen: they are
// dropped before SDL turns them into integers.
constexpr float kMaxPixels = 1 << 20;
// A turned or mirrored picture whose turned box is this many times the output's area is left
// out: the software renderer turns the whole of it, which takes seconds, to show a sliver.
constexpr float kMaxTurnedAreaPerOutput = 16;
// The tallest line of text drawn and the widest wrap, in pixels: a font opened larger would
// need glyph images of gigabytes.
constexpr float kMaxTextLinePixels = 2048;
constexpr float kMaxTextWrapPixels = 16384;

bool drawable(const SDL_FRect& r) {
  return std::fabs(r.x) <= kMaxPixels && std::fabs(r.y) <= kMaxPixels && r.w > 0 && r.w <= kMaxPixels && r.h > 0 &&
         r.h <= kMaxPixels;  // false for NaN too
}

// std::lround of the 0 ... 255 value, without the call: for a float of 0 or more, adding a half
// in double is exact, so the truncation rounds halves up as lround does. NaN gives 0, as there.
Uint8 channel(float v) {
  const float x = std::clamp(v, 0.0f, 1.0f) * 255.0f;
  return x >= 0 ? static_cast<Uint8>(static_cast<int>(static_cast<double>(x) + 0.5)) : 0;
}
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// The camera as drawn in this frame: where its Interpolate puts it between two fixed steps
// (the camera itself when it moves only between frames).
const Camera& drawnCamera(const Camera& cam) {
  const Vec3 shift = drawOffset(cam.object());
  if (shift == Vec3{}) return cam;
  static GameObject holder("DrawnCamera");
  static Camera& drawn = holder.addComponent<Camera>();
  drawn.halfHeight = cam.halfHeight;
  drawn.aspect = cam.aspect;
  drawn.background = cam.background;
  holder.setLocalPosition(cam.object().position() + shift);
  return drawn;
}

SDL_Rect roundRect(const Viewport& v) {
  const int x0 = static_cast<int>(std::lround(v.x)), y0 = static_cast<int>(std::lround(v.y));
  const int x1 = static_cast<int>(std::lround(v.x + v.w)), y1 = static_cast<int>(std::lround(v.y + v.h));
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

struct SdlRenderer::Frame {
  Frame(const Camera* c, float outputW, float outputH)
      : cam(c), w(outputW), h(outputH), camPos(c->object().position()), vp(c->viewport(outputW, outputH)),
        viewPpu(vp.h / (2 * c->halfHeight)) {}
  const Camera* cam;
  float w, h;       // output pixels
  float ppu = 0;    // output pixels per unit
  // What Camera::worldToScreen and viewToScreen read of the camera, taken once a frame; the
  // two below are theirs, step for step.
  Vec3 camPos;
  Viewport vp;
  float viewPpu;
  // World units to output pixels (y down).
  Vec2 world(Vec3 p) const { return view({p.x - camPos.x, p.y - camPos.y}); }
  // View units (screen-fixed UI) to output pixels.
  Vec2 view(Vec2 p) const { return {vp.x + vp.w * 0.5f + p.x * viewPpu, vp.y + vp.h * 0.5f - p.y * viewPpu}; }
};

SdlRendererBuild SdlRenderer::create(SDL_Renderer* sdl, const std::filesystem::path& assetDir,
                                     PictureDecodeJob* first) {
  SdlRendererBuild out;
  if (!sdl) {
    out.error = "no SDL renderer to draw with";
    return out;
  }
  std::unique_ptr<SdlRenderer> r(new SdlRenderer(sdl));
  if (!r->solid_.texture) {
    out.error = std::string("cannot make a texture: ") + SDL_GetError();
    return out;
  }
  const std::string pictures = first ? r->textures_.index(assetDir / "art") : r->textures_.loadFolder(assetDir / "art");
  if (std::string e = !pictures.empty() || !first ? pictures : r->textures_.adopt(*first); !e.empty()) {
    out.error = e;
    return out;
  }
  if (std::string e = r->texts_.loadFonts(assetDir / "fonts"); !e.empty()) {
    out.error = e;
    return out;
  }
  out.renderer = std::move(r);
  return out;
}

SdlRenderer::SdlRenderer(SDL_Renderer* sdl) : sdl_(sdl), textures_(sdl), texts_(sdl), snapshot_(sdl) {
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
  if (white) {
    SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
    solid_.texture = SDL_CreateTextureFromSurface(sdl, white);
    SDL_FreeSurface(white);
  }
  if (solid_.texture) {
    SDL_SetTextureBlendMode(solid_.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(solid_.texture, SDL_ScaleModeNearest);
    solid_.width = solid_.height = 1;
  }
  commands_.reserve(256);
  textPlacements_.reserve(kMaxTextPlacements);
  // The kept lists too: a pop-up or a sign switched on mid-scene must not grow them then.
  world_.reserve(1024);
  drawOrder_.reserve(1024);
  uiObjects_.reserve(256);
  uiParts_.reserve(512);
}

SdlRenderer::~SdlRenderer() {
  if (solid_.texture) SDL_DestroyTexture(solid_.texture);
}

int SdlRenderer::addOverlay(Overlay overlay) {
  overlays_.push_back({nextOverlay_, std::move(overlay)});
  return nextOverlay_++;
}

void SdlRenderer::removeOverlay(int id) {
  overlays_.erase(std::remove_if(overlays_.begin(), overlays_.end(), [&](const OverlayEntry& o) { return o.id == id; }),
                  overlays_.end());
}

const TextureInfo* SdlRenderer::picture(const std::string& name) {
  if (name.empty()) return &solid_;
  if (const TextureInfo* t = textures_.use(name)) return t;
  // Not loaded yet (a pop-up shown for the first time, a scene's first frame): noted, and the
  // frame is built again once every such picture is loaded.
  if (textures_.loadable(name)) {
    if (collectMissing_) {
      missing_.insert(name);
      return nullptr;
    }
    if (const TextureInfo* t = textures_.acquire(name)) return t;
  }
  if (warnedMissing_.insert(name).second) log::warning("no picture named \"" + name + "\" in the art folder");
  return nullptr;
}

const TextureInfo* SdlRenderer::picture(const std::string& name, HeldPicture& held) {
  if (held.generation == textures_.generation() && name.size() == held.length &&
      std::memcmp(name.data(), held.name, held.length) == 0) {
    if (held.tex != &solid_) textures_.markUsed(held.tex);
    return held.tex;
  }
  const TextureInfo* tex = picture(name);
  held.generation = 0;
  if (tex && name.size() <= HeldPicture::kHeldName) {
    held.tex = tex;
    held.generation = textures_.generation();  // as of after any picture the look-up loaded
    held.length = static_cast<std::uint8_t>(name.size());
    std::memcpy(held.name, name.data(), name.size());
  }
  return tex;
}

void SdlRenderer::push(const TextureInfo* tex, SDL_FRect dst, double angle, SDL_RendererFlip flip, Color c,
                       bool clip) {
  if (!drawable(dst) || !std::isfinite(angle)) return;
  if (angle != 0 || flip != SDL_FLIP_NONE) {
    // What the software renderer turns is the box around the turned picture.
    const double a = angle * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    const double boxArea = (dst.w * c + dst.h * s) * (dst.w * s + dst.h * c);
    if (boxArea > kMaxTurnedAreaPerOutput * outputArea_) return;
  }
  DrawCommand cmd;
  if (tex) {
    cmd.texture = tex->texture;
    cmd.src = {0, 0, tex->width, tex->height};
    cmd.color = toSdl(c);
  } else {
    cmd.texture = solid_.texture;
    cmd.src = {0, 0, 1, 1};
    cmd.color = kMissingColor;
    cmd.color.a = toSdl(c).a;  // a faded-out object stays hidden
  }
  if (cmd.color.a == 0) return;
  // Nothing shows through an opaque picture drawn whole at full alpha: no blending (the fill
  // rate a modest GPU, or a software renderer, spends on a full-screen backdrop halves).
  cmd.blend = !(tex && tex->opaque && cmd.color.a == 255 && angle == 0);
  // A plain box (the white picture tinted) drawn so is its tint: a fill reads no texture, which
  // is what a software rasteriser and a modest GPU spend most of a textured fill on.
  cmd.fill = !cmd.blend && tex->white;
  cmd.dst = dst;
  cmd.angle = angle;
  cmd.flip = flip;
  cmd.clipToView = clip;
  commands_.push_back(cmd);
}

void SdlRenderer::pushTurned(const TextureInfo* tex, SDL_FRect dst, double angle, SDL_FPoint centre, Color c,
                             SDL_RendererFlip flip) {
  const std::size_t before = commands_.size();
  push(tex, dst, angle, flip, c, true);
  if (angle == 0 || commands_.size() == before) return;
  DrawCommand& cmd = commands_.back();
  cmd.hasPivot = true;
  cmd.pivot = {centre.x - dst.x, centre.y - dst.y};
}

void SdlRenderer::drawFrame() {
  buildFrame();
  submitFrame();
}

void SdlRenderer::buildFrame() {
  // A picture first drawn in this frame is drawn in it: the pictures the frame finds missing
  // are decoded together (in parallel), then the frame is built again with them.
  collectMissing_ = true;
  buildOnce();
  collectMissing_ = false;
  if (missing_.empty()) return;
  if (std::string e = textures_.load(missing_); !e.empty()) log::warning(e);
  missing_.clear();
  buildOnce();
}

void SdlRenderer::buildOnce() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  const Camera* camPtr = world::mainCamera();
  Frame f(camPtr ? &drawnCamera(*camPtr) : &standardCamera(), static_cast<float>(ow), static_cast<float>(oh));
  // The scene fills the drawn area (the safe frame and the bleed around it); units are the
  // safe frame's.
  view_ = f.cam->drawnArea(f.w, f.h);
  outputArea_ = f.w * f.h;
  f.ppu = f.cam->halfHeight > 0 ? f.vp.h / (2 * f.cam->halfHeight) : 0;

  commands_.clear();
  gather();
  warm_.warm();
  textPlacements_.clear();
  addSprites(f);
  addUi(f);
  quads_.assign(world::immediate().quads().begin(), world::immediate().quads().end());
  // Lower depth is in front, so it is drawn last; equal depths keep the order they were made.
  // An insertion sort: stable without the buffer std::stable_sort allocates, and the frame's
  // quads are few and mostly in order already.
  for (std::size_t i = 1; i < quads_.size(); ++i) {
    const ImmediateQuad q = quads_[i];
    std::size_t j = i;
    for (; j > 0 && quads_[j - 1].depth < q.depth; --j) quads_[j] = quads_[j - 1];
    quads_[j] = q;
  }
  addScreenQuads(f, quads_);
  quads_.clear();
  for (const OverlayEntry& o : overlays_) o.fn(world::screenWidth(), world::screenHeight(), quads_);
  addScreenQuads(f, quads_);
  background_ = toSdl(f.cam->background);
}

void SdlRenderer::submitFrame() {
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(sdl_, &ow, &oh);
  const ScreenSnapshot::Frame frame{ow, oh, roundRect(view_), background_, textures_.made() + texts_.made()};
  // The last opaque picture over the whole view (a backdrop) hides the view's clear and every
  // picture in the view before it.
  cover_ = kNoCover;
  const SDL_Rect v = frame.view;
  for (std::size_t i = commands_.size(); i-- > 0;) {
    const DrawCommand& c = commands_[i];
    if (!c.blend && c.angle == 0 && c.clipToView && c.dst.x <= v.x && c.dst.y <= v.y && c.dst.x + c.dst.w >= v.x + v.w &&
        c.dst.y + c.dst.h >= v.y + v.h) {
      cover_ = i;
      break;
    }
  }
  ScreenSnapshot::Plan plan = snapshot_.plan(commands_, frame);
  if (plan.take) {
    // What stays still, into the snapshot, as it would be drawn on the screen.
    if (SDL_SetRenderTarget(sdl_, snapshot_.target()) == 0) {
      drawBackground(ow, oh);
      execute(0, plan.end, Part::Snapshot);
      SDL_SetRenderTarget(sdl_, nullptr);
    } else {
      snapshot_.failed();
      plan = {};
    }
  }
  if (plan.end > 0) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    SDL_RenderCopy(sdl_, snapshot_.target(), nullptr, nullptr);
    execute(0, plan.end, Part::OverSnapshot);
  } else {
    drawBackground(ow, oh);
  }
  execute(plan.end, commands_.size(), Part::All);
  texts_.endFrame();
  textures_.endFrame();
}

void SdlRenderer::drawBackground(int ow, int oh) {
  // Background: the camera's colour inside the view (unless a picture covers it), ink in the
  // bars around it; every pixel is written once.
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  if (cover_ == kNoCover) {
    SDL_SetRenderDrawColor(sdl_, background_.r, background_.g, background_.b, 255);
    SDL_RenderClear(sdl_);
  }
  const SDL_Rect v = roundRect(view_);
  const SDL_Rect bars[4] = {{0, 0, ow, std::max(0, v.y)},
                            {0, v.y + v.h, ow, std::max(0, oh - (v.y + v.h))},
                            {0, v.y, std::max(0, v.x), v.h},
                            {v.x + v.w, v.y, std::max(0, ow - (v.x + v.w)), v.h}};
  SDL_SetRenderDrawColor(sdl_, kBarColor.r, kBarColor.g, kBarColor.b, kBarColor.a);
  for (const SDL_Rect& bar : bars)
    if (bar.w > 0 && bar.h > 0) SDL_RenderFillRect(sdl_, &bar);
}

void SdlRenderer::preparePictures(const std::set<std::string, std::less<>>& names,
                                  const std::set<std::string, std::less<>>& ahead) {
  textures_.keepOnly(names);
  textures_.decodeAhead(ahead);
}

void SdlRenderer::execute(std::size_t begin, std::size_t end, Part part) {
  const SDL_Rect viewRect = roundRect(view_);
  bool clipped = false;
  for (std::size_t i = begin; i < end; ++i) {
    if (part != Part::All && snapshot_.holds(i) != (part == Part::Snapshot)) continue;
    const DrawCommand& c = commands_[i];
    if (hiddenUnderCover(i)) continue;
    if (c.clipToView != clipped) {
      SDL_RenderSetClipRect(sdl_, c.clipToView ? &viewRect : nullptr);
      clipped = c.clipToView;
    }
    if (c.fill) {
      SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(sdl_, c.color.r, c.color.g, c.color.b, 255);
      SDL_RenderFillRectF(sdl_, &c.dst);
      continue;
    }
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    SDL_SetTextureBlendMode(c.texture, c.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(sdl_, c.texture, &c.src, &c.dst);
    else
      SDL_RenderCopyExF(sdl_, c.texture, &c.src, &c.dst, c.angle, c.hasPivot ? &c.pivot : nullptr, c.flip);
  }
  if (clipped) SDL_RenderSetClipRect(sdl_, nullptr);
}

// --- World ---------------------------------------------------------------------------------

void SdlRenderer::gather() {
  // One walk of the scene for everything drawn: world drawables in tree order, and the objects
  // with UI. Only after an edit of a scene: an idle frame draws what the last one found.
  const std::uint64_t edits = detail::sceneEdits();
  if (edits == gatheredAt_) return;
  gatheredAt_ = edits;
  world_.clear();
  drawOrder_.clear();
  uiObjects_.clear();
  uiParts_.clear();
  world::visitAll([this](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    const UiElement* ui = nullptr;
    for (auto& c : o.components()) {
      if (!c->enabled() || c->destroyed()) continue;  // the object is active: that is the rest
      const int seq = static_cast<int>(world_.size());
      if (auto* s = dynamic_cast<const Sprite*>(c.get())) {
        world_.push_back({s, nullptr, interpolationOf(o), {}});
        drawOrder_.push_back({s->sortingOrder, seq});
      } else if (auto* e = dynamic_cast<const ParticleEmitter*>(c.get())) {
        world_.push_back({nullptr, e, nullptr, {}});
        drawOrder_.push_back({e->sortingOrder, seq});
      } else if (!ui) {
        ui = dynamic_cast<const UiElement*>(c.get());
      }
    }
    if (!ui) return;
    // Its pictures and texts, switched on or not (that is asked each frame).
    const auto begin = static_cast<std::uint32_t>(uiParts_.size());
    const Button* button = o.get<Button>();
    for (auto& c : o.components()) {
      if (auto* img = dynamic_cast<const Image*>(c.get())) uiParts_.push_back({img, img, button, {}});
      else if (auto* txt = dynamic_cast<const Text*>(c.get())) uiParts_.push_back({txt, nullptr, nullptr, {}});
    }
    uiObjects_.push_back({ui, begin, static_cast<std::uint32_t>(uiParts_.size()), false});
  });
  warm_.clear();
  auto addObject = [&](const GameObject* o) {
    for (; o; o = o->parent()) warm_.add(o);
  };
  for (const WorldItem& item : world_) {
    if (item.sprite) {
      warm_.add(item.sprite);
      addObject(item.sprite->ownerPtr());
      warm_.add(item.moved);
    } else {
      warm_.add(item.emitter);
    }
  }
  for (const UiPart& p : uiParts_) {
    if (p.image) warm_.add(p.image);
    else warm_.add(static_cast<const Text*>(p.element));
    addObject(p.element->ownerPtr());
    warm_.add(p.button);
  }
  warm_.seal();
}

void SdlRenderer::addSprites(const Frame& f) {
  // Higher sorting order in front; equal orders keep tree order (sorted on it too, as
  // std::stable_sort would allocate a buffer every frame).
  // Scripts may change an order at any time: read again every frame. Last frame's order is
  // usually this one's, and then there is nothing to sort.
  for (DrawKey& k : drawOrder_) {
    const WorldItem& item = world_[static_cast<std::size_t>(k.seq)];
    k.order = item.sprite ? item.sprite->sortingOrder : item.emitter->sortingOrder;
  }
  auto before = [](const DrawKey& a, const DrawKey& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; };
  if (!std::is_sorted(drawOrder_.begin(), drawOrder_.end(), before)) std::sort(drawOrder_.begin(), drawOrder_.end(), before);
  const bool interpolating = Interpolate::liveCount() > 0;
  for (const DrawKey& k : drawOrder_) {
    WorldItem& item = world_[static_cast<std::size_t>(k.seq)];
    if (item.emitter) {
      if (item.emitter->liveCount() > 0) addParticles(f, *item.emitter);
      continue;
    }
    const Sprite* s = item.sprite;
    const TextureInfo* tex = picture(s->image, item.held);
    const WorldTransform wt = s->object().world();
    Vec2 size = s->size;
    if (size.x == 0 && size.y == 0) {
      const float perUnit = tex ? 100.0f * tex->storedScale : 100.0f;
      size = (tex && tex != &solid_) ? Vec2{tex->width / perUnit, tex->height / perUnit} : Vec2{1, 1};
    }
    const float w = size.x * std::abs(wt.scale.x) * f.ppu, h = size.y * std::abs(wt.scale.y) * f.ppu;
    const Vec2 c = f.world(wt.position + (interpolating && item.moved ? item.moved->drawOffset() : Vec3{}));
    int flip = SDL_FLIP_NONE;
    if (s->flipX != (wt.scale.x < 0)) flip |= SDL_FLIP_HORIZONTAL;
    if (wt.scale.y < 0) flip |= SDL_FLIP_VERTICAL;
    // World angles turn counter-clockwise with y up; SDL turns clockwise with y down.
    const SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    const bool bleeds = s->repeatX || s->bleedUp || s->bleedDown || s->bleedLeft || s->bleedRight;
    if (!bleeds || wt.rotation.z != 0) {
      push(tex, dst, -wt.rotation.z, static_cast<SDL_RendererFlip>(flip), s->color, true);
      continue;
    }
    addBleedingSprite(*s, tex, dst, static_cast<SDL_RendererFlip>(flip));
  }
}

void SdlRenderer::addBleedingSprite(const Sprite& s, const TextureInfo* tex, SDL_FRect dst, SDL_RendererFlip baseFlip) {
  if (!drawable(dst)) return;
  const float viewLeft = view_.x, viewRight = view_.x + view_.w, viewTop = view_.y, viewBottom = view_.y + view_.h;
  // One picture with its edge strips: the strip's source is the picture's outermost pixel row or
  // column on that side of the screen (mirrored pictures have theirs on the other side).
  auto once = [&](SDL_FRect at, bool mirrored = false) {
    const SDL_RendererFlip flip = mirrored ? static_cast<SDL_RendererFlip>(baseFlip ^ SDL_FLIP_HORIZONTAL) : baseFlip;
    push(tex, at, 0, flip, s.color, true);
    const int tw = tex ? tex->width : 1, th = tex ? tex->height : 1;
    auto strip = [&](SDL_FRect to, SDL_Rect from) {
      const std::size_t before = commands_.size();
      push(tex, to, 0, flip, s.color, true);
      if (commands_.size() > before && tex) commands_.back().src = from;
    };
    const bool flippedX = flip & SDL_FLIP_HORIZONTAL, flippedY = flip & SDL_FLIP_VERTICAL;
    const SDL_Rect topRow{0, flippedY ? th - 1 : 0, tw, 1}, bottomRow{0, flippedY ? 0 : th - 1, tw, 1};
    const SDL_Rect leftColumn{flippedX ? tw - 1 : 0, 0, 1, th}, rightColumn{flippedX ? 0 : tw - 1, 0, 1, th};
    // Each strip overlaps the picture by a pixel and runs a pixel past the drawn edge (the
    // clip cuts it), so no row is lost to rounding at either end.
    if (s.bleedUp && at.y > viewTop) strip({at.x, viewTop - 1, at.w, at.y - viewTop + 2}, topRow);
    if (s.bleedDown && at.y + at.h < viewBottom) strip({at.x, at.y + at.h - 1, at.w, viewBottom - at.y - at.h + 2}, bottomRow);
    if (s.bleedLeft && at.x > viewLeft) strip({viewLeft - 1, at.y, at.x - viewLeft + 2, at.h}, leftColumn);
    if (s.bleedRight && at.x + at.w < viewRight) strip({at.x + at.w - 1, at.y, viewRight - at.x - at.w + 2, at.h}, rightColumn);
  };
  once(dst);
  if (!s.repeatX || dst.w < 1) return;
  // Copies beside it, as many as the drawn area needs (a bounded number, whatever the size).
  constexpr int kMaxCopies = 64;
  for (int k = 1; k <= kMaxCopies && dst.x - (k - 1) * dst.w > viewLeft; ++k)
    once({dst.x - k * dst.w, dst.y, dst.w, dst.h}, s.repeatMirrored && k % 2);
  for (int k = 1; k <= kMaxCopies && dst.x + k * dst.w < viewRight; ++k)
    once({dst.x + k * dst.w, dst.y, dst.w, dst.h}, s.repeatMirrored && k % 2);
}

void SdlRenderer::addParticles(const Frame& f, const ParticleEmitter& emitter) {
  const TextureInfo* tex = picture(emitter.image);
  // A particle's size is its width; its height keeps the picture's shape.
  const float aspect = (tex && tex->width > 0) ? static_cast<float>(tex->height) / tex->width : 1.0f;
  const std::vector<Particle>& pool = emitter.particles();
  const std::size_t live = std::min(emitter.liveCount(), pool.size());
  for (std::size_t i = 0; i < live; ++i) {
    const Particle& p = pool[i];
    if (!p.alive) continue;
    const float w = p.size * f.ppu, h = w * aspect;
    const Vec2 c = f.world(p.position);
    push(tex, {c.x - w * 0.5f, c.y - h * 0.5f, w, h}, -p.rotation, SDL_FLIP_NONE, p.color, true);
  }
}

// --- UI ------------------------------------------------------------------------------------

void SdlRenderer::addUi(const Frame& f) {
  // World UI first, then screen-fixed UI, each in tree order.
  for (UiObject& o : uiObjects_) o.fixed = o.first->screenFixed();
  for (const bool fixed : {false, true})
    for (const UiObject& o : uiObjects_) {
      if (o.fixed != fixed) continue;
      for (std::uint32_t i = o.begin; i < o.end; ++i) {
        UiPart& p = uiParts_[i];
        if (!p.element->isActiveAndEnabled()) continue;
        if (p.image) addImage(f, *p.image, p.button, p.held);
        else addText(f, static_cast<const Text&>(*p.element));
      }
    }
}

namespace {

}  // namespace

// The element's rectangle in output pixels.
SDL_FRect SdlRenderer::uiRect(const UiElement& ui, const Frame& f) {
  const Bounds r = ui.rect();
  Vec2 a, b;
  if (ui.screenFixed()) {
    a = f.view({r.min.x, r.max.y});
    b = f.view({r.max.x, r.min.y});
  } else {
    a = f.world({r.min.x, r.max.y, 0});
    b = f.world({r.max.x, r.min.y, 0});
  }
  return {a.x, a.y, b.x - a.x, b.y - a.y};
}

void SdlRenderer::addImage(const Frame& f, const Image& image, const Button* b, HeldPicture& held) {
  const TextureInfo* tex = picture(image.image, held);
  SDL_FRect dst = uiRect(image, f);
  const SDL_FPoint centre{dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f};
  Color color = image.color;
  // A button is drawn as its object's image, with a look for pressed and for not pressable.
  if (b && b->isActiveAndEnabled()) {
    if (!b->interactable) {
      const float grey = (color.r + color.g + color.b) / 3.0f;
      color.r = lerp(color.r, grey, kDisabledGrey);
      color.g = lerp(color.g, grey, kDisabledGrey);
      color.b = lerp(color.b, grey, kDisabledGrey);
      color.a *= kDisabledAlpha;
    } else if (b->pressedLook()) {
      color.r *= kPressedShade;
      color.g *= kPressedShade;
      color.b *= kPressedShade;
      const float nw = dst.w * kPressedScale, nh = dst.h * kPressedScale;
      dst = {dst.x + (dst.w - nw) * 0.5f, dst.y + (dst.h - nh) * 0.5f, nw, nh};
    }
  }
  if (tex && tex != &solid_ && image.preserveAspect && tex->width > 0 && tex->height > 0) {
    const float scale = std::min(dst.w / tex->width, dst.h / tex->height);
    const float nw = tex->width * scale, nh = tex->height * scale;
    dst = {dst.x + (dst.w - nw) * 0.5f, dst.y + (dst.h - nh) * 0.5f, nw, nh};
  }
  const float fill = image.fillAmount();
  if (fill <= 0) return;
  const std::size_t before = commands_.size();
  dst.w *= fill;
  // World angles turn counter-clockwise with y up; SDL turns clockwise with y down.
  pushTurned(tex, dst, -image.angle(), centre, color, image.flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  // Filled from the left: the picture is cut at the same fraction as the rectangle.
  if (fill < 1 && commands_.size() > before && tex) {
    SDL_Rect& src = commands_.back().src;
    src.w = std::max(1, static_cast<int>(std::lround(src.w * fill)));
  }
}

void SdlRenderer::addText(const Frame& f, const Text& text) {
  if (text.text.empty()) return;
  const SDL_FRect r = uiRect(text, f);
  const float scaleY = std::abs(text.object().world().scale.y);
  const float linePixels = text.fontSize * scaleY * f.ppu;
  if (!(linePixels >= 0.5f && linePixels <= kMaxTextLinePixels) || !(r.w <= kMaxTextWrapPixels)) return;
  const int fullHeight = static_cast<int>(std::lround(linePixels));
  const int floorHeight = std::clamp(static_cast<int>(std::lround(linePixels * text.minFontScale)), 1, fullHeight);
  const int wrap = r.w > 0 ? static_cast<int>(r.w) : 0;
  // The size this text was shrunk to before, in this box; most texts fit at full size and are
  // never remembered.
  int lineHeight = fullHeight;
  const FitProbe probe{text.text, fullHeight, floorHeight, wrap, static_cast<int>(r.h), text.bold};
  if (auto it = fits_.find(probe); it != fits_.end()) lineHeight = it->second;
  const SDL_FPoint centre{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  auto fits = [&](int w, int h) { return (r.h <= 0 || h <= r.h) && (wrap == 0 || w <= wrap); };
  auto shrink = [&] { return std::max(floorHeight, lineHeight - std::max(1, lineHeight / 16)); };
  auto placed = [&](SDL_FRect drawn) {
    if (lineHeight != fullHeight && fits_.find(probe) == fits_.end()) {
      if (fits_.size() >= 256) fits_.clear();  // texts that keep changing (a count) stay few
      fits_.emplace(FitKey{text.text, fullHeight, floorHeight, wrap, static_cast<int>(r.h), text.bold}, lineHeight);
    }
    if (textPlacements_.size() < kMaxTextPlacements) textPlacements_.push_back({&text, r, drawn, lineHeight, fullHeight});
  };
  // A line that fits is drawn glyph by glyph from the font's atlas: no texture per text.
  constexpr std::size_t kMaxLineGlyphs = 256;  // longer ones never fit on one line
  for (;;) {
    int lineW = 0, lineH = 0;
    if (const TextureInfo* atlas = text.text.size() <= kMaxLineGlyphs
                                       ? texts_.line(text.text, lineHeight, text.bold, glyphs_, lineW, lineH)
                                       : nullptr;
        atlas && lineW <= wrap) {
      if (!fits(lineW, lineH) && lineHeight > floorHeight) {
        lineHeight = shrink();
        continue;
      }
      float x = r.x + (r.w - lineW) * 0.5f;
      if (text.align == TextAlign::Left) x = r.x;
      if (text.align == TextAlign::Right) x = r.x + r.w - lineW;
      const float y = r.y + (r.h - lineH) * 0.5f;
      SDL_FRect drawn{x, y, 0, 0};
      bool any = false;
      for (const SdlTextCache::Glyph& g : glyphs_) {
        const std::size_t before = commands_.size();
        const SDL_FRect dst{x + g.x, y + g.y, static_cast<float>(g.src.w), static_cast<float>(g.src.h)};
        pushTurned(atlas, dst, -text.angle(), centre, text.color);
        if (commands_.size() > before) commands_.back().src = g.src;
        if (dst.w <= 0 || dst.h <= 0) continue;
        if (!any) drawn = dst;
        const float x1 = std::max(drawn.x + drawn.w, dst.x + dst.w), y1 = std::max(drawn.y + drawn.h, dst.y + dst.h);
        drawn.x = std::min(drawn.x, dst.x);
        drawn.y = std::min(drawn.y, dst.y);
        drawn.w = x1 - drawn.x;
        drawn.h = y1 - drawn.y;
        any = true;
      }
      placed(drawn);
      return;
    }
    const TextureInfo* tex = texts_.get(text.text, lineHeight, wrap, text.bold, text.align);
    if (!tex) return;
    if (!fits(tex->width, tex->height) && lineHeight > floorHeight) {
      lineHeight = shrink();
      continue;
    }
    const float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);
    float x = r.x + (r.w - w) * 0.5f;
    if (text.align == TextAlign::Left) x = r.x;
    if (text.align == TextAlign::Right) x = r.x + r.w - w;
    const SDL_FRect dst{x, r.y + (r.h - h) * 0.5f, w, h};
    pushTurned(tex, dst, -text.angle(), centre, text.color);
    placed(dst);
    return;
  }
}

// --- Screen quads --------------------------------------------------------------------------

void SdlRenderer::addScreenQuads(const Frame& f, std::vector<ImmediateQuad>& quads) {
  // Quads are made in the engine's screen pixels; the output may be another size.
  const float sx = world::screenWidth() > 0 ? f.w / world::screenWidth() : 1;
  const float sy = world::screenHeight() > 0 ? f.h / world::screenHeight() : 1;
  for (const ImmediateQuad& q : quads)
    push(picture(q.image), {q.x * sx, q.y * sy, q.w * sx, q.h * sy}, 0, SDL_FLIP_NONE, q.color, false);
}

}  // namespace ll
