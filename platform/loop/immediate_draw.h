#pragma once
// Immediate full-screen drawing (the fade overlay): scripts record pictures with a colour and
// a depth during the frame's immediate pass; the renderer, if any, draws them in depth order.

#include <string>
#include <vector>

#include "platform/base/math.h"

namespace ll {

struct ImmediateQuad {
  std::string image;
  Color color;
  int depth = 0;              // lower depth draws in front
  float x = 0, y = 0, w = 0, h = 0;  // screen pixels
};

class ImmediateDraw {
 public:
  float screenWidth() const { return screenW_; }
  float screenHeight() const { return screenH_; }
  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  int depth() const { return depth_; }
  void setDepth(int d) { depth_ = d; }
  // Draws a picture stretched over a screen rectangle with the current colour and depth.
  void drawTexture(float x, float y, float w, float h, const std::string& image);

  // Engine side.
  void begin(float screenW, float screenH);
  const std::vector<ImmediateQuad>& quads() const { return quads_; }

 private:
  float screenW_ = 0, screenH_ = 0;
  Color color_;
  int depth_ = 0;
  std::vector<ImmediateQuad> quads_;
};

}  // namespace ll
