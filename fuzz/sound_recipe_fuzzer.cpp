// libFuzzer target: sound recipes, read and synthesised.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ll::fuzz::soundRecipe(data, size);
  return 0;
}
