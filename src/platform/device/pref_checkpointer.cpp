#include "platform/device/pref_checkpointer.h"

#include <sqlite3.h>

#include <chrono>

#include "platform/engine/log.h"

namespace stunt {
namespace {

// About 1 MB of log at the default page size: a few seconds of a slider drag.
constexpr int kCheckpointPages = 256;
constexpr auto kIdleCheckpoint = std::chrono::seconds(2);

}  // namespace

std::unique_ptr<PrefCheckpointer> PrefCheckpointer::Start(const std::string& path, std::string* reason) {
  sqlite3* handle = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &handle,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
  std::unique_ptr<PrefCheckpointer> checkpointer(new PrefCheckpointer(handle));
  if (rc != SQLITE_OK) {
    *reason = std::string("cannot open a checkpoint connection (") + sqlite3_errmsg(handle) + ")";
    return nullptr;
  }
  sqlite3_busy_timeout(handle, 0);
  sqlite3_exec(handle, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
  const struct {
    const char* sql;
    sqlite3_stmt** statement;
  } statements[] = {{"BEGIN IMMEDIATE", &checkpointer->begin_},
                    {"PRAGMA user_version = 1", &checkpointer->touch_},
                    {"COMMIT", &checkpointer->commit_},
                    {"ROLLBACK", &checkpointer->rollback_}};
  for (const auto& entry : statements) {
    if (sqlite3_prepare_v3(handle, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr) != SQLITE_OK) {
      *reason = std::string("cannot prepare the checkpoint connection (") + sqlite3_errmsg(handle) + ")";
      return nullptr;
    }
  }
  checkpointer->thread_ = std::thread([raw = checkpointer.get()] { raw->Run(); });
  return checkpointer;
}

PrefCheckpointer::~PrefCheckpointer() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  sqlite3_finalize(begin_);
  sqlite3_finalize(touch_);
  sqlite3_finalize(commit_);
  sqlite3_finalize(rollback_);
  sqlite3_close_v2(handle_);
}

void PrefCheckpointer::NoteWalPages(int walPages) {
  walPages_.store(walPages, std::memory_order_relaxed);
  // One wake-up per checkpoint, not one per commit while the log is long.
  if (walPages >= kCheckpointPages && !sizeRequestPending_.exchange(true)) RequestCheckpoint();
}

void PrefCheckpointer::RequestCheckpoint() {
  {
    std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void PrefCheckpointer::Run() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    wake_.wait_for(lock, kIdleCheckpoint, [this] { return stop_ || requested_; });
    if (stop_) break;
    const bool due = requested_ || walPages_.load(std::memory_order_relaxed) > 0;
    requested_ = false;
    if (!due) continue;
    lock.unlock();
    CheckpointOnce();
    sizeRequestPending_.store(false);
    lock.lock();
  }
}

void PrefCheckpointer::CheckpointOnce() {
  int logFrames = 0;
  int copiedFrames = 0;
  const int rc = sqlite3_wal_checkpoint_v2(handle_, "main", SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
    if (!failureLogged_.exchange(true)) {
      Log::Error(std::string("PrefStore: ") + sqlite3_db_filename(handle_, "main") + ": checkpoint failed (" +
                 sqlite3_errmsg(handle_) + ")");
    }
    return;
  }
  checkpoints_.fetch_add(1, std::memory_order_relaxed);
  walPages_.store(logFrames - copiedFrames, std::memory_order_relaxed);
  if (logFrames > 0 && copiedFrames == logFrames) RestartLog();
}

void PrefCheckpointer::RestartLog() {
  restarting_.store(true, std::memory_order_release);
  // Busy means the game is committing right now; it appends, and the next
  // checkpoint tries again.
  const bool locked = sqlite3_step(begin_) == SQLITE_DONE;
  sqlite3_reset(begin_);
  if (locked) {
    const bool touched = sqlite3_step(touch_) == SQLITE_DONE;
    sqlite3_reset(touch_);
    const bool committed = touched && sqlite3_step(commit_) == SQLITE_DONE;
    sqlite3_reset(commit_);
    if (committed) restarts_.fetch_add(1, std::memory_order_relaxed);
    if (!committed && sqlite3_get_autocommit(handle_) == 0) {
      sqlite3_step(rollback_);
      sqlite3_reset(rollback_);
    }
  }
  restarting_.store(false, std::memory_order_release);
}

}  // namespace stunt
