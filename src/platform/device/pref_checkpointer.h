#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace stunt {

// Copies the save's write-ahead log into the database file on a thread of its
// own, through its own connections, so that the fsyncs of a checkpoint never
// fall on the game thread.
//
// It runs when the log passes a size (the game thread reports the log size
// after each commit), when asked (the app goes to the background or quits), and
// every couple of seconds while commits are waiting, which bounds what a power
// loss can take. Checkpoints are PASSIVE: they never take the write lock.
//
// After a checkpoint has copied the whole log, the next writer starts the log
// over and must fsync the new log header while it holds the write lock. That
// writer is always this thread: a second connection holds a read snapshot from
// before the checkpoint until this thread has the write lock, so a game commit
// in between appends to the log (a reader still uses it) instead of restarting
// it.
//
// While this thread works (WorkMark() is odd) the game's commits keep off the
// log: a frame's changes are held aside instead (PrefSpillFile) and go out
// with the first commit after. So no frame waits for the restart's write lock,
// nor for a write to the log while this thread fsyncs it (the filesystem makes
// such a write wait for the sync).
class PrefCheckpointer {
 public:
  // Opens its own connection to the save at path; null with a reason on failure.
  static std::unique_ptr<PrefCheckpointer> Start(const std::string& path, std::string* reason);

  ~PrefCheckpointer();
  PrefCheckpointer(const PrefCheckpointer&) = delete;
  PrefCheckpointer& operator=(const PrefCheckpointer&) = delete;

  // Game thread, after each commit.
  void NoteWalPages(int walPages);
  void RequestCheckpoint();

  // Odd while this thread checkpoints or starts the log over; one more at each
  // change. A busy write lock with the mark odd, or changed across the
  // attempt, was this thread's.
  std::uint64_t WorkMark() const { return workMark_.load(std::memory_order_acquire); }
  std::uint64_t Checkpoints() const { return checkpoints_.load(std::memory_order_relaxed); }
  std::uint64_t LogRestarts() const { return restarts_.load(std::memory_order_relaxed); }

  // Tests: called on this thread while it holds the write lock for a restart.
  static void SetRestartHoldForTesting(std::function<void()> hold);

 private:
  explicit PrefCheckpointer(sqlite3* handle) : handle_(handle) {}
  void Run();
  void CheckpointOnce();
  bool Checkpoint(int* logFrames, int* copiedFrames);
  bool HoldSnapshot();
  void ReleaseSnapshot();
  bool TakeWriteLock();
  void RollbackWrite();
  // copiedLog: the log's length when a checkpoint last copied all of it, or -1.
  void RestartLog(int copiedLog);
  bool Stopping() const;
  static int OnWalCommit(void* self, sqlite3* handle, const char* dbName, int walPages);

  sqlite3* handle_ = nullptr;  // writes the log restart
  sqlite3* copier_ = nullptr;  // runs the checkpoints, also while handle_ holds the write lock
  sqlite3* reader_ = nullptr;  // holds a read snapshot across a checkpoint
  sqlite3_stmt* readBegin_ = nullptr;
  sqlite3_stmt* read_ = nullptr;
  sqlite3_stmt* readEnd_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* touch_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::thread thread_;
  std::counting_semaphore<> wake_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> requested_{false};
  std::atomic<bool> sizeRequestPending_{false};  // the log size asked for a checkpoint not yet run
  std::atomic<int> walPages_{0};
  std::atomic<std::uint64_t> workMark_{0};
  int lastWritePages_ = 0;  // the log size after this thread's own last commit
  std::atomic<bool> failureLogged_{false};
  std::atomic<std::uint64_t> checkpoints_{0};
  std::atomic<std::uint64_t> restarts_{0};
};

}  // namespace stunt
