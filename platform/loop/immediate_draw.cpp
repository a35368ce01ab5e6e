/*
 * Records the pass's pictures, each stamped with the colour and depth current at that call;
 * begin() clears both and the list.
 */
#include "platform/loop/immediate_draw.h"

namespace ll {

void ImmediateDraw::drawTexture(float x, float y, float w, float h, const std::string& image) {
  quads_.push_back({image, color_, depth_, x, y, w, h});
}

void ImmediateDraw::begin(float screenW, float screenH) {
  screenW_ = screenW;
  screenH_ = screenH;
  color_ = {};
  depth_ = 0;
  quads_.clear();
}

}  // namespace ll
