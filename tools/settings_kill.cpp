// ll-settings-kill: kills a writer of the stored settings at random moments, again and again,
// and after each kill loads the file the way the game does. Every value the writer had finished
// setting before it died must be there, the file must load without a word, and nothing may be
// set aside as damaged. Usage: docs/tools.md.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "game/little_hands/train_look.h"
#include "platform/log/log.h"
#include "platform/services/settings.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: ll-settings-kill [--kills N] [--seed S] [--dir DIR]\n"
    "  --kills N  how many times the writer is killed (default 40)\n"
    "  --seed S   the random seed for the moments of the kills (default 1)\n"
    "  --dir DIR  the folder the settings file is kept in (default: a fresh temporary folder)\n";

// The train look the writer stores with count v: each of its three values changes from one
// count to the next, so a look put together from two writes matches neither.
ll::game::TrainLook lookOf(int v) { return {v % 10, (v / 10 + v) % 10, v % 11 - 1}; }

// The writer: counts "Counter" up from what the file holds, with two more keys set alongside
// and train 2's look stored as the game stores it, and reports each finished round on the pipe
// as the value it set.
[[noreturn]] void writer(const fs::path& file, int report) {
  ll::FileSettings s(file);
  for (int v = s.getInt("Counter") + 1;; ++v) {
    s.setInt("Counter", v);
    s.setInt("Echo", v);  // never ahead of Counter
    s.setInt("LevelPassed", v % 5);
    ll::game::storeTrainLook(s, 2, lookOf(v));
    if (::write(report, &v, sizeof v) != sizeof v) ::_exit(3);
  }
}

int usage(const std::string& problem) {
  std::fprintf(stderr, "ll-settings-kill: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long kills = 40;
  unsigned seed = 1;
  fs::path dir;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return usage("missing value for " + ll::log::printable(a, 40));
    const std::string v = argv[++i];
    if (a == "--dir") {
      dir = v;
      continue;
    }
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    if (*end || n < 0 || n > 10'000'000) return usage(a + " needs a whole number");
    if (a == "--kills") kills = n;
    else if (a == "--seed") seed = static_cast<unsigned>(n);
    else return usage("unknown option " + ll::log::printable(a, 40));
  }
  const bool ownDir = dir.empty();
  if (ownDir) dir = fs::temp_directory_path() / ("ll-settings-kill-" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(dir / "settings.txt", ec);
  fs::create_directories(dir, ec);
  const fs::path file = dir / "settings.txt";

  std::mt19937 rng(seed);
  long confirmed = 0, landed = 0, lost = 0, damaged = 0, noisy = 0, idle = 0, badLooks = 0;
  // What the file must hold at least: the values last seen in it, raised by every set the writer
  // reported finished.
  int floorCounter = 0, floorEcho = 0;
  int finishedRound = 0, lastLookCount = 0;  // the last round reported finished; the look's count last seen
  const auto start = std::chrono::steady_clock::now();
  for (long k = 0; k < kills; ++k) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return usage("cannot make a pipe");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0) return usage("cannot fork");
    if (child == 0) {
      ::close(pipeFds[0]);
      writer(file, pipeFds[1]);
    }
    ::close(pipeFds[1]);
    // Anywhere from before the first set to a few dozen sets in.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20'000)(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    int v = 0;
    long reports = 0;
    while (::read(pipeFds[0], &v, sizeof v) == sizeof v) {
      finishedRound = std::max(finishedRound, v);
      floorCounter = std::max(floorCounter, v);
      floorEcho = std::max(floorEcho, v);
      ++reports;
    }
    ::close(pipeFds[0]);
    confirmed += reports;
    if (reports == 0) ++idle;

    ll::log::clear();
    ll::FileSettings check(file);
    if (!ll::log::engineMessages().empty()) {
      ++noisy;
      std::fprintf(stderr, "ll-settings-kill: kill %ld: loading said: %s\n", k, ll::log::engineMessages()[0].c_str());
    }
    if (fs::exists(dir / "settings.txt.damaged")) {
      ++damaged;
      fs::remove(dir / "settings.txt.damaged", ec);
    }
    const int counter = check.getInt("Counter"), echo = check.getInt("Echo");
    if (counter < floorCounter || echo < floorEcho || echo > counter) {
      ++lost;
      std::fprintf(stderr, "ll-settings-kill: kill %ld: Counter=%d Echo=%d were set, the file holds Counter=%d Echo=%d\n",
                   k, floorCounter, floorEcho, counter, echo);
    }
    // The look, stored as one write: whole, never older than the last round the writer finished,
    // never older than the look found after the kill before, never from a count not yet reached.
    const std::optional<ll::game::TrainLook> look = ll::game::storedTrainLook(check, 2);
    const bool anyLookKey = check.hasKey(ll::game::trainLookKey(2, "colour")) ||
                            check.hasKey(ll::game::trainLookKey(2, "tyres")) ||
                            check.hasKey(ll::game::trainLookKey(2, "decals"));
    int lookCount = 0;  // the count whose look the file holds
    for (int w = counter; look && w >= std::max({1, finishedRound, lastLookCount}); --w)
      if (lookOf(w) == *look) {
        lookCount = w;
        break;
      }
    const bool lookSound = look ? lookCount > 0 : !anyLookKey && finishedRound == 0 && lastLookCount == 0;
    if (!lookSound) {
      ++badLooks;
      std::fprintf(stderr, "ll-settings-kill: kill %ld: Counter=%d, last finished round %d, but train 2's look is %s\n",
                   k, counter, finishedRound,
                   look ? (std::to_string(look->colour) + "/" + std::to_string(look->tyres) + "/" +
                           std::to_string(look->decals)).c_str()
                        : (anyLookKey ? "part of one" : "missing"));
    }
    lastLookCount = std::max(lastLookCount, lookCount);
    if (counter > floorCounter || echo > floorEcho) ++landed;  // a set in flight at the kill had reached the disk
    floorCounter = std::max(floorCounter, counter);
    floorEcho = std::max(floorEcho, echo);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (ownDir) fs::remove_all(dir, ec);
  std::printf("ll-settings-kill: %ld kills, %ld finished sets, %ld values lost, %ld files damaged, %ld loads with a "
              "warning, %ld looks not whole; %ld sets in flight landed, %ld kills came before the first set; %.1f s\n",
              kills, confirmed * 4, lost, damaged, noisy, badLooks, landed, idle, seconds);
  return lost == 0 && damaged == 0 && noisy == 0 && badLooks == 0 ? 0 : 1;
}
