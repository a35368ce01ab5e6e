#pragma once
// The pictures a scene names that it shows later for certain, decoded on worker threads once
// its first frames are drawn (SdlRenderer::preparePictures), so no frame of it stalls on one:
// the ride shows every picture it names as it goes (its segments, the lane glow, the stop
// pop-up), and every play scene shows the hint hand after a few idle seconds. The main menu's
// hidden pop-ups still load when opened: most visits never open them, and decoded ahead they
// would be held the whole time the menu is up.
#include <set>
#include <string>
#include <string_view>

namespace ll::game {

inline std::set<std::string, std::less<>> picturesDecodedAhead(std::string_view scene,
                                                               const std::set<std::string, std::less<>>& named) {
  if (scene == "MiniFinalScene") return named;
  if (named.count("hint_hand")) return {"hint_hand"};
  return {};
}

}  // namespace ll::game
