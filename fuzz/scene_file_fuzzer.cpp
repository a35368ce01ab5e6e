// libFuzzer target: scene files as the game loads them (prefabs from the shipped scenes).
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ll::fuzz::sceneFile(data, size, LL_SOURCE_SCENES_DIR);
  return 0;
}
