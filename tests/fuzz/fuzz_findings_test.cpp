// Every input a fuzzer ever found at fault is kept in fuzz/findings/<target>/ and replayed here
// through the same entry the fuzzer uses, in every build (the sanitizer pass too).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_entries.h"

namespace fs = std::filesystem;

namespace {

// A target with no folder yet gives an empty list, so its loop in the test runs zero times instead
// of failing.
std::vector<fs::path> findings(const std::string& target) {
  std::vector<fs::path> files;
  std::error_code ec;
  const fs::path dir = fs::path(LL_SOURCE_DIR) / "fuzz" / "findings" / target;
  // The error_code form returns false for a missing folder where the plain form could throw.
  if (!fs::is_directory(dir, ec)) return files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file()) files.push_back(e.path());
  return files;
}

// Binary mode keeps line endings and control bytes as they are on disk, so the entry gets exactly
// the input that was kept.
std::string bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pointer borrows the string's storage, so each loop below holds the bytes in a named local
// until the entry returns.
const std::uint8_t* data(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

// The body makes no check of its own: an input passes when its entry returns without crashing,
// throwing or tripping a sanitizer.
TEST(FuzzFindings, EveryKeptInputRunsCleanly) {
  const fs::path scenes = fs::path(LL_SOURCE_DIR) / "scenes";
  const fs::path scratch = ll::fuzz::scratchFolder("findings-test");
  for (const fs::path& f : findings("scene_file")) {
    SCOPED_TRACE(f.string());
    const std::string s = bytes(f);
    ll::fuzz::sceneFile(data(s), s.size(), scenes);
  }
  for (const fs::path& f : findings("settings")) {
    SCOPED_TRACE(f.string());
    const std::string s = bytes(f);
    ll::fuzz::settingsFile(data(s), s.size(), scratch);
  }
  for (const fs::path& f : findings("scenario")) {
    SCOPED_TRACE(f.string());
    const std::string s = bytes(f);
    ll::fuzz::scenarioFile(data(s), s.size());
  }
  for (const fs::path& f : findings("sound_recipe")) {
    SCOPED_TRACE(f.string());
    const std::string s = bytes(f);
    ll::fuzz::soundRecipe(data(s), s.size());
  }
  std::error_code ec;
  fs::remove_all(scratch, ec);
}
