#include "platform/services/slot_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/log/log.h"

namespace ll {
namespace {

// A slot like the browser's storage: holds one whole text, can be made to refuse writes (a
// full quota) or to have no storage at all (private browsing).
struct FakeSlot final : SettingsSlot {
  std::optional<std::string> text;
  std::optional<std::string> aside;
  bool refuseWrites = false;
  bool unavailable = false;
  int writes = 0;

  std::optional<std::string> read() override { return unavailable ? std::nullopt : text; }
  bool write(const std::string& t) override {
    ++writes;
    if (refuseWrites || unavailable) return false;
    text = t;
    return true;
  }
  void setAside(const std::string& t) override { aside = t; }
};

class SlotSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { log::clear(); }
  void TearDown() override { log::clear(); }
  FakeSlot slot;
};

TEST_F(SlotSettingsTest, EverySetWritesTheWholeTextThatTheNextVisitReadsBack) {
  {
    SlotSettings s(slot);
    s.setInt("PRIVACY", 1);
    s.setInt("ConsentSet", -7);
    s.setInt("PRIVACY", 0);
  }
  EXPECT_EQ(slot.text, "little-loco-settings 1\nConsentSet=-7\nPRIVACY=0\n");
  SlotSettings again(slot);
  EXPECT_EQ(again.getInt("ConsentSet"), -7);
  EXPECT_TRUE(again.hasKey("PRIVACY"));
  EXPECT_FALSE(again.hasKey("LevelPassed"));
  EXPECT_TRUE(log::engineMessages().empty());
}

// A half-written or foreign value is never taken for settings: it is set aside whole and the
// store starts empty with one warning; the next set replaces it with sound text.
TEST_F(SlotSettingsTest, DamagedTextIsSetAsideAndTheStoreStartsEmpty) {
  const char* damaged[] = {
      "",                                              // empty
      "little-loco-settings 1\nPRIVACY=1\nConsentS",   // cut short mid-key
      "little-loco-settings 1\nPRIVACY=",              // cut short before the value
      "little-loco-settings 2\nPRIVACY=1\n",           // another format
      "little-loco-settings 1\nPRIVACY=1\nPRIVACY=0\n",  // a key twice
      "<html>",                                        // not ours at all
  };
  for (const char* text : damaged) {
    SCOPED_TRACE(text);
    log::clear();
    slot.text = text;
    slot.aside.reset();
    SlotSettings s(slot);
    EXPECT_FALSE(s.hasKey("PRIVACY"));
    EXPECT_EQ(slot.aside, text);
    ASSERT_EQ(log::engineMessages().size(), 1u);
    EXPECT_NE(log::engineMessages()[0].find("damaged"), std::string::npos) << log::engineMessages()[0];
    s.setInt("PRIVACY", 1);
    EXPECT_EQ(slot.text, "little-loco-settings 1\nPRIVACY=1\n");
  }
}

// A value that is not a whole number spoils its own key only, and stays as it stood until set.
TEST_F(SlotSettingsTest, AnUnreadableValueSpoilsOnlyItsKey) {
  slot.text = "little-loco-settings 1\nTrainLook2.colour=blue\nLevelPassed=3\n";
  SlotSettings s(slot);
  EXPECT_FALSE(slot.aside);
  EXPECT_EQ(log::engineMessages().size(), 1u);
  EXPECT_FALSE(s.hasKey("TrainLook2.colour"));
  EXPECT_EQ(s.getInt("LevelPassed"), 3);
  s.apply({.set = {{"LevelPassed", 4}}});
  EXPECT_EQ(slot.text, "little-loco-settings 1\nLevelPassed=4\nTrainLook2.colour=blue\n");
  s.apply({.set = {{"TrainLook2.colour", 1}}});
  EXPECT_EQ(slot.text, "little-loco-settings 1\nLevelPassed=4\nTrainLook2.colour=1\n");
}

// No storage, or a quota that refuses: values live on in memory, one warning when writing
// starts to fail, and the first write that succeeds again saves everything set meanwhile.
TEST_F(SlotSettingsTest, RefusedWritesKeepValuesInMemoryAndWarnOncePerFailure) {
  slot.text = "little-loco-settings 1\nPRIVACY=1\n";
  SlotSettings s(slot);
  slot.refuseWrites = true;
  s.setInt("ConsentSet", 1);
  s.setInt("LevelPassed", 2);
  EXPECT_FALSE(s.saved());
  EXPECT_EQ(s.getInt("ConsentSet"), 1);
  EXPECT_EQ(s.getInt("LevelPassed"), 2);
  EXPECT_EQ(slot.text, "little-loco-settings 1\nPRIVACY=1\n") << "a refused write leaves the old text whole";
  EXPECT_EQ(log::engineMessages().size(), 1u);

  slot.refuseWrites = false;
  s.setInt("carColorrr", 3);
  EXPECT_TRUE(s.saved());
  EXPECT_EQ(slot.text, "little-loco-settings 1\nConsentSet=1\nLevelPassed=2\nPRIVACY=1\ncarColorrr=3\n");

  slot.refuseWrites = true;
  s.setInt("carColorrr", 4);
  EXPECT_EQ(log::engineMessages().size(), 2u) << "a new run of failures warns again";
}

TEST_F(SlotSettingsTest, NoStorageAtAllStartsEmptyAndPlaysOnInMemory) {
  slot.unavailable = true;
  SlotSettings s(slot);
  EXPECT_FALSE(s.hasKey("PRIVACY"));
  EXPECT_TRUE(log::engineMessages().empty()) << "nothing stored is a first visit, not a fault";
  s.setInt("PRIVACY", 1);
  EXPECT_EQ(s.getInt("PRIVACY"), 1);
  EXPECT_FALSE(s.saved());
}

TEST_F(SlotSettingsTest, BadKeysAreRefusedAndNothingIsWritten) {
  SlotSettings s(slot);
  for (const char* key : {"", "has space", "a=b", "line\nbreak"}) {
    SCOPED_TRACE(key);
    s.setInt(key, 1);
    EXPECT_FALSE(s.hasKey(key));
  }
  EXPECT_EQ(slot.writes, 0);
}

}  // namespace
}  // namespace ll
