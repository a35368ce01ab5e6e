// libFuzzer target: the stored-settings file read at start-up, then a set and a fresh read.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path folder = ll::fuzz::scratchFolder("settings-fuzz");
  ll::fuzz::settingsFile(data, size, folder);
  return 0;
}
