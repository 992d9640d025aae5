#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "platform/device/pref_checkpointer.h"
#include "platform/device/pref_store.h"
#include "platform/device/raw_save.h"
#include "platform/device/temp_folder.h"
#include "platform/engine/log.h"

namespace stunt {
namespace {

// Every frame writes kKeys strings, an int and a float, all carrying the frame
// number. The strings are long enough to spread one frame over several pages,
// so a frame that reached the file only in part shows up as mixed numbers.
constexpr int kKeys = 8;
constexpr int kKills = 320;
constexpr int kOpened = -1;  // reported once the child's store is open
constexpr int kHeld = -2;    // reported before a frame that was held aside

std::string FrameText(int frame, int key) { return std::to_string(frame) + std::string(900 + key * 50, '.'); }

// With slowRestarts, each log restart holds the write lock 3 ms longer, so that
// many frames are held aside and many kills land while one is.
[[noreturn]] void PlayFrames(const std::string& folder, int reportFd, bool slowRestarts) {
  if (slowRestarts) PrefCheckpointer::SetRestartHoldForTesting([] { usleep(3000); });
  auto store = PrefStore::Open(folder);
  if (!store->Persistent()) _exit(3);
  const int opened = kOpened;
  if (write(reportFd, &opened, sizeof opened) != static_cast<ssize_t>(sizeof opened)) _exit(4);
  for (int frame = store->ReadInt("frame") + 1;; ++frame) {
    for (int key = 0; key < kKeys; ++key) store->WriteString("text" + std::to_string(key), FrameText(frame, key));
    store->WriteInt("frame", frame);
    store->WriteFloat("frame as float", static_cast<float>(frame));
    if (frame % 50 == 0) {
      store->OnApplicationPause(true);  // also asks for a checkpoint
    } else {
      store->EndOfFrame();
    }
    // Only a frame that reached the file (committed, or held aside when its
    // commit met the background log restart) is reported.
    if (!store->ChangesKept()) continue;
    if (store->PendingChanges() != 0 && write(reportFd, &kHeld, sizeof kHeld) != static_cast<ssize_t>(sizeof kHeld)) {
      _exit(4);
    }
    if (write(reportFd, &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) _exit(4);
  }
}

// The last frame the child reported as kept, or `none` if it reported none.
int LastReported(int fd, int none, int* heldFrames) {
  int last = none;
  int frame = 0;
  while (read(fd, &frame, sizeof frame) == static_cast<ssize_t>(sizeof frame)) {
    if (frame == kHeld) ++*heldFrames;
    if (frame >= 0) last = frame;
  }
  return last;
}

TEST(PrefStoreKillTest, AKilledProcessLosesAtMostTheFrameInProgress) {
  PrefStore::ResetProcessState();
  TempFolder folder;
  LogCapture log;
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> lifetimeUs(0, 15000);
  int stored = 0;
  int framesPlayed = 0;
  int heldFrames = 0;

  for (int kill = 0; kill < kKills; ++kill) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      PlayFrames(folder.Path(), pipeFds[1], kill % 4 >= 2);
    }
    close(pipeFds[1]);
    // Every other child is killed at a random moment after its first committed
    // frame, so half the kills land mid-stream however loaded the machine is;
    // the rest at a random moment from their start, which may fall in the open.
    int firstFrame = stored;
    if (kill % 2 == 1) {
      int marker = 0;
      ASSERT_EQ(read(pipeFds[0], &marker, sizeof marker), static_cast<ssize_t>(sizeof marker));
      do {
        ASSERT_EQ(read(pipeFds[0], &firstFrame, sizeof firstFrame), static_cast<ssize_t>(sizeof firstFrame));
        if (firstFrame == kHeld) ++heldFrames;
      } while (firstFrame < 0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(lifetimeUs(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself with status " << status;
    const int reported = LastReported(pipeFds[0], firstFrame, &heldFrames);
    close(pipeFds[0]);

    SCOPED_TRACE("kill #" + std::to_string(kill) + ", last reported frame " + std::to_string(reported));
    {
      auto store = PrefStore::Open(folder.Path());
      ASSERT_TRUE(store->Persistent());
      const int frame = store->ReadInt("frame");
      // The frame after the last reported one may have committed before the kill.
      ASSERT_TRUE(frame >= reported && frame <= reported + 1) << "found frame " << frame;
      ASSERT_EQ(store->ReadFloat("frame as float"), static_cast<float>(frame));
      for (int key = 0; key < kKeys; ++key) {
        ASSERT_EQ(store->ReadString("text" + std::to_string(key)), frame == 0 ? "" : FrameText(frame, key))
            << "torn frame at key " << key;
      }
      framesPlayed += frame - stored;
      stored = frame;
    }
    ASSERT_EQ(RawSave(folder.File(PrefStore::kFileName)).Text("PRAGMA integrity_check"), "ok");
  }
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0) << ::testing::PrintToString(log.Texts());
  RecordProperty("frames_played", framesPlayed);
  RecordProperty("frames_held_aside", heldFrames);
  EXPECT_GT(heldFrames, 0) << "no kill came near a frame held aside";
  EXPECT_GE(framesPlayed, kKills / 2);  // the kills landed while frames were being played
}

}  // namespace
}  // namespace stunt
