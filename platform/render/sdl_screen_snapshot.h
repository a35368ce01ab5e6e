#pragma once
// A picture of the part of a frame that stays still, kept in a render target: each frame then
// copies it once and draws only what is above it. Under a pop-up over a still scene (the rate
// prompt, the stop pop-up) that is everything but the card's buttons: one copy in place of the
// backdrop, the scene and a blended full-screen dim. Elsewhere it is the backdrop and the layers
// that never move, when they fill enough of the screen to be worth the copy.
//
// Frames are compared by their draw lists: the snapshot stands for the list's first commands
// for as long as they are drawn exactly so (same textures, rectangles, tints, order), on the
// same output with the same background, and no texture was made since (a new texture can take
// a freed one's address). It is taken once those commands have stayed the same for a few
// frames, and the drawn pixels are the same as drawing them (the target is cleared opaque, so
// blending into it is blending onto the screen).

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render/sdl_draw_command.h"

namespace ll {

class ScreenSnapshot {
 public:
  // Frames the first commands must stay the same for before they are snapshotted.
  static constexpr int kSettleFrames = 4;
  // A snapshot is taken when what it holds fills at least this share of the output (pixels
  // drawn, overlaps counted), and taken again with more when that adds this share.
  static constexpr float kTakeShare = 0.5f;
  static constexpr float kGrowShare = 0.25f;
  // Frames without a snapshot after which the target is let go.
  static constexpr int kIdleFrames = 120;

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
  // How many first commands each of the last kSettleFrames frames had as in the one before.
  std::array<std::size_t, kSettleFrames> recent_{};
  int recentNext_ = 0, recentCount_ = 0;
  int idle_ = 0;  // frames since one was drawn from the snapshot
  std::size_t lastCovered_ = 0;
};

}  // namespace ll
