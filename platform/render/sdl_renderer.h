#pragma once
// Draws one frame of the engine's live scene with an SDL_Renderer: the camera's background
// inside its no-stretch viewport with ink bars around it, world sprites by sorting order, UI in
// tree order (screen-fixed last), the frame's immediate quads by depth, then screen overlays.
// Particles are drawn with the sprites, by their emitter's sorting order.

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/base/warm_list.h"
#include "platform/loop/immediate_draw.h"
#include "platform/render/sdl_draw_command.h"
#include "platform/render/sdl_screen_snapshot.h"
#include "platform/render/sdl_text_cache.h"
#include "platform/render/sdl_texture_store.h"
#include "platform/scene/camera.h"

namespace ll {

class Button;
class GameObject;
class Image;
class Interpolate;
class ParticleEmitter;
class Sprite;
class Text;
class UiElement;

class SdlRenderer;
struct SdlRendererBuild {
  std::unique_ptr<SdlRenderer> renderer;
  std::string error;  // what is wrong when renderer is empty, naming the file
};

class SdlRenderer {
 public:
  // The bars around the view where the screen's shape differs from the camera's: ink.
  static constexpr SDL_Color kBarColor{0x2B, 0x2D, 0x42, 0xFF};
  // A picture that is not in the art folder is drawn as this colour, so it cannot go unseen.
  static constexpr SDL_Color kMissingColor{0xFF, 0x00, 0xFF, 0xFF};
  // The look of a pressed button: darker by this factor and shrunk to this scale.
  static constexpr float kPressedShade = 0.8f;
  static constexpr float kPressedScale = 0.95f;
  // The look of a button that cannot be pressed: this much towards grey, and this alpha factor.
  static constexpr float kDisabledGrey = 0.6f;
  static constexpr float kDisabledAlpha = 0.5f;

  // Loads every picture of <assetDir>/art and the fonts of <assetDir>/fonts for this SDL
  // renderer, which must outlive the result. With `first`, only that job's pictures are loaded
  // (a broken one is an error); every other picture of the folder loads in the frame that
  // first draws it, and is drawn in that frame.
  static SdlRendererBuild create(SDL_Renderer* sdl, const std::filesystem::path& assetDir,
                                 PictureDecodeJob* first = nullptr);

  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;
  ~SdlRenderer();

  // Draws the engine's current frame over the whole output; the caller presents it. The same
  // as buildFrame() then submitFrame().
  void drawFrame();
  // Makes the draw list of the engine's current frame (lastCommands()), drawing nothing; the
  // pictures it draws that are not loaded yet are loaded first.
  void buildFrame();
  // Hands the built draw list to SDL, over the background.
  void submitFrame();
  // For a scene about to start: keeps the pictures it names, once loaded, for as long as it
  // runs, and lets go of the others except those drawn in the last frame (those go once no
  // longer drawn). Nothing is loaded here: the pictures its frames draw are, in the frame that
  // first draws them, so those of objects hidden at the start (pop-ups, cards) take no memory
  // until shown. Broken pictures are logged and drawn as missing. Those of `ahead` (named
  // pictures the scene shows later for certain) are decoded on worker threads once its first
  // frames are drawn, so none of its frames waits on them (SdlTextureStore::decodeAhead).
  void preparePictures(const std::set<std::string, std::less<>>& names,
                       const std::set<std::string, std::less<>>& ahead = {});

  // Screen overlays (the house adverts) add quads in the engine's screen pixels; they are drawn
  // last, above everything, in the order added.
  using Overlay = std::function<void(float screenW, float screenH, std::vector<ImmediateQuad>& out)>;
  int addOverlay(Overlay overlay);
  void removeOverlay(int id);

  SDL_Renderer* sdl() const { return sdl_; }
  const SdlTextureStore& textures() const { return textures_; }
  const SdlTextCache& texts() const { return texts_; }
  // The quads of the last frame in drawing order, after the background.
  const std::vector<DrawCommand>& lastCommands() const { return commands_; }
  // Where each text of the last frame went, in output pixels: its box, the rectangle its
  // pixels were drawn in, and its line height (shrunk from fullLineHeight when it did not fit
  // at its font size).
  struct TextPlacement {
    const Text* text;
    SDL_FRect box;
    SDL_FRect drawn;
    int lineHeight;
    int fullLineHeight;
  };
  const std::vector<TextPlacement>& lastTextPlacements() const { return textPlacements_; }
  // The viewport of the last frame, in output pixels.
  const Viewport& lastViewport() const { return view_; }
  // While a full-screen dim stays still, what is under it is drawn once into a picture and the
  // frames copy that (ScreenSnapshot); on by default where the renderer has render targets.
  void setSnapshots(bool on) { snapshot_.setEnabled(on); }
  // How many of the last frame's commands came from that picture (0: all drawn), and whether
  // command i of lastCommands() did.
  std::size_t lastSnapshotCommands() const { return snapshot_.lastCovered(); }
  bool fromSnapshot(std::size_t i) const { return snapshot_.holds(i); }
  bool holdsSnapshotTarget() const { return snapshot_.target() != nullptr; }
  // Whether the last frame drew an opaque picture over the whole view, so the view was not
  // cleared first, and whether command i was left out, hidden in the view under it.
  bool lastViewCovered() const { return cover_ != kNoCover; }
  bool hiddenUnderCover(std::size_t i) const {
    return cover_ != kNoCover && i < cover_ && commands_[i].clipToView;
  }

 private:
  explicit SdlRenderer(SDL_Renderer* sdl);

  struct Frame;  // per-frame mapping from world and view units to output pixels
  // A picture name found in the texture store and kept with what draws it between frames: good
  // while the name is the same and the store's generation is the one it was found at, so an
  // idle frame draws it without hashing the name. Names longer than kHeldName are looked up
  // every frame.
  struct HeldPicture {
    static constexpr std::size_t kHeldName = 31;
    const TextureInfo* tex = nullptr;
    std::uint64_t generation = 0;  // 0: nothing held
    std::uint8_t length = 0;
    char name[kHeldName];
  };
  const TextureInfo* picture(const std::string& name);
  const TextureInfo* picture(const std::string& name, HeldPicture& held);
  void buildOnce();
  void gather();
  void addSprites(const Frame& f);
  void addParticles(const Frame& f, const ParticleEmitter& emitter);
  void addBleedingSprite(const Sprite& s, const TextureInfo* tex, SDL_FRect dst, SDL_RendererFlip flip);
  void addUi(const Frame& f);
  void addImage(const Frame& f, const Image& image, const Button* button, HeldPicture& held);
  void addText(const Frame& f, const Text& text);
  static SDL_FRect uiRect(const UiElement& ui, const Frame& f);
  void addScreenQuads(const Frame& f, std::vector<ImmediateQuad>& quads);
  void push(const TextureInfo* tex, SDL_FRect dst, double angle, SDL_RendererFlip flip, Color c, bool clip);
  // A UI quad turned with its element about the centre of the element's whole rectangle.
  void pushTurned(const TextureInfo* tex, SDL_FRect dst, double angle, SDL_FPoint centre, Color c,
                  SDL_RendererFlip flip = SDL_FLIP_NONE);
  void drawBackground(int outputW, int outputH);
  // Which of the commands: all, those the snapshot holds, or the others.
  enum class Part { All, Snapshot, OverSnapshot };
  void execute(std::size_t begin, std::size_t end, Part part);

  SDL_Renderer* sdl_;
  SdlTextureStore textures_;
  SdlTextCache texts_;
  TextureInfo solid_;  // 1 x 1 white, tinted for plain fills and the missing-picture box
  std::set<std::string, std::less<>> warnedMissing_;
  // Pictures the frame being built draws that are not loaded yet (while collectMissing_).
  std::set<std::string, std::less<>> missing_;
  bool collectMissing_ = false;
  std::vector<DrawCommand> commands_;
  Viewport view_;
  SDL_Color background_{};  // the camera's, for the frame built last
  float outputArea_ = 0;  // pixels of this frame's output
  struct OverlayEntry {
    int id;
    Overlay fn;
  };
  std::vector<OverlayEntry> overlays_;
  int nextOverlay_ = 1;
  // What is drawn, found by one walk of the scene and kept while no scene is edited
  // (platform/scene/scene_edits.h): an idle frame walks nothing. Kept between frames to avoid
  // reallocating.
  // World drawables in tree order: a sprite or a particle emitter, each with its picture.
  struct WorldItem {
    const Sprite* sprite;
    const ParticleEmitter* emitter;
    const Interpolate* moved;  // what moves a sprite between fixed steps (interpolationOf)
    HeldPicture held;
  };
  std::vector<WorldItem> world_;
  // The drawing order: each item's sorting order (read again every frame) and its place in
  // world_, which breaks ties.
  struct DrawKey {
    int order;
    int seq;
  };
  std::vector<DrawKey> drawOrder_;
  // The objects with UI in tree order, each with its pictures and texts in component order.
  struct UiObject {
    const UiElement* first;    // the object's first UI part, which says whether it is screen-fixed
    std::uint32_t begin, end;  // its parts in uiParts_
    bool fixed;                // this frame's first->screenFixed()
  };
  struct UiPart {
    const UiElement* element;  // an Image or a Text
    const Image* image;        // element as an Image, else null (a Text)
    const Button* button;      // the object's button, for an image
    HeldPicture held;          // an image's picture
  };
  std::vector<UiObject> uiObjects_;
  std::vector<UiPart> uiParts_;
  std::uint64_t gatheredAt_ = 0;  // the scene edit count the lists were found at
  detail::WarmList warm_;         // what a frame reads of the drawn components and their objects
  std::vector<ImmediateQuad> quads_;
  std::vector<SdlTextCache::Glyph> glyphs_;
  std::vector<TextPlacement> textPlacements_;
  static constexpr std::size_t kMaxTextPlacements = 512;
  // The line height a text was shrunk to, by its words, full and smallest line heights, box
  // and boldness.
  using FitKey = std::tuple<std::string, int, int, int, int, bool>;
  using FitProbe = std::tuple<std::string_view, int, int, int, int, bool>;
  struct FitLess {
    using is_transparent = void;
    static FitProbe view(const FitKey& k) {
      return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k), std::get<5>(k)};
    }
    static const FitProbe& view(const FitProbe& p) { return p; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const { return view(a) < view(b); }
  };
  std::map<FitKey, int, FitLess> fits_;
  ScreenSnapshot snapshot_;
  static constexpr std::size_t kNoCover = static_cast<std::size_t>(-1);
  std::size_t cover_ = kNoCover;  // the last opaque command over the whole view, this frame
};

}  // namespace ll
