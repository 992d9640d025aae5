#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "platform/device/pref_ring.h"
#include "platform/device/pref_store.h"
#include "platform/device/raw_save.h"
#include "platform/device/store_test_support.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

using store_test::FileBytes;
using store_test::WaitFor;
using store_test::WriteFileBytes;

namespace fs = std::filesystem;

std::int64_t Stored(const std::string& savePath, const std::string& key) {
  return RawSave(savePath).Number("SELECT value FROM prefs WHERE key = CAST('" + key + "' AS BLOB)");
}

// The frame log holds what another program's lock keeps out of the file; a
// kill then leaves it for the next open.
class FrameLogTest : public ::testing::Test {
 protected:
  void SetUp() override { PrefStore::ResetProcessState(); }
  void TearDown() override {
    PrefRing::SetTmpfsFolderForTesting("/dev/shm");
    PrefStore::ResetProcessState();
  }

  std::string SavePath() const { return folder.File(PrefStore::kFileName); }

  // A save whose file holds TotalEarning = 100, and then frames that only the
  // frame log holds (the file locked by another program), and a kill.
  void KillWithFramesOnlyInTheLog(int frames) { KillWithFramesOnlyInTheLog(folder, frames); }
  void KillWithFramesOnlyInTheLog(const TempFolder& where, int frames) {
    const std::string savePath = where.File(PrefStore::kFileName);
    auto store = PrefStore::Open(where.Path());
    ASSERT_TRUE(store->Persistent());
    store->WriteInt("TotalEarning", 100);
    store->EndOfFrame();
    ASSERT_TRUE(WaitFor([&] { return store->PendingChanges() == 0; }));
    RawSave other(savePath);
    ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
    for (int frame = 1; frame <= frames; ++frame) {
      store->WriteInt("TotalEarning", 100 + frame);
      store->WriteInt("Level" + std::to_string(frame), frame);
      store->EndOfFrame();
      ASSERT_TRUE(store->ChangesKept()) << "frame " << frame;
    }
    EXPECT_EQ(store->PendingChanges(), static_cast<std::size_t>(frames) + 1);
    store->Abandon();
    ASSERT_TRUE(other.Exec("ROLLBACK"));
    EXPECT_EQ(Stored(savePath, "TotalEarning"), 100);
  }

  TempFolder folder;
  LogCapture log;
};

TEST_F(FrameLogTest, FramesTheFileCouldNotTakeAreReplayedAtTheNextOpen) {
  constexpr int kFrames = 300;
  KillWithFramesOnlyInTheLog(kFrames);

  std::map<std::string, PrefValue> onDisk;
  std::string reason;
  ASSERT_TRUE(PrefStore::ReadFile(SavePath(), &onDisk, &reason)) << reason;
  EXPECT_EQ(std::get<std::int32_t>(onDisk.at("TotalEarning")), 100 + kFrames);

  {
    auto reopened = PrefStore::Open(folder.Path());
    EXPECT_EQ(reopened->ReadInt("TotalEarning"), 100 + kFrames);
    for (int frame = 1; frame <= kFrames; ++frame) EXPECT_EQ(reopened->ReadInt("Level" + std::to_string(frame)), frame);
    EXPECT_EQ(reopened->PendingChanges(), 0u);  // into the file as the save opened
    EXPECT_EQ(Stored(SavePath(), "TotalEarning"), 100 + kFrames);
    // A later frame is not taken back by the replayed record, kill or not.
    reopened->WriteInt("TotalEarning", 7);
    reopened->EndOfFrame();
    ASSERT_TRUE(WaitFor([&] { return reopened->PendingChanges() == 0; }));
    reopened->Abandon();
  }
  auto again = PrefStore::Open(folder.Path());
  EXPECT_EQ(again->ReadInt("TotalEarning"), 7);
  EXPECT_EQ(again->ReadInt("Level" + std::to_string(kFrames)), kFrames);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
}

// A log cut short or damaged gives back nothing of its newest record: the
// save opens with what its file holds and goes on saving.
TEST_F(FrameLogTest, ALogCutShortOrDamagedIsIgnoredAndTheSaveGoesOn) {
  struct Case {
    const char* name;
    std::function<void(std::string* log)> damage;
  };
  const auto newestAt = [](const std::string& bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + 32, sizeof word);
    return word >> 32;
  };
  const Case cases[] = {
      {"emptied", [](std::string* bytes) { bytes->clear(); }},
      {"cut inside the header", [](std::string* bytes) { bytes->resize(20); }},
      {"cut inside the newest record",
       [&](std::string* bytes) { bytes->resize(static_cast<std::size_t>(newestAt(*bytes)) + 10); }},
      {"a byte of the newest record changed", [&](std::string* bytes) { (*bytes)[newestAt(*bytes) + 20] ^= 0x40; }},
      {"the newest record's place out of range", [](std::string* bytes) { std::memset(bytes->data() + 32, 0xff, 8); }},
      {"not a log at all", [](std::string* bytes) { std::memset(bytes->data(), 'x', 64); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder own;
    PrefRing::SetTmpfsFolderForTesting("");  // the log beside the save, where the test can reach it
    KillWithFramesOnlyInTheLog(own, 3);
    const std::string logPath = own.File(PrefStore::kFileName) + PrefRing::kBesideSuffix;
    std::string bytes = FileBytes(logPath);
    ASSERT_EQ(bytes.size(), PrefRing::kSize);
    c.damage(&bytes);
    WriteFileBytes(logPath, bytes);

    auto reopened = PrefStore::Open(own.Path());
    ASSERT_TRUE(reopened->Persistent());
    EXPECT_EQ(reopened->ReadInt("TotalEarning"), 100);
    EXPECT_FALSE(reopened->Contains("Level1"));
    reopened->WriteInt("TotalEarning", 5);
    reopened->EndOfFrame();
    ASSERT_TRUE(WaitFor([&] { return reopened->PendingChanges() == 0; }));
    reopened->Abandon();
    EXPECT_EQ(PrefStore::Open(own.Path())->ReadInt("TotalEarning"), 5);
  }
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
}

// A copied save folder names the same log; the copy's file is another file, so
// it neither applies nor touches the original's log, and takes a log of its own.
TEST_F(FrameLogTest, ALogOfAnotherSaveIsLeftAlone) {
  KillWithFramesOnlyInTheLog(2);
  TempFolder copy;
  for (const char* suffix : {"", "-wal", PrefRing::kIdSuffix}) {
    if (fs::exists(SavePath() + suffix)) fs::copy_file(SavePath() + suffix, copy.File("prefs.db") + suffix);
  }
  const std::string originalId = FileBytes(SavePath() + PrefRing::kIdSuffix);
  {
    auto copied = PrefStore::Open(copy.Path());
    ASSERT_TRUE(copied->Persistent());
    EXPECT_EQ(copied->ReadInt("TotalEarning"), 100);
    EXPECT_FALSE(copied->Contains("Level1"));
    copied->WriteInt("TotalEarning", 1);
    copied->EndOfFrame();
  }
  EXPECT_NE(FileBytes(copy.File("prefs.db") + PrefRing::kIdSuffix), originalId);
  auto original = PrefStore::Open(folder.Path());
  EXPECT_EQ(original->ReadInt("TotalEarning"), 102);
  EXPECT_EQ(original->ReadInt("Level2"), 2);
}

// While another program holds the file for long, the frames' pending changes
// grow; past a third of the log a frame's changes no longer fit in it. Such a frame
// tries the file itself: it is not reported kept while the file stays locked
// (the changes wait in memory), nothing is lost or taken back, and it all
// goes in once the file is free.
TEST_F(FrameLogTest, ChangesLargerThanTheLogWaitInMemoryAndAreNeverLost) {
  auto store = PrefStore::Open(folder.Path());
  ASSERT_TRUE(store->Persistent());
  RawSave other(SavePath());
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));
  const std::string page(4096, 'p');
  int frame = 0;
  bool overflowed = false;
  while (!overflowed && frame < 1000) {
    ++frame;
    store->WriteString("Slot" + std::to_string(frame), page);
    store->WriteInt("Frame", frame);
    store->EndOfFrame();
    overflowed = !store->ChangesKept();
  }
  ASSERT_TRUE(overflowed) << "the log took " << frame << " frames of 4 KB";
  EXPECT_GT(frame * page.size(), PrefRing::kSlotSize - 8192);
  EXPECT_TRUE(log.ContainsSubstring("a frame's changes are larger than the frame log"));
  ASSERT_TRUE(other.Exec("COMMIT"));
  store->WriteInt("Frame", frame + 1);
  store->EndOfFrame();  // commits itself, now that the file is free
  EXPECT_EQ(store->PendingChanges(), 0u);
  EXPECT_EQ(Stored(SavePath(), "Frame"), frame + 1);
  // Small frames go through the log again.
  store->WriteInt("Frame", frame + 2);
  store->EndOfFrame();
  ASSERT_TRUE(WaitFor([&] { return store->PendingChanges() == 0; }));
  store.reset();
  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("Frame"), frame + 2);
  for (int slot = 1; slot <= frame; ++slot) EXPECT_EQ(reopened->ReadString("Slot" + std::to_string(slot)), page);
}

// Without tmpfs the log is a file beside the save, and it keeps frames the same way.
TEST_F(FrameLogTest, WithoutTmpfsTheLogLivesBesideTheSave) {
  PrefRing::SetTmpfsFolderForTesting("");
  KillWithFramesOnlyInTheLog(2);
  EXPECT_TRUE(fs::exists(SavePath() + PrefRing::kBesideSuffix));
  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("TotalEarning"), 102);
  reopened.reset();
  EXPECT_FALSE(fs::exists(SavePath() + PrefRing::kBesideSuffix)) << "a clean close removes the log";
}

}  // namespace
}  // namespace stunt
