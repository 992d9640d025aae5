#include "platform/device/pref_committer.h"

#include <chrono>
#include <utility>

#include "platform/device/pref_checkpointer.h"
#include "platform/device/pref_database.h"
#include "platform/device/pref_ring.h"
#include "platform/device/pref_spill.h"

namespace stunt {
namespace {

// Another program's lock: tried again this soon.
constexpr auto kBusyRetry = std::chrono::milliseconds(5);
// A failing file (full disk, I/O error): tried again every second.
constexpr auto kFailedRetry = std::chrono::seconds(1);
// While the checkpointer holds the write lock or fsyncs the log.
constexpr auto kCheckpointerPoll = std::chrono::microseconds(500);
// Nothing to do: woken by the next frame's record.
constexpr auto kIdle = std::chrono::seconds(2);

}  // namespace

PrefCommitter::PrefCommitter(PrefRing* ring, PrefDatabase* db, PrefCheckpointer* checkpointer, std::mutex* dbMutex,
                             std::uint64_t applied)
    : ring_(ring), db_(db), checkpointer_(checkpointer), dbMutex_(dbMutex), applied_(applied) {
  thread_ = std::thread([this] { Run(); });
}

PrefCommitter::~PrefCommitter() { Join(); }

void PrefCommitter::Join() {
  if (!thread_.joinable()) return;
  stop_.store(true, std::memory_order_release);
  wake_.release();
  thread_.join();
}

// One post per batch of frames: the flag is cleared by this thread before it
// looks at the log, so a record published after that look posts again.
void PrefCommitter::Wake() {
  if (!woken_.exchange(true, std::memory_order_acq_rel)) wake_.release();
}

void PrefCommitter::MarkApplied(std::uint64_t sequence) {
  if (sequence > applied_.load(std::memory_order_relaxed)) applied_.store(sequence, std::memory_order_release);
  state_.store(State::Ok, std::memory_order_release);
}

std::string PrefCommitter::Failure() const {
  std::lock_guard lock(failureMutex_);
  return failure_;
}

void PrefCommitter::Fail(const std::string& reason) {
  {
    std::lock_guard lock(failureMutex_);
    failure_ = reason;
  }
  state_.store(State::Failed, std::memory_order_release);
}

void PrefCommitter::Run() {
  std::chrono::milliseconds wait = kIdle;
  while (!stop_.load(std::memory_order_acquire)) {
    (void)wake_.try_acquire_for(wait);
    if (stop_.load(std::memory_order_acquire)) break;
    woken_.store(false, std::memory_order_release);
    const Outcome outcome = ApplyNewest();
    attempts_.fetch_add(1, std::memory_order_acq_rel);
    switch (outcome) {
      case Outcome::Idle:
        wait = kIdle;
        break;
      case Outcome::RetrySoon:
        wait = kBusyRetry;
        break;
      case Outcome::RetryLater:
        wait = kFailedRetry;
        break;
    }
  }
}

PrefCommitter::Outcome PrefCommitter::ApplyNewest() {
  if (!ring_->CopyNewest(&bytes_)) return Outcome::Idle;
  PrefSpillFile::Record record;
  std::size_t size = 0;
  // The game thread wrote it whole; a record that does not read is not applied.
  if (!PrefSpillFile::Decode(reinterpret_cast<const unsigned char*>(bytes_.data()), bytes_.size(), &record, &size)) {
    return Outcome::Idle;
  }
  std::unique_lock lock(*dbMutex_);
  // The game thread may have committed past it while this thread waited.
  const auto applied = [&] { return record.sequence <= applied_.load(std::memory_order_acquire); };
  if (applied()) return Outcome::Idle;
  bool gaveUp = false;
  PrefDatabase::Status status = db_->BeginBesideCheckpointer(
      checkpointer_,
      [&] {
        // The checkpointer's fsync or log restart: wait for it, off the game thread.
        lock.unlock();
        std::this_thread::sleep_for(kCheckpointerPoll);
        if (stop_.load(std::memory_order_acquire)) return false;
        lock.lock();
        return !applied();
      },
      &gaveUp);
  if (gaveUp) return Outcome::Idle;
  if (status == PrefDatabase::Status::Busy) {
    busy_.fetch_add(1, std::memory_order_relaxed);
    state_.store(State::Busy, std::memory_order_release);
    return Outcome::RetrySoon;
  }
  for (auto it = record.changes.begin(); status == PrefDatabase::Status::Ok && it != record.changes.end(); ++it) {
    status = db_->Put(it->first, it->second);
  }
  if (status == PrefDatabase::Status::Ok) status = db_->Commit();
  if (status != PrefDatabase::Status::Ok) {
    const std::string reason = db_->LastError();
    db_->Rollback();
    if (status == PrefDatabase::Status::Busy) {
      busy_.fetch_add(1, std::memory_order_relaxed);
      state_.store(State::Busy, std::memory_order_release);
      return Outcome::RetrySoon;
    }
    Fail(reason);
    return Outcome::RetryLater;
  }
  applied_.store(record.sequence, std::memory_order_release);
  state_.store(State::Ok, std::memory_order_release);
  return Outcome::Idle;  // a record published since has posted a wake-up
}

}  // namespace stunt
