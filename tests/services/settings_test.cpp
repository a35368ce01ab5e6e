/*
 * Tests the two settings stores, one in memory and one backed by a text file, against the same
 * rules for keys and values, then the file store's handling of disk trouble. The usual path is to
 * put some bytes at the settings path, construct a FileSettings, which loads them and logs at most
 * one message, then set keys and compare the file byte for byte. The file store ends up in one of
 * three ways: it loads, it sets a damaged file aside and starts empty, or it leaves a foreign file
 * alone and works in memory only. The engine log is shared by the whole process, so a test clears
 * it before counting messages.
 */
#include "platform/services/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "temp_folder.h"

namespace ll {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

// The first line of a settings file of this format. The expected texts are built on it, newline
// included, so a change of format shows up in every byte comparison here.
const std::string kHeader = "little-loco-settings 1\n";

// Gives each test its own folder and an empty log. The settings file itself is not created, so a
// test that writes nothing starts as a first run.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { log::clear(); }
  void TearDown() override { log::clear(); }

  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    // A directory iterator gives names in no set order, so they are sorted to make the lists
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Loads the file again in a fresh store and says whether it loaded without a word.
  void expectFileLoadsCleanly() const {
    // Wipes what was logged so far, so check earlier messages before calling this.
    log::clear();
    FileSettings again(file);
    (void)again;
    // The streamed front() is evaluated only when the check fails, and then the list has an entry,
    // so it is not called on an empty list.
    EXPECT_TRUE(log::engineMessages().empty()) << log::engineMessages().front();
  }

  TempFolder dir;
  // Built from dir, so it must stay declared after it: members are initialised in order of
  // declaration.
  fs::path file = dir / "settings.txt";
};

// --- both stores ---

TEST_F(SettingsTest, AbsentKeyReadsZeroAndIsNotPresentInEitherStore) {
  MemorySettings memory;
  FileSettings onDisk(file);
  // The casts give both list elements one type; with two different pointer types the loop's list
  // could not be deduced.
  for (SettingsStore* s : {static_cast<SettingsStore*>(&memory), static_cast<SettingsStore*>(&onDisk)}) {
    EXPECT_EQ(s->getInt("PRIVACY"), 0);
    EXPECT_FALSE(s->hasKey("PRIVACY"));
    s->setInt("PRIVACY", 0);
    EXPECT_TRUE(s->hasKey("PRIVACY")) << "a stored 0 is still a present key";
    EXPECT_EQ(s->getInt("PRIVACY"), 0);
    s->setInt("LevelPassed", 3);
    s->setInt("LevelPassed", 2);
    EXPECT_EQ(s->getInt("LevelPassed"), 2) << "a later set overwrites";
    EXPECT_FALSE(s->hasKey("levelpassed")) << "keys are case-sensitive";
  }
  EXPECT_TRUE(log::engineMessages().empty());
}

TEST_F(SettingsTest, KeysAreLettersDigitsUnderscoreDashDot) {
  struct Case {
    std::string key;
    bool valid;
  };
  // The last key has its length spelled out, as the NUL would otherwise cut it to a valid "A".
  const std::vector<Case> cases = {
      {"ConsentSet", true}, {"a.b-c_9", true}, {"9", true},    {"", false},       {"A B", false},
      {"A=B", false},       {"A\nB", false},   {"é", false},   {"A/B", false},    {std::string("A\0B", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidSettingsKey(c.key), c.valid) << c.key;
}

#ifdef NDEBUG
// Runs in builds without assertions. The key holds a newline and an equals sign, so written out it
// would split into two lines and change what the file says. The check therefore has to come before
// anything is stored, in memory or on disk.
TEST_F(SettingsTest, SettingABadKeyIsRefusedWithAnErrorAndWritesNothing) {
  MemorySettings memory;
  FileSettings onDisk(file);
  onDisk.setInt("Good", 1);
  const std::string before = readFile(file);
  for (SettingsStore* s : {static_cast<SettingsStore*>(&memory), static_cast<SettingsStore*>(&onDisk)}) {
    log::clear();
    s->setInt("Bad\nKey=5", 7);
    EXPECT_FALSE(s->hasKey("Bad\nKey=5"));
    ASSERT_EQ(log::engineMessages().size(), 1u);
    EXPECT_EQ(log::engineMessages()[0].rfind("error: ", 0), 0u) << log::engineMessages()[0];
  }
  EXPECT_EQ(readFile(file), before);
}
#else
// With assertions on, the same mistake ends the process. The death test runs the statement in a
// child process and looks for the given words in its error output.
TEST_F(SettingsTest, SettingABadKeyAsserts) {
  MemorySettings memory;
  EXPECT_DEATH(memory.setInt("Bad Key", 7), "settings keys");
}
#endif

// --- FileSettings: saving and loading ---

TEST_F(SettingsTest, ValuesSurviveANewStoreOnTheSameFile) {
  const std::vector<std::pair<std::string, int>> values = {
      {"PRIVACY", 1}, {"LevelPassed", 4}, {"Negative", -17}, {"Max", INT_MAX}, {"Min", INT_MIN}, {"Zero", 0},
  };
  {
    // The first store is gone before the second is built, so the values can come only from the
    // file. INT_MAX and INT_MIN are included as the ends of the accepted range.
    FileSettings s(file);
    for (const auto& [k, v] : values) s.setInt(k, v);
  }
  FileSettings again(file);
  for (const auto& [k, v] : values) {
    EXPECT_TRUE(again.hasKey(k)) << k;
    EXPECT_EQ(again.getInt(k), v) << k;
  }
  EXPECT_FALSE(again.hasKey("IsWeRated"));
  EXPECT_TRUE(log::engineMessages().empty());
}

TEST_F(SettingsTest, EverySetLeavesACompleteFileAndNoTemporaryFile) {
  FileSettings s(file);
  EXPECT_FALSE(fs::exists(file)) << "loading alone writes nothing";

  s.setInt("PRIVACY", 1);
  EXPECT_EQ(readFile(file), kHeader + "PRIVACY=1\n");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.txt"});
  expectFileLoadsCleanly();

  s.setInt("ConsentSet", 1);
  s.setInt("PRIVACY", -5);
  // Lines are written in key order, not in the order of the calls: ConsentSet was set after
  // PRIVACY but comes first. Setting PRIVACY again replaces its line and adds no second one, which
  // would be a duplicate and count as damage at the next load.
  EXPECT_EQ(readFile(file), kHeader + "ConsentSet=1\nPRIVACY=-5\n");
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.txt"});
  expectFileLoadsCleanly();
}

// Setting a value the file holds already writes nothing (the file is not replaced); after a
// failed write, the same value is written again.
TEST_F(SettingsTest, AValueTheFileHoldsIsNotWrittenAgain) {
  writeFile(file, kHeader + "PRIVACY=1\n");
  // Tells whether the file was replaced. A save renames a new file over the old one, and as both
  // exist for a moment they cannot share an inode number, so a changed number means a write took
  // place. Gives 0 if the file cannot be examined.
  const auto inode = [&] {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto before = inode();
  FileSettings s(file);
  s.setInt("PRIVACY", 1);
  EXPECT_EQ(inode(), before);
  s.setInt("PRIVACY", 2);
  EXPECT_NE(inode(), before);
  EXPECT_EQ(readFile(file), kHeader + "PRIVACY=2\n");

  // A folder in the way fails the next write; once it is gone, setting the same value writes it.
  fs::remove(file);
  fs::create_directories(file);
  // This write fails, but the value 3 stays in memory. The same set further down must still reach
  // the disk, so a store may skip a write only by what the file is known to hold, not by what
  // memory holds.
  s.setInt("PRIVACY", 3);
  fs::remove(file);
  log::clear();
  s.setInt("PRIVACY", 3);
  EXPECT_EQ(readFile(file), kHeader + "PRIVACY=3\n");
}

// The constructor must not complain or create anything for a missing path; the folders a and b
// come into being with the first value worth saving.
TEST_F(SettingsTest, MissingFoldersAreCreatedOnTheFirstSet) {
  const fs::path deep = dir / "a" / "b" / "settings.txt";
  FileSettings s(deep);
  EXPECT_TRUE(log::engineMessages().empty()) << "a missing file is a first run, not a fault";
  s.setInt("LevelPassed", 2);
  EXPECT_EQ(FileSettings(deep).getInt("LevelPassed"), 2);
}

// Leftovers are cleared while loading, before any set. To be removed, a file must pass two tests:
// its name is the settings name plus .tmp, alone or followed by two numbers, and its content
// starts with the header or is a cut-off beginning of it, which an empty file is too.
TEST_F(SettingsTest, TemporaryFilesLeftByKilledRunsAreIgnoredAndOnlyOursAreRemoved) {
  writeFile(file, kHeader + "LevelPassed=3\n");
  // Ours: the older fixed name, a write cut short, one killed before it wrote a byte.
  writeFile(dir / "settings.txt.tmp", kHeader + "LevelPassed=9\nHalfWrit");
  writeFile(dir / "settings.txt.tmp-41-7", kHeader + "LevelPas");
  writeFile(dir / "settings.txt.tmp-41-8", "");
  writeFile(dir / "settings.txt.tmp-41-9", "little-loco-set");
  // Not ours, whatever their names: kept.
  writeFile(dir / "settings.txt.tmp-1-1", "a note of somebody else's");
  // The content is right but the name does not fit the pattern. The note above it is the reverse:
  // the name fits and the content does not. Both stay.
  writeFile(dir / "settings.txt.tmp-x", kHeader);
  fs::create_directories(dir / "settings.txt.tmp-2-2" / "inside");
  FileSettings s(file);
  EXPECT_EQ(s.getInt("LevelPassed"), 3) << "the last completed write holds";
  EXPECT_TRUE(log::engineMessages().empty());
  const std::vector<std::string> kept = {"settings.txt", "settings.txt.tmp-1-1", "settings.txt.tmp-2-2",
                                         "settings.txt.tmp-x"};
  EXPECT_EQ(folderEntries(), kept);
  s.setInt("IsWeRated", 1);
  EXPECT_EQ(readFile(file), kHeader + "IsWeRated=1\nLevelPassed=3\n");
  EXPECT_EQ(folderEntries(), kept) << "a save leaves no file of its own behind";
  EXPECT_EQ(readFile(dir / "settings.txt.tmp-1-1"), "a note of somebody else's");
}

TEST_F(SettingsTest, HarmlessVariationsOfTheFormatLoad) {
  struct Case {
    const char* what;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"no final newline", kHeader + "A=1\nB=2"},
      {"Windows line ends", "little-loco-settings 1\r\nA=1\r\nB=2\r\n"},
      {"blank lines", kHeader + "\nA=1\n\nB=2\n\n"},
      {"header only", kHeader},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::clear();
    writeFile(file, c.text);
    FileSettings s(file);
    EXPECT_TRUE(log::engineMessages().empty());
    if (c.text != kHeader) {
      EXPECT_EQ(s.getInt("A"), 1);
      EXPECT_EQ(s.getInt("B"), 2);
    }
    EXPECT_FALSE(fs::exists(dir / "settings.txt.damaged"));
  }
}

// --- FileSettings: damaged files ---

TEST_F(SettingsTest, ADamagedFileOfOursIsSetAsideWithOneWarningAndTheStoreStartsEmpty) {
  struct Case {
    const char* what;
    std::string text;
    const char* fault;  // expected in the warning
  };
  const std::vector<Case> cases = {
      {"line without =", kHeader + "A=1\nB\n", "line 3"},
      {"empty key", kHeader + "=5\n", "line 2"},
      {"key with a space", kHeader + "A B=1\n", "line 2"},
      {"duplicate key", kHeader + "A=1\nB=2\nA=3\n", "line 4"},
      {"duplicate of an unreadable key", kHeader + "A=x\nA=1\n", "line 3"},
      {"fault after good lines", kHeader + "A=1\nB=2\nC\n", "line 4"},
      {"binary junk after the header", kHeader + std::string("\x00\xff\x13junk", 7), "line 2"},
  };
  const fs::path aside = dir / "settings.txt.damaged";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log::clear();
    // An older copy is already in the way. It begins with the header, so it is the store's own
    // kind of file and may be replaced.
    writeFile(aside, kHeader + "Older=copy?\n");
    writeFile(file, c.text);

    FileSettings s(file);
    ASSERT_EQ(log::engineMessages().size(), 1u);
    const std::string& warning = log::engineMessages()[0];
    EXPECT_EQ(warning.rfind("warning: ", 0), 0u) << warning;
    EXPECT_NE(warning.find(file.string()), std::string::npos) << warning;
    EXPECT_NE(warning.find(c.fault), std::string::npos) << warning;
    EXPECT_NE(warning.find(aside.string()), std::string::npos) << warning;

    EXPECT_EQ(readFile(aside), c.text) << "the set-aside copy replaces the older one, byte for byte";
    EXPECT_FALSE(fs::exists(file));
    // Good lines before the fault are dropped too: A=1 stands above the bad line in some cases,
    // yet the store must start with no keys, not half of them.
    EXPECT_FALSE(s.hasKey("A"));
    EXPECT_FALSE(s.hasKey("B"));

    s.setInt("A", 8);
    EXPECT_EQ(readFile(file), kHeader + "A=8\n");
    EXPECT_EQ(readFile(aside), c.text) << "a later set keeps the set-aside copy";
    expectFileLoadsCleanly();
  }
}

// A value that is not a 32-bit integer spoils its own key and nothing else: the key reads as
// absent, the line is written back as it stood until the key is set or removed.
TEST_F(SettingsTest, AnUnreadableValueSpoilsOnlyItsKeyAndIsKeptUntilSet) {
  // The two long numbers lie just outside the 32-bit range, one above INT_MAX and one below
  // INT_MIN. A leading space, a plus sign and a fraction are refused as well, so a value has to be
  // a bare integer with at most a minus sign.
  const std::vector<std::string> values = {"one", "", " 1", "+1", "1.5", "2147483648", "-2147483649", "\x01\xff"};
  for (const std::string& v : values) {
    SCOPED_TRACE(v);
    const std::string text = kHeader + "A=" + v + "\nB=2\n";
    log::clear();
    writeFile(file, text);
    {
      FileSettings s(file);
      ASSERT_EQ(log::engineMessages().size(), 1u);
      EXPECT_EQ(log::engineMessages()[0].rfind("warning: ", 0), 0u);
      EXPECT_NE(log::engineMessages()[0].find("\"A\""), std::string::npos) << log::engineMessages()[0];
      EXPECT_FALSE(fs::exists(dir / "settings.txt.damaged"));
      EXPECT_FALSE(s.hasKey("A"));
      EXPECT_EQ(s.getInt("A"), 0);
      EXPECT_EQ(s.getInt("B"), 2);
      s.setInt("C", 3);
      // Unreadable lines are written after the readable ones, so A moves from first to last, with
      // its text unchanged.
      EXPECT_EQ(readFile(file), kHeader + "B=2\nC=3\nA=" + v + "\n") << "kept as it stood";
    }
    {
      FileSettings s(file);
      EXPECT_EQ(s.getInt("C"), 3);
      s.setInt("A", 7);
      // Setting the key drops the old unreadable line and puts A back in its sorted place. Keeping
      // both lines would make a duplicate and spoil the whole file at the next load.
      EXPECT_EQ(readFile(file), kHeader + "A=7\nB=2\nC=3\n");
    }
    {
      FileSettings s(file);
      s.setInt("A", 0);
    }
    writeFile(file, text);
    FileSettings s(file);
    // Starts from the unreadable line again, this time to remove the key. The store reports A as
    // absent, yet removing it must still delete the line kept for it.
    s.apply({.remove = {"A"}});
    EXPECT_EQ(readFile(file), kHeader + "B=2\n") << "removing drops the unreadable line";
    expectFileLoadsCleanly();
  }
}

// A change sets and removes in one write, and a refused key leaves all of it unmade.
TEST_F(SettingsTest, AChangeIsOneWriteOfAllItsKeys) {
  MemorySettings memory;
  FileSettings onDisk(file);
  for (SettingsStore* s : {static_cast<SettingsStore*>(&memory), static_cast<SettingsStore*>(&onDisk)}) {
    s->setInt("Old", 1);
    s->setInt("Kept", 5);
    // Removing a key that is not there is no error and does not hold up the rest of the change.
    s->apply({.set = {{"X", 1}, {"Y", -2}}, .remove = {"Old", "Absent"}});
    EXPECT_EQ(s->getInt("X"), 1);
    EXPECT_EQ(s->getInt("Y"), -2);
    EXPECT_FALSE(s->hasKey("Old"));
    EXPECT_EQ(s->getInt("Kept"), 5);
  }
  EXPECT_EQ(readFile(file), kHeader + "Kept=5\nX=1\nY=-2\n");
#ifdef NDEBUG
  log::clear();
  // X is a valid key and comes before the bad one, yet it keeps the value 1, and Kept is not
  // removed. All keys have to be checked before the first is changed. With assertions on, this
  // call would end the process, hence the build condition.
  onDisk.apply({.set = {{"X", 9}, {"Bad Key", 1}}, .remove = {"Kept"}});
  EXPECT_EQ(onDisk.getInt("X"), 1);
  EXPECT_TRUE(onDisk.hasKey("Kept"));
  EXPECT_EQ(readFile(file), kHeader + "Kept=5\nX=1\nY=-2\n");
  EXPECT_EQ(log::engineMessages().size(), 1u);
#endif
}

TEST_F(SettingsTest, AnOversizedFileIsSetAsideUnread) {
  // Grows in steps of 10 bytes until it is just over the limit.
  std::string big = kHeader;
  while (big.size() <= kMaxSettingsFileBytes) big += "Padding=1\n";
  writeFile(file, big);
  FileSettings s(file);
  ASSERT_EQ(log::engineMessages().size(), 1u);
  // The repeated Padding key would be a fault as well, so the wording shows that the size was what
  // got the file refused.
  EXPECT_NE(log::engineMessages()[0].find("larger than"), std::string::npos);
  EXPECT_FALSE(s.hasKey("Padding"));
  EXPECT_EQ(fs::file_size(dir / "settings.txt.damaged"), big.size());
}

// --- FileSettings: failing writes ---

// The settings path is taken by a folder: nothing can be renamed over it, even as root.
TEST_F(SettingsTest, AFailedWriteIsAnErrorAndTheValueLivesOnInMemory) {
  // Unlike the cases further down, a folder at the path does not switch the store to memory only.
  // It goes on trying to write at each set, which is why the last part of this test can recover.
  fs::create_directories(file);
  FileSettings s(file);
  ASSERT_EQ(log::engineMessages().size(), 1u) << "a folder in the way is reported at load";
  EXPECT_TRUE(fs::is_directory(file)) << "and left alone";

  log::clear();
  s.setInt("LevelPassed", 2);
  EXPECT_EQ(s.getInt("LevelPassed"), 2);
  EXPECT_TRUE(s.hasKey("LevelPassed"));
  ASSERT_EQ(log::engineMessages().size(), 1u);
  EXPECT_EQ(log::engineMessages()[0].rfind("error: ", 0), 0u) << log::engineMessages()[0];
  EXPECT_NE(log::engineMessages()[0].find(file.string()), std::string::npos);
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"settings.txt"}) << "no temporary file left";

  // Once the way is clear, the next set saves the earlier value with it.
  fs::remove(file);
  log::clear();
  // A write puts out the whole store, not just the key being set, so LevelPassed from the failed
  // write reaches the disk here.
  s.setInt("IsWeRated", 1);
  EXPECT_TRUE(log::engineMessages().empty());
  FileSettings again(file);
  EXPECT_EQ(again.getInt("LevelPassed"), 2);
  EXPECT_EQ(again.getInt("IsWeRated"), 1);
}

TEST_F(SettingsTest, AWriteToAReadOnlyFolderIsAnErrorAndTheValueLivesOnInMemory) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  writeFile(file, kHeader + "PRIVACY=1\n");
  // The folder can be listed and its file read, but no temporary file can be created in it, so the
  // save fails before the old file is touched.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  FileSettings s(file);
  s.setInt("ConsentSet", 1);
  EXPECT_EQ(s.getInt("ConsentSet"), 1);
  EXPECT_EQ(s.getInt("PRIVACY"), 1);
  ASSERT_EQ(log::engineMessages().size(), 1u);
  EXPECT_EQ(log::engineMessages()[0].rfind("error: ", 0), 0u);
  // Gives write permission back, since without it nothing inside the folder could be deleted when
  // the test cleans up.
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(readFile(file), kHeader + "PRIVACY=1\n") << "the file on disk is untouched";
}

// --- FileSettings: what is in the file's place ---

// Everything under a folder, links not followed: each entry's kind and, for a file, its bytes
// (for a link, where it leads), so "nothing was made, moved, replaced or removed" is one compare.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    // Looks at the entry itself, so a link is recorded as a link and not as what it leads to. The
    // kind is settled before any reading, because opening a pipe to read it would wait for a
    // writer that never comes.
    const fs::file_status st = fs::symlink_status(it->path());
    std::string what;
    if (fs::is_symlink(st)) what = "link to " + fs::read_symlink(it->path()).string();
    else if (fs::is_directory(st)) what = "folder";
    else if (fs::is_regular_file(st)) what = ::access(it->path().c_str(), R_OK) == 0 ? "file " + readFile(it->path()) : "unreadable file";
    else what = "other";
    out[it->path().lexically_relative(folder).string()] = what;
  }
  return out;
}

// What stands at the settings path (made in the folder `d`).
struct InPlace {
  const char* what;
  // Called with the settings path and the folder around it. It sets the scene before the store
  // exists.
  std::function<void(const fs::path& file, const fs::path& d)> make;
};

// None of these is a settings file of ours that can be kept up to date where it stands: each
// is left exactly as it was (and whatever is beside it), and the values live in memory.
TEST_F(SettingsTest, AFileThatIsNotOursOrCannotBeReadSafelyIsLeftAsItIsAndValuesLiveInMemory) {
  // The returned function is called long after this one has ended, so it holds its own copy of the
  // target.
  const auto linkTo = [](const fs::path& target) {
    return [target](const fs::path& file, const fs::path&) { fs::create_symlink(target, file); };
  };
  // A file somebody else made, in another folder, with a file of theirs at the name the game
  // once used for its temporary file beside it.
  const auto linkToFileElsewhere = [](const std::string& text) {
    return [text](const fs::path& f, const fs::path& d) {
      fs::create_directories(d / "etc");
      writeFile(d / "etc" / "passwd", text);
      writeFile(d / "etc" / "passwd.tmp", "theirs too");
      fs::create_symlink(d / "etc" / "passwd", f);
    };
  };
  const auto fileHere = [](const std::string& text) {
    return [text](const fs::path& f, const fs::path&) { writeFile(f, text); };
  };
  // Has the right header but a line without an equals sign, so it is the store's own file and
  // damaged. Standing alone it would be set aside; the cases below keep it where it is, because
  // the place for the copy is taken or the path is a link.
  const std::string damaged = kHeader + "A oops\n";
  std::vector<InPlace> cases = {
      {"a pipe", [](const fs::path& f, const fs::path&) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
      {"a link to a device", linkTo("/dev/null")},
      {"a file whose reads fail", linkTo("/proc/self/mem")},
      {"a loop of links",
       [](const fs::path& f, const fs::path& d) {
         fs::create_symlink(d / "other", f);
         fs::create_symlink(f, d / "other");
       }},
      {"a damaged file with a folder where its copy would go",
       [damaged](const fs::path& f, const fs::path& d) {
         writeFile(f, damaged);
         fs::create_directories(d / "settings.txt.damaged" / "busy");
       }},
      {"a damaged file with somebody else's file where its copy would go",
       [damaged](const fs::path& f, const fs::path& d) {
         writeFile(f, damaged);
         // Without the header this counts as somebody else's file, so it must not be overwritten.
         // The older copy in the damaged-file test has the header and is replaced.
         writeFile(d / "settings.txt.damaged", "my notes");
       }},
      {"a link to somebody else's file", linkToFileElsewhere("root:x:0:0:root:/root:/bin/bash\n")},
      {"a link to somebody else's empty file", linkToFileElsewhere("")},
      {"a link to a damaged settings file", linkToFileElsewhere(damaged)},
      {"a link to an oversized settings file", linkToFileElsewhere(kHeader + std::string(kMaxSettingsFileBytes, '#'))},
      {"a link that leads nowhere", linkTo("/nonexistent-folder-of-nobody/settings.txt")},
      {"a link that leads nowhere in a folder that exists",
       [](const fs::path& f, const fs::path& d) {
         fs::create_directories(d / "etc");
         // The link's folder exists, so a write through the link could create cron-job there. The
         // snapshot would show it as a new entry.
         fs::create_symlink(d / "etc" / "cron-job", f);
       }},
      {"a link to a folder",
       [](const fs::path& f, const fs::path& d) {
         fs::create_directories(d / "etc");
         fs::create_symlink(d / "etc", f);
       }},
      {"a link to a link to somebody else's file",
       [](const fs::path& f, const fs::path& d) {
         writeFile(d / "theirs.txt", "theirs");
         fs::create_symlink(d / "theirs.txt", d / "middle");
         fs::create_symlink(d / "middle", f);
       }},
      {"somebody else's file", fileHere("root:x:0:0:root:/root:/bin/bash\n")},
      {"an empty file", fileHere("")},
      {"a file without the header", fileHere("A=1\n")},
      {"another version's file", fileHere("little-loco-settings 2\nA=1\n")},
      {"binary junk", fileHere(std::string("\x00\xff\x13junk", 7))},
      {"the header cut short", fileHere("little-loco-sett")},
  };
  // Root can read a file whatever its permissions, so this case would load normally there and is
  // added only for other users.
  if (::geteuid() != 0)
    cases.push_back({"a file without read permission", [](const fs::path& f, const fs::path&) {
                       writeFile(f, kHeader + "LevelPassed=4\n");
                       fs::permissions(f, fs::perms::owner_write);
                     }});
  for (const InPlace& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own folder, so nothing one case leaves behind can affect the next
    // snapshot.
    TempFolder here;
    const fs::path f = here / "settings.txt";
    c.make(f, here.path());
    // Taken after the scene is set and before the store is constructed, so that changes made by
    // loading are caught as well as those made by the sets.
    const auto before = snapshot(here.path());
    log::clear();
    FileSettings s(f);
    EXPECT_TRUE(s.memoryOnly());
    ASSERT_EQ(log::engineMessages().size(), 1u);
    EXPECT_NE(log::engineMessages()[0].find("kept in memory"), std::string::npos) << log::engineMessages()[0];
    s.setInt("LevelPassed", 2);
    s.setInt("PRIVACY", 1);
    EXPECT_EQ(s.getInt("LevelPassed"), 2);
    EXPECT_EQ(log::engineMessages().size(), 1u) << "said once, not on every set";
    EXPECT_EQ(snapshot(here.path()), before) << "nothing made, moved, replaced or removed";
  }
}

TEST_F(SettingsTest, ALinkIsFollowedAndTheFileItLeadsToIsReplacedAtomically) {
  fs::create_directories(dir / "real");
  const fs::path target = dir / "real" / "store.txt";
  writeFile(target, kHeader + "LevelPassed=3\n");
  writeFile(dir / "real" / "store.txt.tmp", "not ours");
  writeFile(dir / "real" / "store.txt.tmp-3-3", kHeader + "Left=1");  // ours, from a killed run
  // A relative target counts from the folder the link is in, not from the working directory, so
  // the store has to resolve it that way to find the file.
  fs::create_symlink(fs::path("real") / "store.txt", file);  // relative, as links often are
  FileSettings s(file);
  EXPECT_FALSE(s.memoryOnly());
  EXPECT_EQ(s.getInt("LevelPassed"), 3);
  s.setInt("PRIVACY", 1);
  // Renaming a new file onto the link's own path would replace the link. The store has to find the
  // target first and do both the temporary file and the rename beside it.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))) << "the link stays a link";
  EXPECT_EQ(readFile(target), kHeader + "LevelPassed=3\nPRIVACY=1\n") << "and its file is the one written";
  EXPECT_EQ(folderEntries(), (std::vector<std::string>{"real", "settings.txt"})) << "nothing beside the link";
  std::vector<std::string> besideTarget;
  for (const auto& e : fs::directory_iterator(dir / "real")) besideTarget.push_back(e.path().filename().string());
  std::sort(besideTarget.begin(), besideTarget.end());
  // The leftover clean-up runs in the target's folder by the same two tests: store.txt.tmp-3-3
  // passes both and is gone, while store.txt.tmp fits by name but not by content and stays.
  EXPECT_EQ(besideTarget, (std::vector<std::string>{"store.txt", "store.txt.tmp"}));
  EXPECT_EQ(readFile(dir / "real" / "store.txt.tmp"), "not ours");
  EXPECT_TRUE(log::engineMessages().empty());
  expectFileLoadsCleanly();
}

// Some editors put these three bytes at the start of a UTF-8 file. Without the skip the first line
// would not match the header, and the file would be treated as somebody else's.
TEST_F(SettingsTest, AByteOrderMarkBeforeTheHeaderIsSkipped) {
  writeFile(file, "\xEF\xBB\xBF" + kHeader + "LevelPassed=2\n");
  FileSettings s(file);
  EXPECT_EQ(s.getInt("LevelPassed"), 2);
  EXPECT_TRUE(log::engineMessages().empty());
}

}  // namespace
}  // namespace ll
