// libFuzzer target: the scenario parser.
#include "fuzz/fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ll::fuzz::scenarioFile(data, size);
  return 0;
}
