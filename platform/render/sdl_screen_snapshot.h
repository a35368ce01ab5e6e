#pragma once
// A picture of the part of a frame that stays still, kept in a render target: each frame then
// copies it once and draws only the rest over it. Under a pop-up over a still scene (the rate
// prompt, the stop pop-up) that is everything: one copy in place of the backdrop, the scene and
// a blended full-screen dim. A target costs a screenful of memory, so a snapshot is only taken
// where what it would hold blends at least a whole screen (a dim over a scene, or a scene of
// many layers); a picture that moves (a turning sun) is left out of it and drawn over it,
// together with what the list draws after it and over it.
//
// Frames are compared by their draw lists, command by command: the snapshot stands for its
// commands for as long as they are drawn exactly so (same textures, rectangles, tints, places
// in the list), on the same output with the same background, and no texture was made since (a
// new texture can take a freed one's address). A command joins once it has stayed the same for
// a few frames. The pixels are the same as drawing the list in full: the target is cleared
// opaque, so blending into it is blending onto the screen.

#include <SDL.h>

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
  // ... and only when its blended pixels come to this share of the output: below it, drawing
  // the still part each frame costs less than the target's memory is worth.
  static constexpr float kTakeBlendShare = 1.0f;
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
  // This frame: of the list's first `end` commands those that holds() are in the snapshot, the
  // others are drawn over it; with `take`, the snapshot's are to be drawn into target() now
  // (background first), as for the screen.
  struct Plan {
    std::size_t end = 0;
    bool take = false;
  };
  // At most this many moving commands are drawn over a snapshot; past them it ends.
  static constexpr std::size_t kMaxLifted = 32;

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
  // Whether the last plan's snapshot holds the list's command i.
  bool holds(std::size_t i) const { return i < in_.size() && in_[i]; }
  // How many commands the last plan's snapshot held (0: drawn in full).
  std::size_t lastCovered() const { return lastCovered_; }

 private:
  static int onEvent(void* self, SDL_Event* e);
  void release();
  void drop();
  // Of the list's first `end` commands, how many can be drawn as those `in` a snapshot and the
  // others over it: as long as none of the others overlaps one in it that follows it in the
  // list. With `lift`, such a one is taken out of `in` (drawn over it too) instead of ending
  // there; at most kMaxLifted are drawn over it.
  std::size_t usableEnd(std::vector<char>& in, std::size_t end, bool lift) const;
  bool makeTarget(int w, int h);

  SDL_Renderer* sdl_;
  bool enabled_ = true;
  bool unsupported_ = false;  // no render targets here: always drawn in full
  std::atomic<bool> lost_{false};  // the renderer lost its targets' contents
  SDL_Texture* target_ = nullptr;
  int targetW_ = 0, targetH_ = 0;
  // The snapshot: the list's first commands as they were when it was taken, and which of them
  // it holds (none: no snapshot).
  std::vector<DrawCommand> under_;
  std::vector<char> in_;
  float heldFill_ = 0;  // pixels its commands fill
  Frame underFrame_{};
  std::vector<DrawCommand> previous_;  // the last frame's list
  Frame previousFrame_{};
  std::vector<int> stillFor_;  // frames each command of the list has been the same, at most kSettleFrames
  std::vector<SDL_FRect> boxes_;  // each command's pixels on the output, this frame
  std::vector<char> candidate_;  // scratch: what a snapshot taken now would hold
  int idle_ = 0;  // frames since one was drawn from the snapshot
  std::size_t lastCovered_ = 0;
};

}  // namespace ll
