#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/pref_ring.h"
#include "platform/device/pref_store.h"
#include "platform/device/store_test_support.h"
#include "platform/device/temp_folder.h"

namespace stunt {
namespace {

// Starts the real program with these flags, its output thrown away.
pid_t StartGame(const std::vector<std::string>& flags) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(STUNT_GAME_BINARY)};
    for (const std::string& flag : flags) argv.push_back(const_cast<char*>(flag.c_str()));
    argv.push_back(nullptr);
    execv(STUNT_GAME_BINARY, argv.data());
    _exit(127);
  }
  return child;
}

// Runs the real program on the save and returns its wait status; with a
// lifetime, SIGKILLs it that long after it started.
int RunGame(const std::string& script, const std::string& save, std::chrono::microseconds lifetime) {
  const pid_t child = StartGame({"--script", script, "--save", save, "--quiet"});
  if (lifetime.count() > 0) {
    std::this_thread::sleep_for(lifetime);
    kill(child, SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// Checks the file through a read-only connection, which changes nothing in it
// or its log, so that the next launch finds the save exactly as the kill left it.
std::string IntegrityCheck(const std::string& path) {
  sqlite3* handle = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    } else {
      result = sqlite3_errmsg(handle);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close_v2(handle);
  return result;
}

int IntValue(const std::map<std::string, PrefValue>& values, const std::string& key) {
  const auto it = values.find(key);
  const auto* number = it == values.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
  return number ? *number : 0;
}

// The real program, SIGKILLed at random moments of a session that wins a level
// (start-up, menus, the level, its commits and checkpoints), again and again on
// one save: the file is never torn and no progress ever goes back.
TEST(ProgramKillTest, SigkillAtRandomMomentsNeverTearsTheSaveOrTakesProgressBack) {
  constexpr int kKills = 200;
  TempFolder folder;
  const std::string save = folder.File("save");
  const std::string path = save + "/" + PrefStore::kFileName;
  const std::string loop = std::string(STUNT_SOURCE_DIR) + "/tests/app/kill_loop.scenario";
  ASSERT_EQ(RunGame(std::string(STUNT_SOURCE_DIR) + "/tests/scenarios/two_levels_won.scenario", save, {}), 0);

  // How long one undisturbed session takes here, so that the kills spread over
  // all of it: the middle of five runs, as the machine may be busy. (The
  // quickest of them, taken in a quiet moment of a loaded machine, put most
  // kills into the start-up of the slower runs that followed.)
  std::vector<std::chrono::microseconds> runs;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunGame(loop, save, {}), 0);
    runs.push_back(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start));
  }
  std::nth_element(runs.begin(), runs.begin() + 2, runs.end());
  const std::chrono::microseconds session = runs[2];

  std::mt19937 random(20261225);
  std::uniform_int_distribution<long long> moment(0, session.count());
  const char* kMonotonic[] = {"Session", "TotalEarning", "LevelsCompleted"};
  std::map<std::string, PrefValue> before;
  std::string reason;
  ASSERT_TRUE(PrefStore::ReadFile(path, &before, &reason)) << reason;
  int killedMidway = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    const int status = RunGame(loop, save, std::chrono::microseconds(1 + moment(random)));
    killedMidway += WIFSIGNALED(status) ? 1 : 0;
    SCOPED_TRACE("kill #" + std::to_string(kill));
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "status " << status;
    ASSERT_EQ(IntegrityCheck(path), "ok");
    std::map<std::string, PrefValue> after;
    ASSERT_TRUE(PrefStore::ReadFile(path, &after, &reason)) << reason;
    for (const char* key : kMonotonic) {
      ASSERT_GE(IntValue(after, key), IntValue(before, key)) << key << " went back";
    }
    before = std::move(after);
  }
  EXPECT_GT(IntValue(before, "Session"), kKills / 4) << "the kills came before the sessions started";
  EXPECT_GT(killedMidway, kKills / 4) << "most runs ended by themselves before the kill";
}

// A save killed mid-run and then deleted with its folder by other means (as
// rm -rf does) leaves its frame log on tmpfs; the next run of the program, on
// any save, removes that log and keeps the one of a killed save still there.
TEST(ProgramKillTest, TheNextRunRemovesTheFrameLogOfAKilledSaveThatWasDeleted) {
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm here";
  TempFolder folder;
  const std::string loop = std::string(STUNT_SOURCE_DIR) + "/tests/app/kill_loop.scenario";
  // The frame log of the save, once the program has opened it; then the kill.
  const auto killMidRun = [&](const std::string& save) {
    const pid_t child = StartGame({"--script", loop, "--save", save, "--quiet", "--realtime"});
    std::string log;
    WaitFor([&] {
      const std::string id = FileBytes(save + "/" + PrefStore::kFileName + PrefRing::kIdSuffix);
      log = "/dev/shm/stunt-prefs-" + id + ".ring";
      return id.size() == 16 && std::filesystem::exists(log);
    });
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return log;
  };
  const std::string gone = killMidRun(folder.File("gone"));
  const std::string kept = killMidRun(folder.File("kept"));
  ASSERT_TRUE(std::filesystem::exists(gone));
  ASSERT_TRUE(std::filesystem::exists(kept));
  std::filesystem::remove_all(folder.File("gone"));

  EXPECT_EQ(
      RunGame(std::string(STUNT_SOURCE_DIR) + "/tests/scenarios/two_levels_won.scenario", folder.File("next"), {}), 0);
  EXPECT_FALSE(std::filesystem::exists(gone));
  EXPECT_TRUE(std::filesystem::exists(kept));
  ::unlink(gone.c_str());  // should the program have left it
}

}  // namespace
}  // namespace stunt
