#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/device/pref_ring.h"
#include "platform/device/pref_store.h"
#include "platform/device/raw_save.h"
#include "platform/device/store_test_support.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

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

// A save killed and then removed with its folder by other means (not through
// PrefRing::RemoveLogsUnder) leaves its log on tmpfs; the next open of any
// save removes it. Only such a log: never one a program holds open, one whose
// save is still there (it waits for that save's next open), or a file that is
// not this user's own log.
class FrameLogOrphanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrefStore::ResetProcessState();
    std::string pattern = "/dev/shm/stunt-orphans-XXXXXX";
    if (!::mkdtemp(pattern.data())) GTEST_SKIP() << "no /dev/shm here";
    logs_ = pattern;
    PrefRing::SetTmpfsFolderForTesting(logs_);  // only this test's logs in sight
  }
  void TearDown() override {
    PrefRing::SetTmpfsFolderForTesting("/dev/shm");
    PrefStore::ResetProcessState();
    std::error_code ignored;
    if (!logs_.empty()) fs::remove_all(logs_, ignored);
  }

  // The tmpfs log of the save in `folder`, by the id kept beside the save.
  std::string LogOf(const std::string& folder) const {
    return logs_ + "/stunt-prefs-" + FileBytes(folder + "/prefs.db" + PrefRing::kIdSuffix) + ".ring";
  }

  // Plays two frames on the save in `folder` and kills it: its log stays.
  static void PlayAndKill(const std::string& folder) {
    auto store = PrefStore::Open(folder);
    ASSERT_TRUE(store->Persistent());
    store->WriteInt("TotalEarning", 100);
    store->EndOfFrame();
    ASSERT_TRUE(WaitFor([&] { return store->PendingChanges() == 0; }));
    store->WriteInt("TotalEarning", 101);
    store->EndOfFrame();
    store->Abandon();
  }

  std::string logs_;
  LogCapture log;
};

TEST_F(FrameLogOrphanTest, TheNextOpenRemovesALogWhoseSaveIsGoneAndNothingElse) {
  // What a case leaves running until the check: a store, or another process.
  struct Held {
    std::unique_ptr<PrefStore> store;
    pid_t child = -1;
    int toChild = -1;
  };
  struct Case {
    const char* name;
    // Given the killed save's folder and its log; returns the file to look for.
    std::function<std::string(const std::string& folder, const std::string& logFile, Held* held)> after;
    bool removed;
  };
  const auto removeFolder = [](const std::string& folder) { fs::remove_all(folder); };
  const Case cases[] = {
      {"its save folder removed",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         removeFolder(folder);
         return logFile;
       },
       true},
      {"its save folder removed and a new save made there",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         removeFolder(folder);
         PrefStore::Open(folder)->Abandon();
         return logFile;
       },
       true},
      {"its save still there, to be opened again",
       [](const std::string&, const std::string& logFile, Held*) { return logFile; }, false},
      {"its save open in another process, then its folder removed",
       [&](const std::string& folder, const std::string& logFile, Held* held) {
         int toChild[2];
         int fromChild[2];
         if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return std::string("no pipe");
         const pid_t child = ::fork();
         if (child == 0) {
           ::close(toChild[1]);
           ::close(fromChild[0]);
           std::string reason;
           auto ring = PrefRing::Open(folder + "/prefs.db", &reason);
           const char ready = ring ? 'y' : 'n';
           (void)::write(fromChild[1], &ready, 1);
           char go = 0;
           (void)::read(toChild[0], &go, 1);  // until the parent has looked
           ::_exit(0);
         }
         ::close(toChild[0]);
         ::close(fromChild[1]);
         char ready = 0;
         const bool opened = ::read(fromChild[0], &ready, 1) == 1 && ready == 'y';
         ::close(fromChild[0]);
         held->child = child;
         held->toChild = toChild[1];
         if (!opened) return std::string("the child did not open the log");
         removeFolder(folder);
         return logFile;
       },
       false},
      {"its save open in a store, then its folder removed",
       [&](const std::string& folder, const std::string& logFile, Held* held) {
         held->store = PrefStore::Open(folder);
         removeFolder(folder);
         return logFile;
       },
       false},
      {"its save folder copied, the copy opened",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         fs::copy(folder, folder + "-copy", fs::copy_options::recursive);
         PlayAndKill(folder + "-copy");
         return logFile;
       },
       false},
      {"another user's, its save gone",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         if (::geteuid() != 0 || ::chown(logFile.c_str(), 4242, 4242) != 0)
           return std::string();  // cannot be made here
         removeFolder(folder);
         return logFile;
       },
       false},
      {"readable by others, its save gone",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         if (::chmod(logFile.c_str(), 0644) != 0) return std::string("no chmod");
         removeFolder(folder);
         return logFile;
       },
       false},
      {"a foreign file under a log's name, its save gone",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         const std::string kept = FileBytes(logFile);
         std::string foreign = kept;
         std::memset(foreign.data(), 'x', 64);
         WriteFileBytes(logFile, foreign);
         removeFolder(folder);
         return logFile;
       },
       false},
      {"an older build's log (no save path), its save gone",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         if (::truncate(logFile.c_str(), static_cast<off_t>(PrefRing::kSize)) != 0) return std::string("no truncate");
         removeFolder(folder);
         return logFile;
       },
       false},
      {"a link under a log's name, its save gone",
       [&](const std::string& folder, const std::string& logFile, Held*) {
         const std::string target = logs_ + "/target";
         fs::rename(logFile, target);
         fs::create_symlink(target, logFile);
         removeFolder(folder);
         return target;
       },
       false},
  };
  TempFolder saves;
  std::vector<Held> held(std::size(cases));
  std::vector<std::string> looked(std::size(cases));
  // The process is forked before any store of this test is left running.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    const std::string folder = saves.File("save-" + std::to_string(i));
    PlayAndKill(folder);
    const std::string logPath = LogOf(folder);
    ASSERT_TRUE(fs::exists(logPath));
    looked[i] = cases[i].after(folder, logPath, &held[i]);
  }

  PrefStore::Open(saves.File("next"))->Abandon();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    if (looked[i].empty()) continue;  // the case cannot be made by this user
    ASSERT_EQ(looked[i].front(), '/') << looked[i];
    EXPECT_EQ(fs::exists(fs::symlink_status(looked[i])), !cases[i].removed);
  }

  for (Held& h : held) {
    if (h.store) h.store->Abandon();
    if (h.child > 0) {
      ::close(h.toChild);
      int status = 0;
      ::waitpid(h.child, &status, 0);
    }
  }
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
}

}  // namespace
}  // namespace stunt
