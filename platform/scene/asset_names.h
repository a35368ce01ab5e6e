#pragma once
// Names of assets held by scripts and components: a picture or a sound clip. The wrapper
// says which catalogue a scene file's value is checked against when it is loaded.

#include <string>

namespace ll {

struct ImageName {
  std::string name;  // e.g. "menu_train"; empty means none
  friend bool operator==(const ImageName&, const ImageName&) = default;
};

struct SoundName {
  std::string name;  // e.g. "click"; empty means none
  friend bool operator==(const SoundName&, const SoundName&) = default;
};

}  // namespace ll
