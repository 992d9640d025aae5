#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/pref_checkpointer.h"
#include "platform/device/pref_ring.h"
#include "platform/device/pref_spill.h"
#include "platform/device/pref_store.h"
#include "platform/device/raw_save.h"
#include "platform/device/store_test_support.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;

// Stops the checkpointer inside its log restart, with the write lock held,
// until Open(): the moment a frame's commit used to wait for the fsync.
class RestartGate {
 public:
  RestartGate() {
    PrefCheckpointer::SetRestartHoldForTesting([this] {
      std::unique_lock lock(mutex_);
      ++entered_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
    });
  }
  ~RestartGate() {
    Open();
    PrefCheckpointer::SetRestartHoldForTesting({});
  }
  RestartGate(const RestartGate&) = delete;
  RestartGate& operator=(const RestartGate&) = delete;

  bool WaitEntered() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return entered_ > 0; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

// Without a frame log (no tmpfs, and a folder in the way of the one beside the
// save) every frame commits itself, and the side file keeps what meets the
// checkpointer.
class LogRestartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefStore::ResetProcessState();
    PrefRing::SetTmpfsFolderForTesting("");
    fs::create_directory(SavePath() + PrefRing::kBesideSuffix);
  }
  void TearDown() override {
    PrefRing::SetTmpfsFolderForTesting("/dev/shm");
    PrefStore::ResetProcessState();
  }

  std::string SavePath() const { return folder.File(PrefStore::kFileName); }
  std::string SpillPath() const { return SavePath() + PrefSpillFile::kSuffix; }

  // Commits a frame and waits until the checkpointer sits in its log restart.
  void EnterRestart(PrefStore& store, RestartGate& gate) {
    store.WriteInt("TotalEarning", 100);
    store.OnApplicationPause(true);  // commits and asks for a checkpoint
    ASSERT_TRUE(gate.WaitEntered()) << "the checkpointer never restarted the log";
  }

  TempFolder folder;
  LogCapture log;
};

// The frames that end while the checkpointer holds the write lock go on at
// once; what they changed survives a kill that comes before the next commit.
TEST_F(LogRestartTest, FramesThatMeetTheRestartGoOnAndSurviveAKillBeforeTheNextCommit) {
  auto store = PrefStore::Open(folder.Path());
  {
    RestartGate gate;
    EnterRestart(*store, gate);
    store->WriteInt("TotalEarning", 250);
    store->WriteString("Screen_name_for_inter", "garage");
    store->EndOfFrame();  // returns with the restart still holding the lock
    EXPECT_TRUE(store->ChangesKept());
    store->WriteInt("LevelsCompleted", 3);
    EXPECT_FALSE(store->ChangesKept());  // not until its frame ends
    store->EndOfFrame();
    EXPECT_TRUE(store->ChangesKept());
    EXPECT_EQ(store->GetStats().heldFrames, 2u);
    EXPECT_EQ(store->GetStats().commits, 1u);
    EXPECT_EQ(store->PendingChanges(), 3u);
    gate.Open();
    ASSERT_TRUE(WaitFor([&] { return store->GetStats().logRestarts == 1; }));
  }
  store->Abandon();  // a kill before the next frame's commit

  std::map<std::string, PrefValue> onDisk;
  std::string reason;
  ASSERT_TRUE(PrefStore::ReadFile(SavePath(), &onDisk, &reason)) << reason;
  EXPECT_EQ(std::get<std::int32_t>(onDisk.at("TotalEarning")), 250);
  EXPECT_EQ(std::get<std::int32_t>(onDisk.at("LevelsCompleted")), 3);

  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("TotalEarning"), 250);
  EXPECT_EQ(reopened->ReadString("Screen_name_for_inter"), "garage");
  EXPECT_EQ(reopened->ReadInt("LevelsCompleted"), 3);
  EXPECT_EQ(reopened->PendingChanges(), 0u);  // taken into the database as the save opened
  EXPECT_EQ(fs::file_size(SpillPath()), 0u);
  reopened.reset();
  EXPECT_FALSE(fs::exists(SpillPath()));
  RawSave raw(SavePath());
  EXPECT_EQ(raw.Number("SELECT value FROM prefs WHERE key = CAST('TotalEarning' AS BLOB)"), 250);
  EXPECT_EQ(raw.Number("SELECT seq FROM spill_applied"), 2);
  EXPECT_EQ(raw.Text("PRAGMA integrity_check"), "ok");
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
}

// A held frame goes into the database with the next commit, and the side file
// is emptied. Should emptying it never reach the disk, the records it still
// holds are older than the database and must not take later frames back.
TEST_F(LogRestartTest, AHeldFrameGoesOutWithTheNextCommitAndAStaleRecordNeverTakesProgressBack) {
  auto store = PrefStore::Open(folder.Path());
  std::string stale;
  {
    RestartGate gate;
    EnterRestart(*store, gate);
    store->WriteInt("TotalEarning", 250);
    store->EndOfFrame();
    ASSERT_EQ(store->GetStats().heldFrames, 1u);
    stale = FileBytes(SpillPath());
    gate.Open();
    ASSERT_TRUE(WaitFor([&] {
      store->EndOfFrame();
      return store->PendingChanges() == 0;
    }));
  }
  EXPECT_EQ(fs::file_size(SpillPath()), 0u);
  store->WriteInt("TotalEarning", 300);
  store->EndOfFrame();
  ASSERT_EQ(store->PendingChanges(), 0u);
  store->Abandon();
  WriteFileBytes(SpillPath(), stale);  // as if emptying the file had been lost

  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("TotalEarning"), 300);
  std::map<std::string, PrefValue> onDisk;
  std::string reason;
  ASSERT_TRUE(PrefStore::ReadFile(SavePath(), &onDisk, &reason)) << reason;
  EXPECT_EQ(std::get<std::int32_t>(onDisk.at("TotalEarning")), 300);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
}

// Frames committed back to back, with no gap for the checkpointer: the log is
// still started over (by the checkpointer, never by a frame's commit) instead
// of growing without end.
TEST_F(LogRestartTest, BackToBackFramesStillLetTheLogStartOver) {
  auto store = PrefStore::Open(folder.Path());
  const auto start = std::chrono::steady_clock::now();
  int frame = 0;
  while (store->GetStats().logRestarts < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    store->WriteInt("frame", ++frame);
    store->WriteString("slider", std::string(2000, static_cast<char>('a' + frame % 26)));
    store->EndOfFrame();
  }
  EXPECT_GE(store->GetStats().logRestarts, 3u) << frame << " frames";
  store.reset();
  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("frame"), frame);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
}

// What the side file gives back: the newest whole record above the one the
// database already holds. A record cut short, or damaged, ends the file.
TEST(PrefSpillFileTest, OnlyTheNewestWholeRecordAboveTheAppliedOneCounts) {
  TempFolder folder;
  const std::string path = folder.File("prefs.db-spill");
  const PrefValue one = std::int32_t{1}, two = std::int32_t{2}, three = std::int32_t{3};
  const PrefValue text = std::string("in\0side", 7);
  std::vector<std::size_t> ends;
  {
    PrefSpillFile spill(path);
    PrefSpillFile::Record none;
    EXPECT_FALSE(spill.Load(0, &none));
    std::string reason;
    for (const auto& changes : std::vector<std::vector<std::pair<std::string_view, const PrefValue*>>>{
             {{"a", &one}}, {{"a", &two}, {std::string_view("s\0", 2), &text}}, {{"a", &three}}}) {
      ASSERT_TRUE(spill.Append(changes, &reason)) << reason;
      ends.push_back(fs::file_size(path));
    }
  }
  const std::string whole = FileBytes(path);
  std::string flipped = whole;
  flipped[ends[0] + 20] ^= 0x01;
  const struct {
    const char* name;
    std::string bytes;
    std::uint64_t applied;
    std::uint64_t sequence;  // 0: none
    std::int32_t a;
  } cases[] = {
      {"all three", whole, 0, 3, 3},
      {"all three, the database holds the first two", whole, 2, 3, 3},
      {"all three, the database holds them all", whole, 3, 0, 0},
      {"the last one cut short by a byte", whole.substr(0, whole.size() - 1), 0, 2, 2},
      {"the last one cut to its header", whole.substr(0, ends[1] + 10), 1, 2, 2},
      {"a damaged second record ends the file", flipped, 0, 1, 1},
      {"not a record at all", std::string(64, 'x'), 0, 0, 0},
      {"empty", std::string(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(path, c.bytes);
    PrefSpillFile::Record record;
    ASSERT_EQ(PrefSpillFile::ReadLatest(path, c.applied, &record), c.sequence != 0);
    if (c.sequence == 0) continue;
    EXPECT_EQ(record.sequence, c.sequence);
    const std::map<std::string, PrefValue> changes(record.changes.begin(), record.changes.end());
    EXPECT_EQ(std::get<std::int32_t>(changes.at("a")), c.a);
    if (c.sequence == 2) {
      EXPECT_EQ(std::get<std::string>(changes.at(std::string("s\0", 2))), std::string("in\0side", 7));
    }
  }

  // The next record goes over a cut one, so that it is read.
  WriteFileBytes(path, whole.substr(0, ends[1] + 10));
  PrefSpillFile spill(path);
  PrefSpillFile::Record record;
  ASSERT_TRUE(spill.Load(0, &record));
  EXPECT_EQ(record.sequence, 2u);
  std::string reason;
  ASSERT_TRUE(spill.Append({{"a", &three}}, &reason)) << reason;
  ASSERT_TRUE(PrefSpillFile::ReadLatest(path, 0, &record));
  EXPECT_EQ(record.sequence, 3u);
  EXPECT_EQ(std::get<std::int32_t>(record.changes.at(0).second), 3);
}

}  // namespace
}  // namespace stunt
