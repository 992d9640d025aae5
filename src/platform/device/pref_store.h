#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/device/pref_value.h"
#include "platform/device/save_folder_lock.h"
#include "platform/engine/engine_system.h"

namespace stunt {

class PrefCheckpointer;
class PrefCommitter;
class PrefDatabase;
class PrefRing;
class PrefSpillFile;

// The player's persistent key-value store: 32-bit integers, floats and strings
// by key. Every read and write is served from memory; a write is seen by every
// later read at once. A value is stored with its type: reading it as another
// type returns the default, writing another type replaces it.
//
// Persistence. The changes of one frame are committed together, in one SQLite
// transaction, after the end of that frame (and when the app goes to the
// background or quits), so a game action that writes several keys is all or
// nothing and a killed process loses at most the frame in progress. A write of
// the value already stored marks nothing and costs no I/O. The file is a WAL
// database with synchronous=NORMAL, so a commit appends to the log without an
// fsync; checkpoints, and their fsyncs, run on a background connection (see
// PrefCheckpointer).
//
// A frame's commit makes no system call: the frame stores its pending changes
// as one record into a memory-mapped frame log on tmpfs (PrefRing), which a
// kill does not lose, and a committer thread (PrefCommitter) takes the newest
// record into the database, with every write, lock and wait that takes; the
// next open takes in whatever a kill left in the log. If another program holds
// the file's write lock, the changes stay in the log and the committer tries
// again. Without a frame log (no tmpfs, and no room beside the save), each
// frame commits itself: while the checkpointer works its changes are appended
// to a side file instead ("prefs.db-spill", see PrefSpillFile), and another
// program's lock leaves them pending for the next frame's commit.
//
// Outside failures. A save that cannot be opened or written for a reason that
// says nothing about the file itself (full disk, read-only file or folder, I/O
// error, permission, a folder where a file should be, another program's lock)
// is left exactly as it is. The store loads a copy from the file when it can be
// read, says so once (Problem()), keeps every change pending, tries the file
// again every few seconds (at the end of a frame) and at exit, and writes all
// pending changes back once the file takes them.
//
// Damage. Only a file that SQLite reports as corrupt or not a database (or a
// database of another program) is damaged. Every row that still reads is
// copied into a fresh save, the damaged file and its log files are kept beside
// it together as "prefs.db.damaged-<n>" (copied before any is removed, so a
// kill in between keeps a whole set), and one error line says how many values
// were saved and lost.
//
// One owner. A save folder belongs to one open store at a time. A second
// opener, in this process or another, logs an error naming the owner's process
// and runs in memory without touching the file: every store keeps all values
// in memory and writes only its own changes, so two live stores on one file
// would undo each other's writes.
//
// Game code uses the static calls, which go to the installed store; with none
// installed they use a process-wide in-memory store, so tests of components
// need no file. All calls belong to the main thread.
class PrefStore : public EngineSystem {
 public:
  static constexpr const char* kFileName = "prefs.db";

  struct Stats {
    std::uint64_t commits = 0;          // transactions committed
    std::uint64_t rowsWritten = 0;      // values written to the file
    std::uint64_t deferredCommits = 0;  // frames whose commit found the file locked or the checkpointer at work
    std::uint64_t checkpoints = 0;      // checkpoints run by the background connection
    std::uint64_t logRestarts = 0;      // log restarts written by the background connection
    std::uint64_t heldFrames = 0;       // deferred frames held aside in the side file
    std::uint64_t loggedFrames = 0;     // frames handed to the committer through the frame log
  };

  enum class Health {
    Saving,    // attached to the file; every committed frame is on disk
    Retrying,  // an outside failure: changes are pending and the file is tried again
    InUse,     // another store owns the save; this one runs in memory
    Memory,    // in memory by choice (OpenInMemory, a read-only copy)
  };

  // Never null. Open works on the save in the folder (see Faults above).
  static std::unique_ptr<PrefStore> OpenInMemory();
  static std::unique_ptr<PrefStore> Open(const std::string& saveFolder);
  // A copy of the save as it is, read without taking it over or writing to it;
  // its changes are never saved.
  static std::unique_ptr<PrefStore> OpenReadOnlyCopy(const std::string& saveFolder);

  ~PrefStore() override;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // The game's calls, on the installed store.
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetInt(std::string_view key, std::int32_t value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);

  // Install(nullptr) goes back to the in-memory fallback. A store that is
  // destroyed while installed uninstalls itself.
  static void Install(PrefStore* store);
  static PrefStore& Installed();
  // Uninstalls and empties the in-memory fallback; a new engine calls it.
  static void ResetProcessState();

  std::int32_t ReadInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float ReadFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string ReadString(std::string_view key, std::string_view defaultValue = {}) const;
  bool Contains(std::string_view key) const;
  std::size_t Size() const { return values_.size(); }

  void WriteInt(std::string_view key, std::int32_t value);
  void WriteFloat(std::string_view key, float value);
  void WriteString(std::string_view key, std::string_view value);

  // Commits the changes made since the last commit in one transaction, outside
  // a frame, and waits (up to a second) until they are in the file: for the
  // committer, or for the checkpointer when this thread commits itself.
  // Another program's lock leaves them pending (in the frame log).
  void Flush();
  // The last commit of a run: through the committer first, then with the
  // committer and the checkpointer stopped (its log restart would otherwise
  // defer the commit as busy, as a frame's is), and a write lock held elsewhere
  // is waited for, up to a few seconds, instead of dropping the run's last
  // changes. Then a Retrying store tries its file.
  void FlushForExit();
  void EndOfFrame() override;
  void OnApplicationPause(bool paused) override;
  void OnQuit() override;

  // Closes as a killed process would: the changes not yet committed are
  // dropped, the connection closes without a commit or a checkpoint, and the
  // store is left empty and in memory.
  void Abandon();

  // Tries the file now, as the store does every few seconds while Retrying.
  bool RetryNow();

  bool Persistent() const { return db_ != nullptr; }
  Health GetHealth() const { return health_; }
  // Why the store is not Saving (or why the last commit failed), in words a
  // player can act on; empty while all is well.
  const std::string& Problem() const { return problem_; }
  // The bare reason behind the last failure to open or commit, for one-line reports.
  const std::string& LastFailure() const { return failure_; }
  // The process that owns the save while InUse (0 when it is not known).
  long OwnerProcess() const { return owner_; }
  // Changes made in this run that are not on disk (kept for a retry).
  std::size_t UnsavedChanges() const {
    return health_ == Health::Saving || health_ == Health::Retrying ? PendingChanges() : 0;
  }
  // Every value, by key, for a check that compares what is on disk.
  std::map<std::string, PrefValue> Values() const;
  // Reads the rows on disk at path without taking the save over; false when
  // nothing could be read.
  static bool ReadFile(const std::string& path, std::map<std::string, PrefValue>* values, std::string* reason);
  const std::string& FilePath() const { return path_; }
  // Changes not yet in the database (in the frame log, or not held anywhere).
  std::size_t PendingChanges() const;
  // True when a kill now would lose none of the changes made so far: they are
  // committed, in the frame log, or held aside in the side file.
  bool ChangesKept() const;
  // Counts every change of a value since the store opened: an observer that
  // saw the same count last time has nothing new to read.
  std::uint64_t ChangeCount() const { return changeCount_; }
  Stats GetStats() const;

 private:
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  struct Entry {
    PrefValue value;
    bool dirty = false;
    std::uint64_t changedAt = 0;  // changeCount_ when the value last changed
  };
  using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

  explicit PrefStore(std::string path);
  static PrefStore& ProcessFallback();
  // Opens the file and merges it with memory (see Attach in the source).
  bool Attach(bool firstOpen);
  bool AttachAndLoad(std::unique_ptr<PrefDatabase> db, std::string* reason);
  bool LoadFromDatabase(std::string* reason);
  void EnterRetrying(const std::string& reason, bool loadCopy);
  // Sets a value read from a file: a pending change made in memory wins.
  void Merge(std::string_view key, PrefValue&& value, bool dirty);
  void Clear();
  void CloseDatabase();
  void StopCheckpointer();
  // Flush, or a frame's commit, which never waits (see Persistence above).
  void Commit(bool waitForCheckpointer);
  // Appends every pending change to the side file (a commit met the checkpointer).
  void HoldAside();
  // The frame's commit with a committer: the pending changes go to the frame log.
  void CommitThroughLog();
  // A flush with a committer: the changes go to the frame log and this thread
  // waits, up to `wait`, for the committer to take them in (or to meet a lock
  // or a failure).
  void FlushThroughLog(std::chrono::steady_clock::duration wait);
  // Stores every pending change in the frame log as one record, unless the
  // newest record already holds them all. False when the log cannot take
  // them: *tooLarge, larger than a slot of the log (see PrefRing).
  bool PublishPending(bool* tooLarge);
  // Takes in what the committer has applied: those changes are no longer pending.
  void Settle();
  void StopCommitter();
  std::uint64_t Sequence() const { return sequenceBase_ + changeCount_; }

  const PrefValue* Find(std::string_view key) const;
  Map::value_type* FindNode(std::string_view key);
  // node is FindNode(key), null for a new key.
  void Assign(Map::value_type* node, std::string_view key, PrefValue&& value);

  static inline PrefStore* installed_ = nullptr;

  std::string path_;
  Map values_;
  std::vector<Map::value_type*> dirty_;  // map nodes keep their address across rehashing
  std::unique_ptr<PrefDatabase> db_;
  std::unique_ptr<PrefCheckpointer> checkpointer_;
  std::unique_ptr<PrefSpillFile> spill_;
  std::unique_ptr<PrefRing> ring_;
  std::unique_ptr<PrefCommitter> committer_;  // stopped before ring_, checkpointer_ and db_ go
  std::mutex dbMutex_;                        // db_ while the committer runs
  std::uint64_t sequenceBase_ = 0;            // frame log records are numbered sequenceBase_ + changeCount_
  std::uint64_t settled_ = 0;                 // the committer's Applied() last taken in
  std::uint64_t publishedAt_ = 0;             // changeCount_ when the newest record was published
  std::uint64_t loggedFrames_ = 0;
  bool logTooSmallSaid_ = false;
  std::string record_;  // the frame's record, its capacity kept
  std::vector<std::pair<std::string_view, const PrefValue*>> changes_;
  std::uint64_t spillApplied_ = 0;  // the last side-file record the database holds
  std::uint64_t heldFrames_ = 0;
  std::uint64_t heldAt_ = 0;  // changeCount_ when the side file last took every pending change
  bool holdFailing_ = false;
  SaveFolderLock lock_;
  Health health_ = Health::Memory;
  std::string problem_;
  std::string failure_;
  long owner_ = 0;
  std::chrono::steady_clock::time_point retryAt_{};
  std::uint64_t deferredCommits_ = 0;
  std::uint64_t changeCount_ = 0;
  bool commitFailing_ = false;
};

}  // namespace stunt
