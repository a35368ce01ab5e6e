#pragma once
// Keeps exactly one background-music object alive across scene changes: each start of the
// main menu replaces the kept object by the scene's fresh one.

#include "platform/scene/script_registry.h"

namespace ll::game {

class soundScript final : public Script<soundScript> {
 public:
  static constexpr std::string_view kName = "soundScript";

  static inline ObjectRef bgMusic;  // run-long: the kept music object
  ObjectRef bgMusicInstance;

  void start() override;
};

}  // namespace ll::game
