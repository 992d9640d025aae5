#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/device/pref_value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace stunt {

class PrefCheckpointer;

// The game thread's connection to the save file: one table of type-tagged
// values keyed by raw bytes. Keys and strings are bound as blobs with their
// length, so embedded NULs, quotes and invalid UTF-8 round-trip exactly; no
// SQL text is ever built from data.
//
// The connection runs WAL with synchronous=NORMAL (a commit appends to the log
// and costs no fsync) and with automatic checkpoints off: the WAL hook replaces
// SQLite's checkpoint-on-commit so that the caller can move checkpoints to a
// background connection. During play a commit that finds the file locked
// reports Busy at once instead of stalling the frame; the caller decides what
// becomes of the frame's changes.
class PrefDatabase {
 public:
  enum class Failure {
    Busy,        // another program holds a lock on the file; leave it alone
    Damaged,     // corrupt, truncated, not a database, or a database of another program
    Unwritable,  // an outside failure: full disk, read-only file or folder, I/O error,
                 // permission, a folder in the way; the files are left as they are
  };

  struct OpenResult {
    std::unique_ptr<PrefDatabase> db;  // null on failure
    Failure failure = Failure::Damaged;
    std::string reason;
  };

  enum class Status { Ok, Busy, Failed };

  // Opens or creates the save at path. Checks the file's integrity and that it
  // is this game's save before changing anything in it.
  static OpenResult Open(const std::string& path);

  // What a read of a save's rows found, for a copy that is made without
  // changing the file (a save that cannot be written, or a damaged one).
  struct ReadResult {
    bool opened = false;    // false: nothing could be read at all
    bool complete = false;  // every row was visited
    int visited = 0;
    int skipped = 0;                 // rows of an unknown kind
    std::uint64_t spillApplied = 0;  // see SpillApplied()
    std::string reason;              // why the read stopped short
  };

  // Reads every row that still reads from the save at path, through a read-only
  // connection that writes nothing to the file or its log. A read that stops on
  // damage goes on from the other end of the table, so the rows on both sides
  // of a bad page are kept.
  static ReadResult ReadAll(const std::string& path,
                            const std::function<void(std::string_view key, PrefValue&& value)>& visit);

  ~PrefDatabase();
  PrefDatabase(const PrefDatabase&) = delete;
  PrefDatabase& operator=(const PrefDatabase&) = delete;

  // Visits every stored value. Rows this build cannot read (unknown type tag,
  // wrong storage class, out-of-range integer) are skipped and counted. False
  // with a reason when the file turns out to be unreadable. Only after a full
  // read does closing the connection copy the log into the file.
  bool Load(const std::function<void(std::string_view key, PrefValue&& value)>& visit, int* skippedRows,
            std::string* reason);

  Status Begin();
  // Begin() for a commit that keeps off the log while `checkpointer` (null:
  // none) works on it. Each time the checkpointer is found at work (its work
  // mark odd, or moved under a Begin that found the file locked) nothing is
  // begun and `wait` is called, which returns whether to look again. Returns
  // Begin's status; Busy with *gaveUp set when `wait` gave up, Busy with it
  // clear when another program holds the lock.
  Status BeginBesideCheckpointer(const PrefCheckpointer* checkpointer, const std::function<bool()>& wait, bool* gaveUp);
  Status Put(std::string_view key, const PrefValue& value);
  // Records, in the open transaction, that the database now holds the changes
  // of the held-aside records up to `sequence` (see PrefSpillFile).
  Status PutSpillApplied(std::uint64_t sequence);
  Status Commit();
  void Rollback();
  std::string LastError() const;

  // Called on the game thread after each commit with the number of pages in the log.
  void SetWalListener(std::function<void(int walPages)> listener);

  // Closes as a killed process would leave the file: no commit, no checkpoint,
  // the log stays where it is.
  void CloseAsKilled();

  // Read from any thread; the connection itself is used by one thread at a time.
  std::uint64_t Commits() const { return commits_.load(std::memory_order_relaxed); }
  std::uint64_t RowsWritten() const { return rowsWritten_.load(std::memory_order_relaxed); }
  // The last held-aside record whose changes the database held at Load (0: none ever).
  std::uint64_t SpillApplied() const { return spillApplied_; }

 private:
  explicit PrefDatabase(sqlite3* handle) : handle_(handle) {}
  bool PrepareStatements(std::string* reason);
  Status Step(sqlite3_stmt* statement);
  static int OnWalCommit(void* self, sqlite3* handle, const char* dbName, int walPages);

  sqlite3* handle_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* put_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  std::function<void(int)> walListener_;
  std::atomic<std::uint64_t> commits_{0};
  std::atomic<std::uint64_t> rowsWritten_{0};
  std::uint64_t spillApplied_ = 0;
};

}  // namespace stunt
