#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;
struct sqlite3_stmt;

namespace stunt {

// Copies the save's write-ahead log into the database file on a thread of its
// own, through its own connection, so that the fsyncs of a checkpoint never
// fall on the game thread.
//
// It runs when the log passes a size (the game thread reports the log size
// after each commit), when asked (the app goes to the background or quits), and
// every couple of seconds while commits are waiting, which bounds what a power
// loss can take. Checkpoints are PASSIVE: they never block the game's commits.
//
// After a checkpoint has copied the whole log, the next writer starts the log
// over and must fsync the new log header. This thread makes that write itself
// (it rewrites the schema version) right after the checkpoint, so the header
// fsync lands here too. A game commit that comes while it holds the write lock
// waits for it (Restarting() tells the store so): that is one small fsync at
// most, and only when the two meet, whereas losing a committed frame to a kill
// is never acceptable. Only a game commit that starts in the instant between
// the checkpoint's end and this write restarts the log itself.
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

  // True while this thread holds the write lock to start the log over.
  bool Restarting() const { return restarting_.load(std::memory_order_acquire); }
  std::uint64_t Checkpoints() const { return checkpoints_.load(std::memory_order_relaxed); }
  std::uint64_t LogRestarts() const { return restarts_.load(std::memory_order_relaxed); }

 private:
  explicit PrefCheckpointer(sqlite3* handle) : handle_(handle) {}
  void Run();
  void CheckpointOnce();
  void RestartLog();

  sqlite3* handle_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* touch_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool requested_ = false;
  std::atomic<bool> sizeRequestPending_{false};  // the log size asked for a checkpoint not yet run
  std::atomic<int> walPages_{0};
  std::atomic<bool> restarting_{false};
  std::atomic<bool> failureLogged_{false};
  std::atomic<std::uint64_t> checkpoints_{0};
  std::atomic<std::uint64_t> restarts_{0};
};

}  // namespace stunt
