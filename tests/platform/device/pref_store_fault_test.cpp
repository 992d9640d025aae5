/*
 * Breaks a closed save in several ways and checks what the next open makes of it: the old file set
 * aside under a numbered name, the readable values carried over and one error logged. For each
 * entry of kDamageCases the suite builds a save, applies the damage to its path, then opens the
 * folder twice, first to recover and then to see that the recovered store lasts. Further tests
 * leave a log behind a dead process, put a file where the folder should be, add rows the store
 * cannot take, and hold the write lock during the last commit.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include "platform/device/pref_store.h"
#include "platform/device/raw_save.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// A save of a few dozen pages, fully checkpointed into the main file.
void MakeSave(const std::string& folder) {
  auto store = PrefStore::Open(folder);
  // 300 values of 200 bytes come to about 60 kB, which spreads the rows over many 4096-byte pages,
  // so that damage to some pages can leave others readable.
  for (int i = 0; i < 300; ++i) store->WriteString("key" + std::to_string(i), std::string(200, 'x'));
  store->WriteInt("TotalEarning", 1234);
  store->EndOfFrame();
}

struct DamageCase {
  const char* name;
  void (*damage)(const std::string& path);
};

const DamageCase kDamageCases[] = {
    {"pages overwritten with garbage",
     [](const std::string& path) {
       std::string bytes = ReadFile(path);
       // Leaves the first two 4096-byte pages and the last 4096 bytes as they were: in a file of
       // 81920 bytes, offsets 8192 to 77823 are overwritten. The value follows the low byte of the
       // offset, so 8192 gets 0x5a and 8193 gets 0x5b.
       for (std::size_t i = 2 * 4096; i + 4096 < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5a ^ i);
       WriteFile(path, bytes);
     }},
    {"truncated to half", [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); }},
    {"truncated inside the header", [](const std::string& path) { fs::resize_file(path, 60); }},
    {"a header that names a schema format SQLite cannot read",
     [](const std::string& path) {
       std::string bytes = ReadFile(path);
       bytes[47] = 9;  // schema format number (big-endian at offset 44): only 1 to 4 exist
       WriteFile(path, bytes);
     }},
    {"a plain text file",
     [](const std::string& path) {
       std::string text;
       // 100 lines of 9 bytes make 900, longer than SQLite's 100-byte file header, so the length
       // alone does not give the file away.
       for (int i = 0; i < 100; ++i) text += "volume=1\n";
       WriteFile(path, text);
     }},
    {"another program's database",
     [](const std::string& path) {
       fs::remove(path);
       RawSave other(path);
       other.Exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 10);");
     }},
    {"a lookalike table without the game's mark",
     [](const std::string& path) {
       fs::remove(path);
       RawSave other(path);
       // No application_id is set, so it stays at SQLite's default of 0, although the table has
       // the name and the value column that the other tests use.
       other.Exec("CREATE TABLE prefs(key BLOB PRIMARY KEY, type INTEGER, value);");
     }},
    {"the game's mark on a table of another shape, not yet in WAL mode",
     [](const std::string& path) {
       fs::remove(path);
       RawSave other(path);
       other.Exec(
           "CREATE TABLE prefs(key BLOB PRIMARY KEY, type INTEGER, amount);"
           "PRAGMA application_id = 1400141136;");
     }},
};

class DamagedSaveTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  void SetUp() override { PrefStore::ResetProcessState(); }

  std::string SavePath() const { return folder.File(PrefStore::kFileName); }

  TempFolder folder;
};

TEST_P(DamagedSaveTest, IsReportedOnceKeptAsideAndReplacedByAFreshStore) {
  MakeSave(folder.Path());
  GetParam().damage(SavePath());
  const std::string damagedBytes = ReadFile(SavePath());

  LogCapture log;
  {
    auto store = PrefStore::Open(folder.Path());
    // Has to stop the test on failure, because the next line takes the first captured text and
    // needs one to exist.
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1) << ::testing::PrintToString(log.Texts());
    const std::string line = log.Texts().front();
    EXPECT_NE(line.find(SavePath() + ": "), std::string::npos) << line;
    // The counts after "saved" differ from case to case, so the message is checked in pieces
    // around them.
    EXPECT_NE(line.find("kept as " + SavePath() + ".damaged-1 with its log files; saved "), std::string::npos) << line;
    EXPECT_NE(line.find(" into a fresh store"), std::string::npos) << line;
    EXPECT_TRUE(store->Persistent());
    // Whatever was salvaged is what the save held.
    for (const auto& [key, value] : store->Values()) {
      // Checks that no salvaged value was altered but not how many there are, since some cases
      // leave nothing to salvage; std::get throws if a value came back with another type.
      if (key == "TotalEarning") {
        EXPECT_EQ(std::get<std::int32_t>(value), 1234);
      } else {
        EXPECT_EQ(std::get<std::string>(value), std::string(200, 'x')) << key;
      }
    }
    store->WriteInt("TotalEarning", 5);
    store->EndOfFrame();
  }

  const std::string kept = SavePath() + ".damaged-1";
  EXPECT_TRUE(ReadFile(kept) == damagedBytes) << "the kept file differs from the damaged save";
  log.Clear();
  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("TotalEarning"), 5);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
}

INSTANTIATE_TEST_SUITE_P(Faults, DamagedSaveTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& param) {
                           std::string name = param.param.name;
                           // GoogleTest accepts only letters, digits and underscores in parameter
                           // names, so "another program's database" becomes
                           // another_program_s_database. The cast is needed because isalnum is
                           // undefined for negative char values.
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

class SaveFaultTest : public ::testing::Test {
 protected:
  void SetUp() override { PrefStore::ResetProcessState(); }

  std::string SavePath() const { return folder.File(PrefStore::kFileName); }

  TempFolder folder;
  LogCapture log;
};

// A stale log must not be replayed into the fresh save, and it is part of the evidence.
TEST_F(SaveFaultTest, TheLogOfADamagedSaveMovesWithItAndEachDamageKeepsItsOwnName) {
  MakeSave(folder.Path());
  WriteFile(SavePath() + ".damaged-1", "an earlier damaged save");
  // MakeSave has closed its store by now, so no SQLite connection is carried across the fork; the
  // child opens its own.
  const pid_t child = fork();
  if (child == 0) {
    auto store = PrefStore::Open(folder.Path());
    store->WriteInt("TotalEarning", 42);
    store->WriteInt("Tutorial", 1);
    store->EndOfFrame();
    _exit(0);  // dies without closing: the committed frame stays in the log
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(fs::exists(SavePath() + "-wal"));
  const std::string wal = ReadFile(SavePath() + "-wal");
  // The log holds only the pages that frame changed; the file it belongs to is gone.
  WriteFile(SavePath(), std::string(fs::file_size(SavePath()), '#'));

  auto store = PrefStore::Open(folder.Path());
  EXPECT_TRUE(log.ContainsSubstring("kept as " + SavePath() + ".damaged-2"));
  EXPECT_EQ(ReadFile(SavePath() + ".damaged-1"), "an earlier damaged save");
  EXPECT_TRUE(ReadFile(SavePath() + ".damaged-2-wal") == wal) << "the log was not kept as it was";
  // The child's 42 and its Tutorial were only in the log, and the main file now holds nothing but
  // # characters, so either key showing up would mean the old log had been applied to the new
  // save.
  EXPECT_FALSE(store->Contains("TotalEarning"));
  EXPECT_FALSE(store->Contains("Tutorial"));
}

TEST_F(SaveFaultTest, AFolderThatCannotHoldASaveRunsTheStoreInMemory) {
  const std::string notAFolder = folder.File("save");
  WriteFile(notAFolder, "a file where the save folder should be");
  auto store = PrefStore::Open(notAFolder);
  EXPECT_FALSE(store->Persistent());
  ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.ContainsSubstring(notAFolder + "/prefs.db: cannot save (cannot use the save folder"));
  EXPECT_EQ(store->GetHealth(), PrefStore::Health::Retrying);
  store->WriteInt("TotalEarning", 9);
  store->EndOfFrame();
  EXPECT_EQ(store->ReadInt("TotalEarning"), 9);
  EXPECT_EQ(ReadFile(notAFolder), "a file where the save folder should be");
  EXPECT_EQ(store->UnsavedChanges(), 1u);

  // Once the folder can be made, everything goes in.
  fs::remove(notAFolder);
  EXPECT_TRUE(store->RetryNow());
  EXPECT_EQ(store->UnsavedChanges(), 0u);
  store.reset();
  EXPECT_EQ(PrefStore::Open(notAFolder)->ReadInt("TotalEarning"), 9);

  auto nested = PrefStore::Open(folder.File("a/b/c"));
  EXPECT_TRUE(nested->Persistent());
}

TEST_F(SaveFaultTest, RowsOfAnUnknownKindAreSkippedAndTheRestLoads) {
  MakeSave(folder.Path());
  {
    RawSave raw(SavePath());
    // The first row has a type number the store does not know; the second holds 99999999999, above
    // 2147483647, the largest std::int32_t. Both are skipped without the save being treated as
    // damaged.
    ASSERT_TRUE(
        raw.Exec("INSERT INTO prefs VALUES (CAST('from a newer build' AS BLOB), 9, 1);"
                 "INSERT INTO prefs VALUES (CAST('wide' AS BLOB), 0, 99999999999);"));
  }
  auto store = PrefStore::Open(folder.Path());
  EXPECT_TRUE(store->Persistent());
  EXPECT_EQ(store->ReadInt("TotalEarning"), 1234);
  EXPECT_FALSE(store->Contains("from a newer build"));
  EXPECT_FALSE(store->Contains("wide"));
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.ContainsSubstring("2 stored values of an unknown kind were skipped"));
}

}  // namespace
}  // namespace stunt

namespace stunt {
namespace {

// A frame's commit that finds the write lock taken is put off to the next
// frame; the last commit of a run has no next frame, so it waits for the lock
// (a log restart on a loaded disk was seen to hold it past a second) instead
// of reporting the run's last changes lost.
TEST(SaveExitTest, TheLastCommitWaitsForALockHeldElsewhereInsteadOfLosingTheRun) {
  PrefStore::ResetProcessState();
  TempFolder folder;
  auto store = PrefStore::Open(folder.Path());
  ASSERT_TRUE(store->Persistent());
  store->WriteInt("TotalEarning", 1);
  store->EndOfFrame();
  // The committer takes the frame in on its own thread; then the lock is free.
  for (int i = 0; i < 3000 && store->PendingChanges() != 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(store->PendingChanges(), 0u);

  const std::string path = folder.File(PrefStore::kFileName);
  RawSave other(path);
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
  store->WriteInt("TotalEarning", 2);
  store->EndOfFrame();
  ASSERT_EQ(store->UnsavedChanges(), 1u) << "a frame's commit does not wait for the lock";

  // Borrows other by reference and must be joined before the test returns, so no ASSERT may stand
  // between here and the join: leaving with a joinable std::thread ends the process.
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    other.Exec("COMMIT");
  });
  // Called while the lock is still held for about 1.5 s; giving up sooner would leave the change
  // unsaved and fail the check below.
  store->FlushForExit();
  release.join();
  EXPECT_EQ(store->UnsavedChanges(), 0u);
  store.reset();
  // The key is cast because SQLite never finds a text equal to a blob, and prefs stores its keys
  // as blobs.
  EXPECT_EQ(RawSave(path).Number("SELECT value FROM prefs WHERE key = CAST('TotalEarning' AS BLOB)"), 2);
}

}  // namespace
}  // namespace stunt
