#include "platform/device/pref_checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/engine/log.h"

namespace stunt {
namespace {

// About 1 MB of log at the default page size: a few seconds of a slider drag.
constexpr int kCheckpointPages = 256;
constexpr auto kIdleCheckpoint = std::chrono::seconds(2);
// A game commit holds the write lock for tens of microseconds; another
// program may hold it far longer, and then the restart is left for later.
constexpr auto kRestartLockWait = std::chrono::milliseconds(50);
constexpr auto kRestartLockPoll = std::chrono::microseconds(100);
// Rounds of copying what game commits added before the log may restart.
constexpr int kRestartAttempts = 4;

std::mutex& HoldMutex() {
  static std::mutex mutex;
  return mutex;
}
std::function<void()>& Hold() {
  static std::function<void()> hold;
  return hold;
}

sqlite3* OpenConnection(const std::string& path, std::string* reason) {
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
  if (rc != SQLITE_OK) {
    *reason = std::string("cannot open a checkpoint connection (") +
              (handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc)) + ")";
    sqlite3_close_v2(handle);
    return nullptr;
  }
  sqlite3_busy_timeout(handle, 0);
  return handle;
}

}  // namespace

std::unique_ptr<PrefCheckpointer> PrefCheckpointer::Start(const std::string& path, std::string* reason) {
  sqlite3* handle = OpenConnection(path, reason);
  if (!handle) return nullptr;
  std::unique_ptr<PrefCheckpointer> checkpointer(new PrefCheckpointer(handle));
  checkpointer->copier_ = OpenConnection(path, reason);
  if (!checkpointer->copier_) return nullptr;
  checkpointer->reader_ = OpenConnection(path, reason);
  if (!checkpointer->reader_) return nullptr;
  sqlite3* reader = checkpointer->reader_;
  sqlite3_exec(checkpointer->copier_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  sqlite3_exec(handle, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  // Also keeps SQLite's own automatic checkpoint off this connection's commits.
  sqlite3_wal_hook(handle, &PrefCheckpointer::OnWalCommit, checkpointer.get());
  const struct {
    sqlite3* connection;
    const char* sql;
    sqlite3_stmt** statement;
  } statements[] = {
      {handle, "BEGIN IMMEDIATE", &checkpointer->begin_}, {handle, "PRAGMA user_version = 1", &checkpointer->touch_},
      {handle, "COMMIT", &checkpointer->commit_},         {handle, "ROLLBACK", &checkpointer->rollback_},
      {reader, "BEGIN", &checkpointer->readBegin_},       {reader, "PRAGMA user_version", &checkpointer->read_},
      {reader, "COMMIT", &checkpointer->readEnd_}};
  for (const auto& entry : statements) {
    if (sqlite3_prepare_v3(entry.connection, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr) !=
        SQLITE_OK) {
      *reason = std::string("cannot prepare the checkpoint connection (") + sqlite3_errmsg(entry.connection) + ")";
      return nullptr;
    }
  }
  checkpointer->thread_ = std::thread([raw = checkpointer.get()] { raw->Run(); });
  return checkpointer;
}

void PrefCheckpointer::SetRestartHoldForTesting(std::function<void()> hold) {
  std::lock_guard lock(HoldMutex());
  Hold() = std::move(hold);
}

PrefCheckpointer::~PrefCheckpointer() {
  if (thread_.joinable()) {
    stop_.store(true, std::memory_order_release);
    wake_.release();
    thread_.join();
  }
  sqlite3_finalize(begin_);
  sqlite3_finalize(touch_);
  sqlite3_finalize(commit_);
  sqlite3_finalize(rollback_);
  sqlite3_finalize(readBegin_);
  sqlite3_finalize(read_);
  sqlite3_finalize(readEnd_);
  sqlite3_close_v2(reader_);
  sqlite3_close_v2(copier_);
  sqlite3_close_v2(handle_);
}

void PrefCheckpointer::NoteWalPages(int walPages) {
  walPages_.store(walPages, std::memory_order_relaxed);
  // One wake-up per checkpoint, not one per commit while the log is long.
  if (walPages >= kCheckpointPages && !sizeRequestPending_.exchange(true)) RequestCheckpoint();
}

// The game thread takes no lock here: one it found taken by this thread (a
// preempted one, on a loaded machine) would stall the frame.
void PrefCheckpointer::RequestCheckpoint() {
  if (!requested_.exchange(true, std::memory_order_acq_rel)) wake_.release();
}

void PrefCheckpointer::Run() {
  while (!Stopping()) {
    (void)wake_.try_acquire_for(kIdleCheckpoint);
    if (Stopping()) break;
    const bool requested = requested_.exchange(false, std::memory_order_acq_rel);
    if (!requested && walPages_.load(std::memory_order_relaxed) <= 0) continue;
    CheckpointOnce();
    sizeRequestPending_.store(false);
  }
}

bool PrefCheckpointer::Stopping() const { return stop_.load(std::memory_order_acquire); }

int PrefCheckpointer::OnWalCommit(void* self, sqlite3* handle, const char* dbName, int walPages) {
  (void)handle;
  (void)dbName;
  static_cast<PrefCheckpointer*>(self)->lastWritePages_ = walPages;
  return SQLITE_OK;
}

bool PrefCheckpointer::HoldSnapshot() {
  const bool begun = sqlite3_step(readBegin_) == SQLITE_DONE;
  sqlite3_reset(readBegin_);
  if (!begun) return false;
  const bool reading = sqlite3_step(read_) == SQLITE_ROW;
  sqlite3_reset(read_);
  if (!reading) ReleaseSnapshot();
  return reading;
}

void PrefCheckpointer::ReleaseSnapshot() {
  if (sqlite3_get_autocommit(reader_) != 0) return;
  sqlite3_step(readEnd_);
  sqlite3_reset(readEnd_);
}

bool PrefCheckpointer::Checkpoint(int* logFrames, int* copiedFrames) {
  const int rc = sqlite3_wal_checkpoint_v2(copier_, "main", SQLITE_CHECKPOINT_PASSIVE, logFrames, copiedFrames);
  if (rc == SQLITE_OK) return true;
  if ((rc & 0xff) != SQLITE_BUSY && !failureLogged_.exchange(true)) {
    Log::Error(std::string("PrefStore: ") + sqlite3_db_filename(copier_, "main") + ": checkpoint failed (" +
               sqlite3_errmsg(copier_) + ")");
  }
  return false;
}

void PrefCheckpointer::CheckpointOnce() {
  workMark_.fetch_add(1, std::memory_order_acq_rel);  // odd: the game's commits keep off the log
  // The snapshot keeps any other writer from starting the log over once the
  // checkpoint has copied all of it: only RestartLog below does that.
  if (HoldSnapshot()) {
    int logFrames = 0;
    int copiedFrames = 0;
    if (Checkpoint(&logFrames, &copiedFrames)) {
      checkpoints_.fetch_add(1, std::memory_order_relaxed);
      walPages_.store(logFrames - copiedFrames, std::memory_order_relaxed);
      if (logFrames > 0) RestartLog(copiedFrames == logFrames ? logFrames : -1);
    }
    ReleaseSnapshot();
  }  // else the next checkpoint tries again
  workMark_.fetch_add(1, std::memory_order_acq_rel);
}

bool PrefCheckpointer::TakeWriteLock() {
  // Busy means a commit is in progress: the game's takes tens of microseconds.
  const auto giveUp = std::chrono::steady_clock::now() + kRestartLockWait;
  for (;;) {
    const int rc = sqlite3_step(begin_);
    sqlite3_reset(begin_);
    if (rc == SQLITE_DONE) return true;
    if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() >= giveUp || Stopping()) return false;
    std::this_thread::sleep_for(kRestartLockPoll);
  }
}

void PrefCheckpointer::RollbackWrite() {
  if (sqlite3_get_autocommit(handle_) != 0) return;
  sqlite3_step(rollback_);
  sqlite3_reset(rollback_);
}

// A writer starts the log over only when its transaction began with the whole
// log copied. Game commits that came after the checkpoint above appended to
// the log, so under the write lock the new frames are copied too; the
// transaction that began before that copy then cannot restart, so the lock is
// let go and taken again at once (the snapshot, taken again under the lock,
// still keeps a game commit in that gap from restarting the log itself).
void PrefCheckpointer::RestartLog(int copiedLog) {
  for (int attempt = 0; attempt < kRestartAttempts && TakeWriteLock(); ++attempt) {
    ReleaseSnapshot();
    int logFrames = 0;
    int copiedFrames = 0;
    if (!HoldSnapshot() || !Checkpoint(&logFrames, &copiedFrames) || copiedFrames != logFrames) {
      RollbackWrite();  // another program reads an old snapshot: later
      break;
    }
    if (logFrames != copiedLog) {
      copiedLog = logFrames;
      RollbackWrite();
      continue;
    }
    // Nothing came after the copy: this transaction restarts the log. The
    // snapshot goes first, as the restart needs the log free of readers.
    ReleaseSnapshot();
    std::function<void()> hold;
    {
      std::lock_guard lock(HoldMutex());
      hold = Hold();
    }
    if (hold) hold();
    // Writes the new log header, fsyncs it and appends one frame.
    lastWritePages_ = 0;
    const bool touched = sqlite3_step(touch_) == SQLITE_DONE;
    sqlite3_reset(touch_);
    const bool committed = touched && sqlite3_step(commit_) == SQLITE_DONE;
    sqlite3_reset(commit_);
    if (committed && lastWritePages_ == 1) restarts_.fetch_add(1, std::memory_order_relaxed);
    if (!committed) RollbackWrite();
    break;
  }
}

}  // namespace stunt
