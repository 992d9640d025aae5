/*
 * Exercises PrefStore mostly through save files in a temporary folder: typed reads and writes, the
 * static calls, restarts, commits at frame end, a second opener and a locked file. A test writes
 * through the store and ends the frame or pauses the app, then judges the result through a
 * separate RawSave connection, the store's counters or a reopened store. Commits after EndOfFrame
 * happen on another thread, so tests wait for PendingChanges to reach zero before they look at the
 * file. A save has one persistent owner at a time, so the old store must be destroyed before a
 * reopened one can own it.
 */
#include "platform/device/pref_store.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdint>

#include <bit>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/raw_save.h"
#include "platform/device/store_test_support.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// Stores are locals of the test bodies, so they close before TearDown resets the process state and
// before folder deletes the directory under them.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { PrefStore::ResetProcessState(); }
  void TearDown() override { PrefStore::ResetProcessState(); }

  std::string SavePath() const { return folder.File(PrefStore::kFileName); }

  TempFolder folder;
  LogCapture log;
};

TEST_F(PrefStoreTest, ReadsReturnTheDefaultForAbsentKeysAndForAnotherType) {
  auto store = PrefStore::OpenInMemory();
  EXPECT_EQ(store->ReadInt("TotalEarning"), 0);
  EXPECT_EQ(store->ReadFloat("master_volume"), 0.0f);
  EXPECT_EQ(store->ReadString("spin_or_lotery"), "");
  EXPECT_EQ(store->ReadInt("Level", 1), 1);
  EXPECT_FALSE(store->Contains("Level"));

  store->WriteInt("coins", 250);
  store->WriteFloat("volume", 0.5f);
  store->WriteString("screen", "Main");
  // The stored number is not converted: 250 read as a float gives the default -1, not 250.0.
  EXPECT_EQ(store->ReadFloat("coins", -1.0f), -1.0f);
  EXPECT_EQ(store->ReadString("coins", "none"), "none");
  EXPECT_EQ(store->ReadInt("volume", -1), -1);
  EXPECT_EQ(store->ReadInt("screen", -1), -1);
  EXPECT_TRUE(store->Contains("coins"));

  // Writing another type replaces the value and its type.
  store->WriteString("coins", "250");
  EXPECT_EQ(store->ReadInt("coins", -1), -1);
  EXPECT_EQ(store->ReadString("coins"), "250");
  store->WriteFloat("coins", 1.0f);
  EXPECT_EQ(store->ReadFloat("coins"), 1.0f);
  // Retyping "coins" twice and the failed reads added no entries, so the three are coins, volume
  // and screen.
  EXPECT_EQ(store->Size(), 3u);
}

TEST_F(PrefStoreTest, StaticCallsGoToTheInstalledStoreElseToTheProcessFallback) {
  // No store is installed yet, so this lands in the process fallback.
  PrefStore::SetInt("TotalEarning", 10);
  EXPECT_EQ(PrefStore::GetInt("TotalEarning"), 10);
  EXPECT_TRUE(PrefStore::HasKey("TotalEarning"));

  {
    auto store = PrefStore::OpenInMemory();
    PrefStore::Install(store.get());
    EXPECT_EQ(&PrefStore::Installed(), store.get());
    // An installed store replaces the fallback rather than being layered over it: keys held only
    // by the fallback are not seen.
    EXPECT_FALSE(PrefStore::HasKey("TotalEarning"));
    PrefStore::SetFloat("music_volume", 0.25f);
    PrefStore::SetString("Screen_popup", "shop");
    EXPECT_EQ(store->ReadFloat("music_volume"), 0.25f);
    EXPECT_EQ(PrefStore::GetString("Screen_popup"), "shop");
    EXPECT_EQ(PrefStore::GetString("absent", "fallback"), "fallback");
  }
  // The destroyed store uninstalled itself; the fallback kept its value.
  EXPECT_EQ(PrefStore::GetInt("TotalEarning"), 10);
  EXPECT_FALSE(PrefStore::HasKey("music_volume"));

  // The reset also empties the fallback, which is what keeps one test's static writes out of the
  // next.
  PrefStore::ResetProcessState();
  EXPECT_FALSE(PrefStore::HasKey("TotalEarning"));
}

// Keys and strings are bytes: nothing in them may be read as SQL or cut short.
TEST_F(PrefStoreTest, OddKeysAndValuesSurviveARestartExactly) {
  // Strings with a NUL are built with an explicit length, because the plain constructor would stop
  // at it. "a\0b" stands beside "a", and "\0" beside the empty key, so that a key cut at its NUL
  // would collide with its neighbour and be noticed.
  const std::vector<std::string> keys = {
      "",
      "'",
      "\"",
      "'; DROP TABLE prefs; --",
      std::string("a\0b", 3),
      "a",
      std::string("\0", 1),
      "\xff\xfe\x80 not utf-8",
      "Vehicle3 \xc3\xa9\xe2\x82\xac",
      std::string(10 * 1024, 'k'),
  };
  const float floats[] = {-0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(), 0.1f};
  {
    auto store = PrefStore::Open(folder.Path());
    ASSERT_TRUE(store->Persistent());
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // Each key gets the text of the key three places on, wrapping round: key 8 of 10 gets key 1.
      // Values therefore differ between keys and a mix-up shows; the NUL before "tail" shows a
      // value cut short.
      store->WriteString(keys[i], keys[(i + 3) % keys.size()] + std::string(1, '\0') + "tail");
      // The prefix keeps these apart from the string entries. The values run from -5 to 4, so
      // negative numbers are covered as well.
      store->WriteInt("int " + keys[i], static_cast<std::int32_t>(i) - 5);
    }
    for (std::size_t i = 0; i < std::size(floats); ++i) store->WriteFloat("float" + std::to_string(i), floats[i]);
    store->WriteInt("min", std::numeric_limits<std::int32_t>::min());
    store->WriteInt("max", std::numeric_limits<std::int32_t>::max());
    store->WriteString("big", std::string(200 * 1024, 'v'));
    store->WriteFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // The store is destroyed straight after this without waiting for the committer, so the changes
    // must still be there on reopening.
    store->EndOfFrame();
  }
  auto store = PrefStore::Open(folder.Path());
  // 2 * 10 entries from the key list, 5 floats, and min, max, big and nan: 29 in all.
  EXPECT_EQ(store->Size(), 2 * keys.size() + std::size(floats) + 4);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    SCOPED_TRACE("key #" + std::to_string(i));
    EXPECT_EQ(store->ReadString(keys[i], "absent"), keys[(i + 3) % keys.size()] + std::string(1, '\0') + "tail");
    EXPECT_EQ(store->ReadInt("int " + keys[i], 99), static_cast<std::int32_t>(i) - 5);
  }
  for (std::size_t i = 0; i < std::size(floats); ++i) {
    // Compared by bits because == takes -0.0 and 0.0 as equal. The NaN is checked with isnan
    // below, since it equals nothing, itself included.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(store->ReadFloat("float" + std::to_string(i))),
              std::bit_cast<std::uint32_t>(floats[i]));
  }
  EXPECT_EQ(store->ReadInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store->ReadInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store->ReadString("big").size(), 200u * 1024u);
  EXPECT_TRUE(std::isnan(store->ReadFloat("nan")));
  // One schema entry means that the key holding SQL text neither dropped nor added a table.
  EXPECT_EQ(RawSave(SavePath()).Text("SELECT count(*) FROM sqlite_schema"), "1");
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

// The committer thread takes a frame's changes into the file soon after the
// frame ends; the frame itself does not wait for it.
TEST_F(PrefStoreTest, AFrameIsCommittedInOneTransactionAtItsEnd) {
  auto store = PrefStore::Open(folder.Path());
  RawSave reader(SavePath());
  for (int i = 0; i < 16; ++i) store->WriteInt("key" + std::to_string(i), i);
  store->WriteInt("key0", 100);  // a key changed twice in a frame is written once
  // Number gives -1 when a query fails, so 0 shows that the table is already there and still
  // empty.
  EXPECT_EQ(reader.Number("SELECT count(*) FROM prefs"), 0);
  EXPECT_EQ(store->PendingChanges(), 16u);

  store->EndOfFrame();
  // Asked before the wait below: the changes must count as kept as soon as the frame ends, whether
  // or not the commit has run.
  EXPECT_TRUE(store->ChangesKept());
  ASSERT_TRUE(WaitFor([&] { return store->PendingChanges() == 0; }));
  EXPECT_EQ(reader.Number("SELECT count(*) FROM prefs"), 16);
  EXPECT_EQ(store->GetStats().commits, 1u);
  EXPECT_EQ(store->GetStats().rowsWritten, 16u);
  EXPECT_EQ(store->PendingChanges(), 0u);
}

TEST_F(PrefStoreTest, GoingToTheBackgroundOrQuittingCommitsTheFrameSoFar) {
  auto store = PrefStore::Open(folder.Path());
  RawSave reader(SavePath());
  store->WriteInt("TotalEarning", 500);
  // False means coming back to the foreground, which commits nothing.
  store->OnApplicationPause(false);
  EXPECT_EQ(reader.Number("SELECT count(*) FROM prefs"), 0);
  store->OnApplicationPause(true);
  // There is no WaitFor here, so the commit must be finished when OnApplicationPause returns. The
  // cast is needed because keys are stored as blobs, and SQLite never finds a blob equal to a
  // text.
  EXPECT_EQ(reader.Number("SELECT value FROM prefs WHERE key = CAST('TotalEarning' AS BLOB)"), 500);
  store->WriteInt("TotalEarning", 450);
  store->OnQuit();
  EXPECT_EQ(reader.Number("SELECT value FROM prefs WHERE key = CAST('TotalEarning' AS BLOB)"), 450);
}

TEST_F(PrefStoreTest, WritingTheStoredValueAgainCostsNoIo) {
  auto store = PrefStore::Open(folder.Path());
  store->WriteInt("Session", 3);
  store->WriteFloat("master_volume", 0.75f);
  // NaN differs from itself under ==, so a store comparing floats that way would see a new change
  // in every frame below.
  store->WriteFloat("bad", std::numeric_limits<float>::quiet_NaN());
  store->WriteString("Screen_name_for_inter", "garage");
  store->EndOfFrame();
  ASSERT_TRUE(WaitFor([&] { return store->PendingChanges() == 0; }));
  const PrefStore::Stats before = store->GetStats();
  // Measured only after the first commit has landed; otherwise the file could still grow from that
  // commit during the loop.
  const auto walSize = std::filesystem::file_size(SavePath() + "-wal");

  for (int frame = 0; frame < 10; ++frame) {
    store->WriteInt("Session", 3);
    store->WriteFloat("master_volume", 0.75f);
    store->WriteFloat("bad", std::numeric_limits<float>::quiet_NaN());
    store->WriteString("Screen_name_for_inter", "garage");
    EXPECT_EQ(store->PendingChanges(), 0u);
    store->EndOfFrame();
  }
  EXPECT_EQ(store->GetStats().commits, before.commits);
  EXPECT_EQ(store->GetStats().rowsWritten, before.rowsWritten);
  EXPECT_EQ(std::filesystem::file_size(SavePath() + "-wal"), walSize);

  // The same number under another type, and -0.0 after 0.0, are changes.
  store->WriteFloat("Session", 3.0f);
  store->WriteFloat("master_volume", -0.0f);
  store->WriteFloat("master_volume", 0.0f);
  store->WriteFloat("master_volume", -0.0f);
  // Pending changes are counted by key: Session is one and master_volume is one, though it was set
  // three times.
  EXPECT_EQ(store->PendingChanges(), 2u);
}

TEST_F(PrefStoreTest, ASecondStoreOnTheSameSaveRunsInMemoryAndLeavesTheFileAlone) {
  auto owner = PrefStore::Open(folder.Path());
  owner->WriteInt("TotalEarning", 100);
  owner->EndOfFrame();

  auto second = PrefStore::Open(folder.Path());
  EXPECT_FALSE(second->Persistent());
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(log.ContainsSubstring(SavePath() + ": the save is in use by another copy of the game (process " +
                                    std::to_string(getpid()) + ")"));
  EXPECT_EQ(second->GetHealth(), PrefStore::Health::InUse);
  // Both stores live in this process, so the reported owner is the test's own process id.
  EXPECT_EQ(second->OwnerProcess(), static_cast<long>(getpid()));
  second->WriteInt("TotalEarning", 999);
  second->EndOfFrame();

  // Another process gets the same answer.
  const pid_t child = fork();
  if (child == 0) {
    auto store = PrefStore::Open(folder.Path());
    store->WriteInt("TotalEarning", 777);
    store->EndOfFrame();
    // _exit skips destructors and exit handlers. Leaving the test normally would let the child
    // tear down its copies of the parent's stores and delete the shared folder. Code 0 means that
    // the child's store was not persistent.
    _exit(store->Persistent() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the second process wrote to the save";

  owner->WriteInt("LevelsCompleted", 4);
  owner->EndOfFrame();
  second.reset();
  // The owner has to let go of the save before the next Open, or the reopened store would run in
  // memory too.
  owner.reset();
  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_TRUE(reopened->Persistent());
  // 100 is the owner's value; neither 999 from the second store nor 777 from the child reached the
  // file.
  EXPECT_EQ(reopened->ReadInt("TotalEarning"), 100);
  EXPECT_EQ(reopened->ReadInt("LevelsCompleted"), 4);
}

// Another program holding the write lock must not stall the frame: the
// changes wait and go out, together, once the file is free.
TEST_F(PrefStoreTest, ALockedFileDefersTheCommitWithoutLosingIt) {
  auto store = PrefStore::Open(folder.Path());
  RawSave other(SavePath());
  // IMMEDIATE takes the write lock at once; a plain BEGIN would take it only at the first write,
  // leaving the store free to commit.
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));

  store->WriteInt("TotalEarning", 300);
  store->EndOfFrame();
  store->WriteInt("Vehicle2", 1);
  store->EndOfFrame();
  // A deferral has to be seen first. Without it, zero commits could merely mean that the committer
  // thread had not tried yet.
  ASSERT_TRUE(WaitFor([&] { return store->GetStats().deferredCommits > 0; }));
  EXPECT_EQ(store->GetStats().commits, 0u);
  EXPECT_EQ(store->PendingChanges(), 2u);
  EXPECT_TRUE(store->ChangesKept());  // in the frame log meanwhile

  ASSERT_TRUE(other.Exec("COMMIT"));
  ASSERT_TRUE(WaitFor([&] { return store->PendingChanges() == 0; }));
  // Two frames ended while the file was locked, yet their changes go out in a single commit.
  EXPECT_EQ(store->GetStats().commits, 1u);
  EXPECT_EQ(other.Number("SELECT count(*) FROM prefs"), 2);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(PrefStoreTest, CheckpointsMoveTheLogIntoTheFileOffTheGameThread) {
  auto store = PrefStore::Open(folder.Path());
  // Every 100 frames the game pauses and waits (up to 10 s, for a loaded
  // machine) until the checkpointer has caught up, so the log must be reused.
  const auto waitForCheckpoint = [&](std::uint64_t before) {
    for (int i = 0; i < 2000 && store->GetStats().checkpoints == before; ++i) usleep(5000);
    return store->GetStats().checkpoints > before;
  };
  for (int frame = 0; frame < 600; ++frame) {
    // The letter changes with each frame, since a value equal to the stored one would be skipped
    // and produce no log traffic. After 'z' at frame 25 comes 'a' again at frame 26.
    store->WriteString("slider", std::string(3000, static_cast<char>('a' + frame % 26)));
    store->EndOfFrame();
    if (frame % 100 == 99) {
      // Read before the pause: a checkpoint that finished before the count was taken would go
      // unnoticed and the wait would run out.
      const std::uint64_t before = store->GetStats().checkpoints;
      store->OnApplicationPause(true);
      ASSERT_TRUE(waitForCheckpoint(before)) << "no checkpoint after frame " << frame;
    }
  }
  EXPECT_GT(store->GetStats().checkpoints, 0u);
  // The log is reused after a checkpoint instead of growing with every commit.
  EXPECT_LT(std::filesystem::file_size(SavePath() + "-wal"), 600u * 4096u);
  store.reset();
  // Checked before RawSave opens the save, as a new connection may create the log file again.
  EXPECT_FALSE(std::filesystem::exists(SavePath() + "-wal"));
  EXPECT_EQ(RawSave(SavePath()).Text("PRAGMA integrity_check"), "ok");
}

}  // namespace
}  // namespace stunt
