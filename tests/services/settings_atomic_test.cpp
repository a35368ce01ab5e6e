// The settings file is rewritten through a temporary file and a rename: when the temporary file
// cannot be written, the old file stays exactly as it was. Works the same as root, since the
// obstacle is a folder in the way rather than a permission.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/log/log.h"
#include "platform/services/settings.h"
#include "temp_folder.h"

namespace ll {
namespace {

namespace fs = std::filesystem;

TEST(SettingsRewrite, AWriteThatCannotMakeItsTemporaryFileLeavesTheOldFileByteForByte) {
  log::clear();
  test::TempFolder dir;
  const fs::path file = dir / "settings.txt";
  const std::string before = "little-loco-settings 1\nLevelPassed=2\nPRIVACY=1\n";
  test::writeFile(file, before);
  FileSettings s(file);
  ASSERT_EQ(s.getInt("LevelPassed"), 2);

  // A non-empty folder where the temporary file goes: neither root nor anyone can write it.
  fs::path tmp = file;
  tmp += ".tmp";
  fs::create_directories(tmp / "inside");
  log::clear();
  s.setInt("LevelPassed", 3);

  EXPECT_EQ(s.getInt("LevelPassed"), 3) << "the value lives on for this run";
  ASSERT_EQ(log::engineMessages().size(), 1u);
  EXPECT_EQ(log::engineMessages()[0].rfind("error: ", 0), 0u) << log::engineMessages()[0];
  EXPECT_EQ(test::readFile(file), before) << "the old file is untouched";
  EXPECT_TRUE(fs::is_directory(tmp / "inside")) << "what was in the way is left alone";
  log::clear();
}

}  // namespace
}  // namespace ll
