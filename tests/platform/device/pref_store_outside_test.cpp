/*
 * Checks what the store does when the trouble lies around the save and not in its bytes: a
 * read-only mount, a full disk, or a folder standing where the log or the save belongs. Each entry
 * of kOutsideCases pairs a cause with a cure. Between the two the store must report once, keep
 * changes in memory and leave the folder as FolderBytes recorded it; after the cure one RetryNow
 * must write them out. Cases that need mounts run on a small tmpfs and are skipped where private
 * mounts cannot be made. The last test changes one byte of a closed save and expects its rows
 * back.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/device/pref_store.h"
#include "platform/device/raw_save.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Mounts made by this test process stay in a namespace of its own.
bool PrivateMounts() {
  // Runs once per process and keeps the result. The order matters: were unshare to fail, changing
  // the propagation of / would touch the machine's own mounts. MS_PRIVATE is still needed after it
  // succeeds, because a new namespace copies shared mounts and would pass later ones back.
  static const bool ok = unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
  return ok;
}

// Everything in the save folder, by name, with its bytes (folders as "<dir>"),
// less what holds no data: the lock file, the log index and an empty log.
std::map<std::string, std::string> FolderBytes(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name == "prefs.db.lock" || name == "prefs.db-shm") continue;
    // A folder in the log's place stays in the snapshot, because the test for a regular file comes
    // before the size.
    if (name == "prefs.db-wal" && entry.is_regular_file() && entry.file_size() == 0) continue;
    files[entry.path().filename().string()] = entry.is_directory() ? "<dir>" : ReadBytes(entry.path().string());
  }
  return files;
}

// A save the player cares about, closed cleanly: only prefs.db is left.
void MakeSave(const std::string& folder) {
  auto store = PrefStore::Open(folder);
  ASSERT_TRUE(store->Persistent());
  for (int i = 0; i < 40; ++i) store->WriteString("key" + std::to_string(i), std::string(100, 'k'));
  store->WriteInt("TotalEarning", 1234);
  // There is no EndOfFrame here; the values go out as the store is destroyed on return.
  store->WriteInt("LevelsCompleted", 7);
}

// An outside failure: how to cause it inside the save folder, and how to end it.
// `mount` is where a tmpfs or bind mount goes (the folder the save lives in).
struct OutsideCase {
  const char* name;
  bool needsMounts;
  bool copyReadable;  // the save's values can still be read while it fails
  void (*cause)(const std::string& folder);
  void (*cure)(const std::string& folder);
};

const OutsideCase kOutsideCases[] = {
    {"a read-only bind of the save folder", true, true,
     [](const std::string& folder) {
       // Linux ignores MS_RDONLY when a bind mount is made, so it takes a second call to remount
       // it read-only. Binding the folder onto itself lets the cure unmount this layer and find
       // the writable tmpfs underneath.
       ASSERT_EQ(mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0);
       ASSERT_EQ(mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
     },
     [](const std::string& folder) { ASSERT_EQ(umount(folder.c_str()), 0); }},
    {"a full disk", true, true,
     [](const std::string& folder) {
       std::ofstream filler(folder + "/filler", std::ios::binary);
       const std::string block(4096, 'f');
       // Stops at the first failed write. The 256 kB tmpfs from SetUp is what ends it soon, so
       // this case must keep needsMounts true or it would fill the real disk.
       while (filler.write(block.data(), block.size())) {
       }
     },
     [](const std::string& folder) { fs::remove(folder + "/filler"); }},
    {"a folder in the log's place", false, true,
     [](const std::string& folder) { fs::create_directory(folder + "/prefs.db-wal"); },
     [](const std::string& folder) { fs::remove(folder + "/prefs.db-wal"); }},
    {"a folder in the save's place", false, false,
     [](const std::string& folder) {
       // The save itself is out of reach under another name, which is why copyReadable is false
       // for this case.
       fs::rename(folder + "/prefs.db", folder + "/prefs.db.real");
       fs::create_directory(folder + "/prefs.db");
     },
     [](const std::string& folder) {
       fs::remove(folder + "/prefs.db");
       fs::rename(folder + "/prefs.db.real", folder + "/prefs.db");
     }},
};

class OutsideFailureTest : public ::testing::TestWithParam<OutsideCase> {
 protected:
  void SetUp() override {
    PrefStore::ResetProcessState();
    if (GetParam().needsMounts) {
      if (!PrivateMounts()) GTEST_SKIP() << "cannot make private mounts here";
      ASSERT_EQ(mount("tmpfs", folder.Path().c_str(), "tmpfs", 0, "size=256k"), 0);
    }
  }
  void TearDown() override {
    // Also runs after a skip, when nothing is mounted, so the result is ignored. MNT_DETACH lets
    // the mount go even if a file on it is still open.
    if (GetParam().needsMounts) umount2(folder.Path().c_str(), MNT_DETACH);
  }

  TempFolder folder;
};

TEST_P(OutsideFailureTest, LeavesTheSaveAsItIsPlaysOnAndWritesEverythingBackOnceItCan) {
  const OutsideCase& c = GetParam();
  MakeSave(folder.Path());
  c.cause(folder.Path());
  const auto before = FolderBytes(folder.Path());
  const std::string path = folder.File(PrefStore::kFileName);

  LogCapture log;
  auto store = PrefStore::Open(folder.Path());
  EXPECT_EQ(store->GetHealth(), PrefStore::Health::Retrying);
  ASSERT_EQ(log.CountLevel(LogLevel::Error), 1) << ::testing::PrintToString(log.Texts());
  EXPECT_TRUE(log.ContainsSubstring(path + ": cannot save (")) << ::testing::PrintToString(log.Texts());
  EXPECT_NE(store->Problem().find("tries again every 3 s"), std::string::npos) << store->Problem();
  if (c.copyReadable) {
    EXPECT_EQ(store->ReadInt("TotalEarning"), 1234);
    EXPECT_EQ(store->ReadInt("LevelsCompleted"), 7);
  }
  store->WriteInt("TotalEarning", 1300);
  store->WriteInt("Session", 3);
  store->EndOfFrame();
  EXPECT_FALSE(store->RetryNow());
  EXPECT_EQ(store->UnsavedChanges(), 2u);
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 1) << "said more than once";
  // Nothing was renamed, replaced or written.
  EXPECT_TRUE(FolderBytes(folder.Path()) == before);

  c.cure(folder.Path());
  EXPECT_TRUE(store->RetryNow());
  EXPECT_EQ(store->GetHealth(), PrefStore::Health::Saving);
  EXPECT_TRUE(store->Problem().empty());
  EXPECT_EQ(store->UnsavedChanges(), 0u);
  store->WriteInt("LevelsCompleted", 8);
  store.reset();

  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("TotalEarning"), 1300);
  EXPECT_EQ(reopened->ReadInt("Session"), 3);
  EXPECT_EQ(reopened->ReadInt("LevelsCompleted"), 8);
  EXPECT_EQ(reopened->ReadString("key39"), std::string(100, 'k'));
  // An outside failure must not be taken for damage, which would have set the save aside under a
  // .damaged name.
  for (const auto& entry : fs::directory_iterator(folder.Path())) {
    EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, OutsideFailureTest, ::testing::ValuesIn(kOutsideCases),
                         [](const ::testing::TestParamInfo<OutsideCase>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(SaveSalvageTest, OneBadByteInABookkeepingPageKeepsEveryRow) {
  PrefStore::ResetProcessState();
  TempFolder folder;
  const std::string path = folder.File(PrefStore::kFileName);
  {
    auto store = PrefStore::Open(folder.Path());
    for (int i = 0; i < 300; ++i) store->WriteString("key" + std::to_string(i), std::string(200, 'x'));
    store->WriteInt("TotalEarning", 4321);
    store->WriteInt("LevelsCompleted", 12);
    store->WriteFloat("master_volume", 0.5f);
  }
  {
    // Opening for both in and out keeps the contents; out alone would truncate the file.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    // Offset 4103 is byte 7 of the second 4096-byte page, so page 1 with the file header stays
    // whole.
    file.seekp(4103);
    file.put('\x05');
  }
  ASSERT_NE(RawSave(path).Text("PRAGMA quick_check"), "ok") << "the byte did not damage the file";
  const std::string damaged = ReadBytes(path);

  LogCapture log;
  {
    auto store = PrefStore::Open(folder.Path());
    // 303 is the 300 numbered strings plus TotalEarning, LevelsCompleted and master_volume.
    EXPECT_TRUE(log.ContainsSubstring("kept as " + path +
                                      ".damaged-1 with its log files; saved 303 stored values, "
                                      "lost none into a fresh store"))
        << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(store->ReadInt("TotalEarning"), 4321);
    EXPECT_EQ(store->ReadInt("LevelsCompleted"), 12);
    EXPECT_EQ(store->ReadFloat("master_volume"), 0.5f);
    EXPECT_EQ(store->ReadString("key299"), std::string(200, 'x'));
    EXPECT_EQ(store->UnsavedChanges(), 0u);
  }
  EXPECT_TRUE(ReadBytes(path + ".damaged-1") == damaged);
  EXPECT_EQ(RawSave(path).Text("PRAGMA integrity_check"), "ok");
  auto reopened = PrefStore::Open(folder.Path());
  EXPECT_EQ(reopened->ReadInt("TotalEarning"), 4321);
  EXPECT_EQ(reopened->Size(), 303u);
}

}  // namespace
}  // namespace stunt
