#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>

namespace stunt {

class PrefCheckpointer;
class PrefDatabase;
class PrefRing;

// Takes the frame log's newest record (PrefRing) into the save on a thread of
// its own, so that a frame's commit makes no system call: the frame stores
// its changes into the log and wakes this thread, which does the SQLite
// transaction, with every write, lock and wait it takes.
//
// The database connection is the store's. This thread uses it while holding
// the store's database mutex, and so does the game thread when it commits
// itself (a flush, the last commit of a run). Each record holds every change
// the database lacks, so a commit of the newest record takes in all those
// before it, and a record at or below Applied() is never applied again.
//
// A lock another program holds, or a failing file, leaves the record in the
// log: this thread tries again (soon for a lock, every second for a failure)
// and reports the state for the game thread to show (State(), Failure()).
class PrefCommitter {
 public:
  enum class State { Ok, Busy, Failed };

  // applied: the sequence number that the database holds all records up to.
  PrefCommitter(PrefRing* ring, PrefDatabase* db, PrefCheckpointer* checkpointer, std::mutex* dbMutex,
                std::uint64_t applied);
  ~PrefCommitter();  // stops and joins; a transaction in progress finishes first
  PrefCommitter(const PrefCommitter&) = delete;
  PrefCommitter& operator=(const PrefCommitter&) = delete;

  // Stops the thread and waits for it; Applied() is final after.
  void Join();
  // Game thread, after a record is published: a futex wake, no I/O.
  void Wake();
  // The newest sequence number the database holds.
  std::uint64_t Applied() const { return applied_.load(std::memory_order_acquire); }
  // The game thread committed everything up to `sequence` itself (holding the mutex).
  void MarkApplied(std::uint64_t sequence);

  State GetState() const { return state_.load(std::memory_order_acquire); }
  std::string Failure() const;
  // Transactions tried so far (each ends applied, busy or failed).
  std::uint64_t Attempts() const { return attempts_.load(std::memory_order_acquire); }
  // Commits put off because another program held the file's write lock.
  std::uint64_t BusyCommits() const { return busy_.load(std::memory_order_relaxed); }

 private:
  enum class Outcome { Idle, RetrySoon, RetryLater };
  void Run();
  Outcome ApplyNewest();
  void Fail(const std::string& reason);

  PrefRing* ring_;
  PrefDatabase* db_;
  PrefCheckpointer* checkpointer_;
  std::mutex* dbMutex_;
  std::atomic<std::uint64_t> applied_;
  std::atomic<State> state_{State::Ok};
  std::atomic<std::uint64_t> busy_{0};
  std::atomic<std::uint64_t> attempts_{0};
  std::atomic<bool> stop_{false};
  std::counting_semaphore<> wake_{0};
  std::atomic<bool> woken_{false};
  mutable std::mutex failureMutex_;
  std::string failure_;
  std::string bytes_;
  std::thread thread_;
};

}  // namespace stunt
