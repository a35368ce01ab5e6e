// The settings file is rewritten through a temporary file and a rename: when the temporary file
// cannot be written, the old file stays exactly as it was. Works the same as root, since the
// obstacles are a file size limit and a folder in the way rather than permissions.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "platform/log/log.h"
#include "platform/services/settings.h"
#include "temp_folder.h"

namespace ll {
namespace {

namespace fs = std::filesystem;

TEST(SettingsRewrite, AWriteThatFailsHalfWayLeavesTheOldFileByteForByte) {
  log::clear();
  test::TempFolder dir;
  const fs::path file = dir / "settings.txt";
  const std::string before = "little-loco-settings 1\nLevelPassed=2\nPRIVACY=1\n";
  test::writeFile(file, before);
  FileSettings s(file);
  ASSERT_EQ(s.getInt("LevelPassed"), 2);

  // Files may grow to 10 bytes only, for root too: the temporary file's write fails part way.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  log::clear();
  s.setInt("LevelPassed", 3);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(s.getInt("LevelPassed"), 3) << "the value lives on for this run";
  ASSERT_EQ(log::engineMessages().size(), 1u);
  EXPECT_EQ(log::engineMessages()[0].rfind("error: ", 0), 0u) << log::engineMessages()[0];
  EXPECT_EQ(test::readFile(file), before) << "the old file is untouched";
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings.txt"}) << "the cut-short temporary file is removed";

  log::clear();
  s.setInt("IsWeRated", 1);
  EXPECT_TRUE(log::engineMessages().empty()) << "and the next set saves everything";
  EXPECT_EQ(FileSettings(file).getInt("LevelPassed"), 3);
  log::clear();
}

// Whatever is at a name a temporary file once had cannot block saving: each write makes a name
// of its own.
TEST(SettingsRewrite, SomethingAtTheOldTemporaryNameDoesNotBlockSaving) {
  log::clear();
  test::TempFolder dir;
  const fs::path file = dir / "settings.txt";
  fs::path tmp = file;
  tmp += ".tmp";
  fs::create_directories(tmp / "inside");  // neither root nor anyone can write a file here
  FileSettings s(file);
  s.setInt("LevelPassed", 3);
  s.setInt("PRIVACY", 1);
  EXPECT_TRUE(log::engineMessages().empty()) << log::engineMessages().front();
  EXPECT_EQ(test::readFile(file), "little-loco-settings 1\nLevelPassed=3\nPRIVACY=1\n");
  EXPECT_TRUE(fs::is_directory(tmp / "inside")) << "what was in the way is left alone";
  log::clear();
}

}  // namespace
}  // namespace ll
