#pragma once
// A picture of what lies under a full-screen dim (a pop-up over the scene), kept in a render
// target while it stays the same: each frame then copies it once and draws only what is above,
// instead of the backdrop, the scene and a blended full-screen layer again.
//
// Frames are compared by their draw lists: the snapshot stands for the list's first commands
// for as long as they are drawn exactly so (same textures, rectangles, tints), on the same
// output with the same background, and no texture was made since (a new texture can reuse a
// freed one's address). It is only taken once those commands, the dim among them, have stayed
// the same for a few frames, and it is let go in the first frame without a dim.

#include <SDL.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/sdl_draw_command.h"

namespace ll {

class ScreenSnapshot {
 public:
  // Frames a dimmed scene must stay the same for before it is snapshotted.
  static constexpr int kSettleFrames = 4;
  // A dim: a blended quad, see-through, covering at least this share of the view.
  static constexpr float kCoverShare = 0.9f;

  // What a frame is drawn on, besides its list.
  struct Frame {
    int width = 0, height = 0;  // output pixels
    SDL_Rect view{};
    SDL_Color background{};
    std::uint64_t texturesMade = 0;  // textures made so far, of every cache
    bool operator==(const Frame&) const;
  };
  // This frame: the list's first `covered` commands are in the snapshot; with `take`, they are
  // to be drawn into target() now (background first), as for the screen.
  struct Plan {
    std::size_t covered = 0;
    bool take = false;
  };

  explicit ScreenSnapshot(SDL_Renderer* sdl);
  ~ScreenSnapshot();
  ScreenSnapshot(const ScreenSnapshot&) = delete;
  ScreenSnapshot& operator=(const ScreenSnapshot&) = delete;

  // Off: every frame is drawn in full (the snapshot is let go).
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }

  Plan plan(const std::vector<DrawCommand>& list, const Frame& frame);
  SDL_Texture* target() const { return target_; }
  // Drawing into the target failed: forget it and draw in full from now on.
  void failed();
  // How many commands the last plan covered (0: drawn in full).
  std::size_t lastCovered() const { return lastCovered_; }
  bool holding() const { return !under_.empty(); }

 private:
  static int onEvent(void* self, SDL_Event* e);
  void release();
  bool makeTarget(int w, int h);

  SDL_Renderer* sdl_;
  bool enabled_ = true;
  bool unsupported_ = false;  // no render targets here: always drawn in full
  std::atomic<bool> lost_{false};  // the renderer lost its targets' contents
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  std::vector<DrawCommand> under_;  // what the snapshot holds: the list's first commands
  Frame underFrame_{};
  std::vector<DrawCommand> previous_;  // the last frame's list
  Frame previousFrame_{};
  int run_ = 0;              // frames the dimmed part has stayed the same
  std::size_t stable_ = 0;   // commands that stayed the same over all of them
  std::size_t lastCovered_ = 0;
};

}  // namespace ll
