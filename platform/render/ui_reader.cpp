// Scene-file readers for the drawn parts: sprite, canvas, image, text and button. A button's
// click, press and release lists bind to registered script actions on named objects.

#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/render/effect_readers.h"
#include "platform/render/sprite.h"
#include "platform/render/ui.h"
#include "platform/scene/text_table.h"
#include "platform/scene/component_readers.h"
#include "platform/scene/scene_limits.h"

namespace ll {

namespace {

// Sizes in units, within what the transform limit allows a position.
constexpr float kMaxExtent = kMaxTransformValue;
// A text's line height in units: a whole view is 10 high.
constexpr float kMaxFontSize = 100;

// Shared by image, text and button. Leaving the anchor out keeps the element's Inherit; "inherit"
// itself is not an accepted name and is reported like any unknown one.
void readUi(ReadContext& ctx, UiElement& ui) {
  ctx.read("size", ui.size);
  ctx.within("size", ui.size, -kMaxExtent, kMaxExtent);
  std::string anchor;
  ctx.read("anchor", anchor);
  if (!anchor.empty() && !anchorFromName(anchor, ui.anchor))
    ctx.error("anchor",
              "expected \"center\", \"top\", \"bottom\", \"left\", \"right\", \"topLeft\", \"topRight\", "
              "\"bottomLeft\", \"bottomRight\" or \"fill\", got " + shown(anchor));
}

}  // namespace

// Ties each scene-file type name, the same as the component's typeName(), to the code that fills
// it. The order of reads matters where one field decides another, as key does for text.
void registerRenderComponentReaders() {
  registerReader<Sprite>("Sprite", [](ReadContext& ctx, Sprite& s) {
    ctx.readImage("image", s.image);
    ctx.read("color", s.color);
    ctx.read("sortingOrder", s.sortingOrder);
    ctx.read("size", s.size);
    ctx.within("size", s.size, -kMaxExtent, kMaxExtent);
    ctx.read("flipX", s.flipX);
    ctx.read("repeatX", s.repeatX);
    ctx.read("repeatMirrored", s.repeatMirrored);
    // A mirrored repeat implies repeating, so this comes after repeatX is read and overrules a
    // false there.
    if (s.repeatMirrored) s.repeatX = true;
    // The sides, in words: "up down", "left right", ...
    std::string bleed;
    ctx.read("bleed", bleed);
    std::istringstream words(bleed);
    // Splits on white space: "up down" sets bleedUp and bleedDown; an empty string gives no words
    // and leaves all four sides as they were.
    for (std::string side; words >> side;) {
      if (side == "up") s.bleedUp = true;
      else if (side == "down") s.bleedDown = true;
      else if (side == "left") s.bleedLeft = true;
      else if (side == "right") s.bleedRight = true;
      else ctx.error("bleed", "expected sides \"up\", \"down\", \"left\" or \"right\", got " + shown(side));
    }
  });
  registerReader<Canvas>("Canvas", [](ReadContext& ctx, Canvas& c) {
    ctx.read("screenFixed", c.screenFixed);
  });
  registerReader<Image>("Image", [](ReadContext& ctx, Image& i) {
    readUi(ctx, i);
    ctx.readImage("image", i.image);
    ctx.read("color", i.color);
    ctx.read("touchTarget", i.touchTarget);
    ctx.read("preserveAspect", i.preserveAspect);
    ctx.read("flipX", i.flipX);
    // Goes through the setter because fill_ is private and kept within 0 ... 1: a file's 1.5 ends
    // as 1.
    float fill = i.fillAmount();
    ctx.read("fillAmount", fill);
    i.setFillAmount(fill);
  });
  registerReader<Text>("Text", [](ReadContext& ctx, Text& t) {
    readUi(ctx, t);
    ctx.read("text", t.text);
    ctx.read("key", t.key);
    if (!t.key.empty()) {
      // The table's words replace any "text" read above. The tables have to be filled before the
      // scene is read, or the key is reported as missing.
      if (texts().has(t.key)) t.text = texts().get(t.key);
      else ctx.error("key", "no text table has the key " + shown(t.key));
    }
    ctx.read("fontSize", t.fontSize);
    ctx.within("fontSize", t.fontSize, 0, kMaxFontSize);
    ctx.read("minFontScale", t.minFontScale);
    // At the lowest share, 0.1, a font size of 0.6 may shrink to 0.06.
    ctx.within("minFontScale", t.minFontScale, 0.1f, 1);
    ctx.read("color", t.color);
    ctx.read("bold", t.bold);
    std::string align;
    ctx.read("align", align);
    // An empty string stands for no alignment given: it matches nothing here and the field keeps
    // its value.
    if (align == "left") t.align = TextAlign::Left;
    else if (align == "right") t.align = TextAlign::Right;
    else if (align == "center") t.align = TextAlign::Center;
    else if (!align.empty()) ctx.error("align", "expected \"left\", \"center\" or \"right\", got " + shown(align));
  });
  registerReader<Button>("Button", [](ReadContext& ctx, Button& b) {
    readUi(ctx, b);
    ctx.read("interactable", b.interactable);
    ctx.readSound("clickSound", b.clickSound);
    ctx.readSound("pressSound", b.pressSound);
    detail::readActionList(ctx, "onClick", b.onClick);
    detail::readActionList(ctx, "onPress", b.onPress);
    detail::readActionList(ctx, "onRelease", b.onRelease);
  });
  // Each action list the reader above fills has to be passed on here too; one left out would miss
  // the remapping.
  registerReferenceRemapper("Button", [](Component& c, const RefRemap& remap) {
    auto& button = static_cast<Button&>(c);
    detail::remapActionList(button.onClick, remap);
    detail::remapActionList(button.onPress, remap);
    detail::remapActionList(button.onRelease, remap);
  });
}

}  // namespace ll
