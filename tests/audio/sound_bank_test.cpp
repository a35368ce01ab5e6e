// SoundBank: loads a folder of recipes, finds clips by name, names every broken file.
#include "platform/audio/sound_bank.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ll {
namespace {

namespace fs = std::filesystem;

// The smallest recipe these tests need, one 0.1 s sine. ReloadingReplacesAClipInPlace depends on
// this length differing from the 0.3 s of its replacement.
constexpr const char* kBeep =
    R"({"voices":[{"wave":"sine","freq":440,"start":0,"duration":0.1}]})";

class SoundBankTest : public ::testing::Test {
 protected:
  // The folder carries the running test's name, so tests do not see each other's files. Clearing
  // it first drops leftovers from a run that ended before TearDown, and leaves it empty, which
  // MissingOrEmptyFolderIsAnError counts on.
  void SetUp() override {
    dir_ = fs::path(LL_BUILD_DIR) / "test_audio_tmp" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of the statement, so the text is on disk before
  // loadFolder reads it.
  void write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  // Forward slashes on any platform, so the expected error paths can be built with a plain "/".
  std::string folder() const { return dir_.generic_string(); }

  fs::path dir_;
};

TEST_F(SoundBankTest, LoadsEveryRecipeByItsFileName) {
  write("beep.json", kBeep);
  write("boop.json", R"({"voices":[{"wave":"triangle","freq":220,"start":0,"duration":0.2}]})");
  write("notes.txt", "not a recipe");
  SoundBank bank;
  EXPECT_TRUE(bank.loadFolder(folder()).empty());
  EXPECT_EQ(bank.names(), (std::vector<std::string>{"beep", "boop"}));
  ASSERT_NE(bank.find("beep"), nullptr);
  EXPECT_NEAR(bank.find("boop")->seconds(), 0.2f, 1e-4f);
  EXPECT_EQ(bank.find("notes"), nullptr);
  EXPECT_EQ(bank.find("missing"), nullptr);
}

TEST_F(SoundBankTest, BrokenFilesAreNamedAndGoodOnesStillLoad) {
  write("good.json", kBeep);
  write("typo.json", R"({"voices":[{"wave":"sine","freq":440,"start":0,"duration":0.1,"volum":1}]})");
  write("cut.json", R"({"voices":[)");
  SoundBank bank;
  const std::vector<std::string> errors = bank.loadFolder(folder());
  // The errors come in file-name order, cut before typo, although typo was written first.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind(folder() + "/cut.json: not valid JSON", 0), 0u) << errors[0];
  EXPECT_EQ(errors[1], folder() + "/typo.json: voices[0].volum: unknown field");
  EXPECT_EQ(bank.names(), std::vector<std::string>{"good"});
}

TEST_F(SoundBankTest, MissingOrEmptyFolderIsAnError) {
  SoundBank bank;
  const std::vector<std::string> empty = bank.loadFolder(folder());
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_NE(empty[0].find("no sound recipes"), std::string::npos) << empty[0];
  const std::vector<std::string> missing = bank.loadFolder(folder() + "/nowhere");
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_EQ(missing[0].rfind(folder() + "/nowhere: ", 0), 0u) << missing[0];
}

TEST_F(SoundBankTest, ReloadingReplacesAClipInPlace) {
  SoundBank bank;
  ASSERT_EQ(bank.addRecipe("beep", kBeep), "");
  const PcmBuffer* before = bank.find("beep");
  ASSERT_EQ(bank.addRecipe("other", kBeep), "");  // adding clips leaves earlier ones where they are
  write("beep.json", R"({"voices":[{"wave":"sine","freq":440,"start":0,"duration":0.3}]})");
  EXPECT_TRUE(bank.loadFolder(folder()).empty());
  // The address must survive the reload, since the next line reads the new length through the old
  // pointer.
  EXPECT_EQ(bank.find("beep"), before);
  EXPECT_NEAR(before->seconds(), 0.3f, 1e-4f);
}

}  // namespace
}  // namespace ll
