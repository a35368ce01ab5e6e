// The little-loco-headless command itself: usage errors, exit codes and the one-line failure
// message, a settings file kept between two runs, and screenshots, over a tiny scenes folder.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Each test writes small scenario scripts into a temporary folder of its own, starts the built
// command on them as a child process, and compares the exit status and captured output with what
// it expects. The fixture owns that folder and puts one scene in it, with a camera and a text
// object, so a path such as Sign resolves there. run() spawns the child and waits for it, and
// with() adds the arguments that point it at the test's own scenes. The child gets this process's
// environment.
extern char** environ;

namespace ll::scenario {
namespace {

namespace fs = std::filesystem;

// status stays -1 when the child could not be started or did not exit normally, so it matches none
// of the codes the tests expect.
struct Outcome {
  int status = -1;
  std::string out, err;
};

// A file that cannot be opened reads as an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Command : public ::testing::Test {
 protected:
  Command() : dir_(fs::temp_directory_path() / ("ll-headless-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(dir_ / "scenes");
    std::ofstream(dir_ / "scenes" / "MainMenu.json") << R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
       "components": [{"type": "Camera"}]},
      {"name": "Sign", "components": [{"type": "Text", "text": "Hello"}]}]})";
  }
  ~Command() override { fs::remove_all(dir_); }

  // The temporary stream closes at the end of its statement, so the text is on disk before a child
  // opens it. Reusing a name replaces the old text.
  fs::path write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name) << text;
    return dir_ / name;
  }

  // Runs the command with these arguments (no shell), its output caught in files.
  Outcome run(const std::vector<std::string>& args) {
    std::vector<std::string> all{LL_HEADLESS_COMMAND};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of `all`, so it must be complete first: growing it
    // later could move them.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (dir_ / "stdout").string(), err = (dir_ / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncating matters when one test runs the command several times, since a shorter output
    // would otherwise keep the tail of the earlier one.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome o;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      // The output files are read only after the child has ended, when they are complete.
      waitpid(pid, &status, 0);
      o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    o.out = slurp(out);
    o.err = slurp(err);
    return o;
  }

  std::vector<std::string> with(const fs::path& scenario, std::vector<std::string> more = {}) {
    std::vector<std::string> a{"--scenario", scenario.string(), "--scenes", (dir_ / "scenes").string()};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }

  fs::path dir_;
};

TEST_F(Command, BadUsageExitsWithTwo) {
  const fs::path ok = write("ok.scn", "scene 0\n");
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{}, "--scenario FILE is required"},
      {{"--scenario"}, "--scenario needs a value"},
      {{"--scenario", ok.string(), "--fast"}, "unknown option \"--fast\""},
      {{"--scenario", (dir_ / "none.scn").string()}, "no scenario file at"},
      {{"--scenario", ok.string(), "--scenes", (dir_ / "nowhere").string()}, "no scenes folder at"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("usage: little-loco-headless --scenario FILE"), std::string::npos);
  }
}

TEST_F(Command, ExitCodeAndMessageSayHowTheScenarioWent) {
  struct Case {
    const char* text;
    int status;
    const char* err;  // the whole of stderr
  };
  const Case cases[] = {
      {"scene 0\nexpect text Sign \"Hello\"\n", 0, ""},
      {"scene 0\n\nexpect text Sign \"Bye\"  # wrong on purpose\n", 1,
       "little-loco-headless: t.scn:3: expect text Sign \"Bye\": the text is \"Hello\"\n"},
      {"scene 0\nframes x\n", 1, "little-loco-headless: t.scn:2: frames x: N must be a whole number, not \"x\"\n"},
      {"scene 0\ntap Board\n", 1, "little-loco-headless: t.scn:2: tap Board: no object at \"Board\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Outcome o = run(with(write("t.scn", c.text)));
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(o.err, c.err);
  }
}

TEST_F(Command, SettingsFileIsKeptBetweenRuns) {
  const std::string settings = (dir_ / "settings.txt").string();
  EXPECT_EQ(run(with(write("a.scn", "setting LevelPassed 2\n"), {"--settings", settings})).status, 0);
  // A separate process reads the value back, so it can only have come through the file.
  const Outcome again = run(with(write("b.scn", "expect setting LevelPassed 2\n"), {"--settings", settings}));
  EXPECT_EQ(again.status, 0) << again.err;
  const Outcome fresh = run(with(write("c.scn", "expect nosetting LevelPassed\n")));
  EXPECT_EQ(fresh.status, 0) << "without --settings the store starts empty: " << fresh.err;
}

TEST_F(Command, ScreenshotsAreWrittenAsPngWhenAFolderIsGiven) {
  const fs::path scn = write("s.scn", "scene 0\nscreenshot menu\n");
  EXPECT_EQ(run(with(scn)).status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "shots"));

  const Outcome o = run(with(scn, {"--screenshots", (dir_ / "shots").string()}));
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string png = slurp(dir_ / "shots" / "menu.png");
  // A PNG signature is 8 bytes long, with the letters PNG in bytes 1 to 3.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

}  // namespace
}  // namespace ll::scenario
