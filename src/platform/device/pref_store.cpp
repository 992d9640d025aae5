#include "platform/device/pref_store.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/device/pref_checkpointer.h"
#include "platform/device/pref_committer.h"
#include "platform/device/pref_database.h"
#include "platform/device/pref_ring.h"
#include "platform/device/pref_spill.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;

const bool kResetRegistered = ResetRegistry::Add([] { PrefStore::ResetProcessState(); });

void ReportError(const std::string& path, const std::string& text) { Log::Error("PrefStore: " + path + ": " + text); }

bool PrepareFolder(const std::string& folder, std::string* reason) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return true;
  *reason =
      "cannot use the save folder " + folder + " (" + (error ? error.message() : std::string("not a directory")) + ")";
  return false;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// How long a store on a file it cannot write waits before it tries again.
constexpr auto kRetryInterval = std::chrono::seconds(3);
// At exit nothing is waiting for the frame: a lock held elsewhere (a slow log
// restart under a loaded disk) is worth waiting for rather than losing the run.
constexpr auto kExitCommitWait = std::chrono::seconds(10);
// A commit outside a frame (pause, quit) waits this long for the checkpointer;
// on a loaded machine its fsyncs were seen past 200 ms.
constexpr auto kCheckpointerWait = std::chrono::seconds(1);
// The frame log's id goes with a damaged save, so that a fresh one starts a log of its own.
constexpr const char* kCompanions[] = {
    "-wal", "-shm", "-journal", PrefSpillFile::kSuffix, PrefRing::kIdSuffix, PrefRing::kBesideSuffix};

// Keeps a damaged save and its log files as one set, "<save>.damaged-<n>"
// plus the same suffixes. Every file is copied before any original is
// removed, so a kill at any point leaves either the whole set still in place
// or a whole copy of it; the log goes first, so that a log is never left
// beside a file it does not belong to. The copies are evidence: nothing here
// deletes them.
bool KeepAside(const std::string& path, std::string* keptAs, std::string* reason) {
  for (int n = 1; n < 10000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    bool taken = Exists(target);
    for (const char* suffix : kCompanions) taken = taken || Exists(target + suffix);
    if (taken) continue;
    std::vector<std::string> suffixes;
    for (const char* suffix : kCompanions) suffixes.emplace_back(suffix);
    suffixes.emplace_back("");
    for (const std::string& suffix : suffixes) {
      if (!Exists(path + suffix)) continue;
      std::error_code error;
      if (fs::is_regular_file(path + suffix, error)) {
        fs::copy_file(path + suffix, target + suffix, error);
      } else {
        fs::rename(path + suffix, target + suffix, error);
      }
      if (error) {
        *reason = "could not keep a copy of it (" + error.message() + ")";
        for (const std::string& done : suffixes) {
          std::error_code ignored;
          if (fs::is_regular_file(target + done, ignored)) fs::remove(target + done, ignored);
        }
        return false;
      }
    }
    for (const std::string& suffix : suffixes) {
      std::error_code error;
      if (!Exists(path + suffix) || !fs::is_regular_file(path + suffix, error)) continue;
      fs::remove(path + suffix, error);
      if (error) {
        *reason = "could not move it aside (" + error.message() + ")";
        return false;
      }
    }
    *keptAs = target;
    return true;
  }
  *reason = "could not move it aside (no free name)";
  return false;
}

std::string Plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}

PrefStore::~PrefStore() {
  if (installed_ == this) installed_ = nullptr;
  FlushForExit();
  CloseDatabase();
}

void PrefStore::StopCommitter() {
  if (!committer_) return;
  committer_->Join();  // the game thread has the connection to itself again
  Settle();
  committer_.reset();
}

void PrefStore::StopCheckpointer() {
  if (db_) db_->SetWalListener({});
  checkpointer_.reset();  // joins its thread before the last connection closes
}

void PrefStore::CloseDatabase() {
  StopCommitter();
  StopCheckpointer();
  db_.reset();  // the last close checkpoints and removes the log
  // Nothing held aside is left once the database has all of it.
  if (spill_) spill_->Close(spill_->LastSequence() <= spillApplied_);
  spill_.reset();
  if (ring_) ring_->Close(ring_->NewestSequence() == 0);
  ring_.reset();
}

void PrefStore::FlushForExit() {
  // Through the committer first, which waits out the checkpointer's work itself.
  if (committer_ && db_) FlushThroughLog(kExitCommitWait);
  StopCommitter();
  StopCheckpointer();
  const auto giveUp = std::chrono::steady_clock::now() + kExitCommitWait;
  for (;;) {
    const std::uint64_t deferred = deferredCommits_;
    Flush();
    // Written, or failing for a reason other than a lock held elsewhere.
    if (dirty_.empty() || deferredCommits_ == deferred || std::chrono::steady_clock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (health_ == Health::Retrying) RetryNow();
}

void PrefStore::Abandon() {
  if (installed_ == this) installed_ = nullptr;
  committer_.reset();
  checkpointer_.reset();  // not the last connection: its close copies nothing
  if (db_) db_->CloseAsKilled();
  db_.reset();
  spill_.reset();  // what it holds stays for the next open
  ring_.reset();   // so does the frame log
  lock_.Release();
  Clear();
  health_ = Health::Memory;
}

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() { return std::unique_ptr<PrefStore>(new PrefStore("")); }

std::unique_ptr<PrefStore> PrefStore::OpenReadOnlyCopy(const std::string& saveFolder) {
  const std::string path = (fs::path(saveFolder) / kFileName).string();
  std::unique_ptr<PrefStore> store(new PrefStore(path));
  std::map<std::string, PrefValue> values;
  std::string reason;
  if (Exists(path) && !ReadFile(path, &values, &reason)) {
    ReportError(path, "cannot read a copy of the save (" + reason + "); running in memory");
  }
  for (auto& [key, value] : values) store->values_.emplace(key, Entry{std::move(value)});
  return store;
}

bool PrefStore::ReadFile(const std::string& path, std::map<std::string, PrefValue>* values, std::string* reason) {
  const PrefDatabase::ReadResult read = PrefDatabase::ReadAll(path, [values](std::string_view key, PrefValue&& value) {
    values->insert_or_assign(std::string(key), std::move(value));
  });
  if (!read.opened) {
    *reason = read.reason;
    return false;
  }
  // A frame held aside, and the frame log's newest record, are newer than
  // every row; the newer of the two wins, as when the save opens.
  PrefSpillFile::Record held;
  PrefSpillFile::Record logged;
  const bool heldAside = PrefSpillFile::ReadLatest(path + PrefSpillFile::kSuffix, read.spillApplied, &held);
  const bool inLog = PrefRing::ReadLatest(path, read.spillApplied, &logged);
  PrefSpillFile::Record* older = &held;
  PrefSpillFile::Record* newer = &logged;
  if (heldAside && inLog && held.sequence > logged.sequence) std::swap(older, newer);
  for (PrefSpillFile::Record* record : {older, newer}) {
    for (auto& [key, value] : record->changes) values->insert_or_assign(std::move(key), std::move(value));
  }
  return true;
}

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& saveFolder) {
  const std::string path = (fs::path(saveFolder) / kFileName).string();
  std::unique_ptr<PrefStore> store(new PrefStore(path));
  store->Attach(true);
  return store;
}

// Takes the folder's lock, opens the file (a damaged one is salvaged and
// replaced) and merges it with memory: a value changed in memory and not yet
// written wins over the file's. False, with the store Retrying or InUse, when
// the file cannot be used now.
bool PrefStore::Attach(bool firstOpen) {
  const std::string folder = fs::path(path_).parent_path().string();
  std::string reason;
  if (!PrepareFolder(folder, &reason)) {
    EnterRetrying(reason, false);
    return false;
  }
  if (!lock_.Held()) {
    switch (lock_.Acquire(path_ + ".lock", &reason, &owner_)) {
      case SaveFolderLock::Status::Acquired:
        owner_ = 0;
        break;
      case SaveFolderLock::Status::HeldElsewhere:
        health_ = Health::InUse;
        problem_ = "the save is in use by another copy of the game" +
                   (owner_ > 0 ? " (process " + std::to_string(owner_) + ")" : std::string()) +
                   "; this one runs in memory and saves nothing";
        dirty_.clear();
        ReportError(path_, problem_);
        return false;
      case SaveFolderLock::Status::Failed:
        EnterRetrying(reason, firstOpen);
        return false;
    }
  }

  PrefDatabase::OpenResult opened = PrefDatabase::Open(path_);
  if (opened.db) {
    if (AttachAndLoad(std::move(opened.db), &reason)) return true;
    // The file opened but its rows do not read through to the end: damage.
    opened.failure = PrefDatabase::Failure::Damaged;
    opened.reason = reason;
  }
  if (opened.failure != PrefDatabase::Failure::Damaged) {
    EnterRetrying(opened.reason, firstOpen);
    return false;
  }

  // Damaged: salvage every row that still reads, keep the set aside, start fresh.
  std::map<std::string, PrefValue> salvaged;
  const PrefDatabase::ReadResult read =
      PrefDatabase::ReadAll(path_, [&salvaged](std::string_view key, PrefValue&& value) {
        salvaged.insert_or_assign(std::string(key), std::move(value));
      });
  std::string keptAs;
  if (!KeepAside(path_, &keptAs, &reason)) {
    for (auto& [key, value] : salvaged) Merge(key, std::move(value), true);
    EnterRetrying(opened.reason + "; " + reason, false);
    return false;
  }
  std::string outcome = "saved " + Plural(salvaged.size(), "stored value", "stored values");
  if (read.skipped > 0 || !read.complete) {
    outcome += ", lost " + (read.skipped > 0 ? Plural(static_cast<std::size_t>(read.skipped),
                                                      "value of an unknown kind", "values of an unknown kind")
                                             : std::string());
    if (!read.complete) {
      outcome += std::string(read.skipped > 0 ? " and " : "") + "what could not be read" +
                 (read.reason.empty() ? std::string() : " (" + read.reason + ")");
    }
  } else {
    outcome += ", lost none";
  }
  for (auto& [key, value] : salvaged) Merge(key, std::move(value), true);
  PrefDatabase::OpenResult fresh = PrefDatabase::Open(path_);
  if (!fresh.db || !AttachAndLoad(std::move(fresh.db), &fresh.reason)) {
    EnterRetrying(opened.reason + "; kept as " + keptAs + "; a fresh save cannot be created (" + fresh.reason + ")",
                  false);
    return false;
  }
  ReportError(path_, opened.reason + "; kept as " + keptAs + " with its log files; " + outcome + " into a fresh store");
  Flush();
  return true;
}

void PrefStore::EnterRetrying(const std::string& reason, bool loadCopy) {
  if (loadCopy && values_.empty() && Exists(path_)) {
    std::map<std::string, PrefValue> copy;
    std::string ignored;
    if (ReadFile(path_, &copy, &ignored)) {
      for (auto& [key, value] : copy) Merge(key, std::move(value), false);
    }
  }
  failure_ = reason;
  retryAt_ = std::chrono::steady_clock::now() + kRetryInterval;
  if (health_ == Health::Retrying) return;  // said once
  health_ = Health::Retrying;
  problem_ = "cannot save (" + reason + "); the game goes on " +
             (values_.empty() ? std::string("from a fresh start") : std::string("from the save as it was")) +
             ", keeps all progress in memory, tries again every " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(kRetryInterval).count()) +
             " s and saves everything once the file can be written: free some space on the device, or make the"
             " save file and its folder writable";
  ReportError(path_, problem_);
}

bool PrefStore::RetryNow() {
  if (health_ != Health::Retrying) return health_ == Health::Saving;
  const std::size_t pending = dirty_.size();
  if (!Attach(false)) return false;
  Flush();
  if (!dirty_.empty()) return false;
  Log::Info("PrefStore: " + path_ + ": the save can be written again; " + Plural(pending, "change", "changes") +
            " written");
  return true;
}

void PrefStore::Merge(std::string_view key, PrefValue&& value, bool dirty) {
  Map::value_type* node = FindNode(key);
  if (node && node->second.dirty) return;
  ++changeCount_;
  if (!node) {
    node = &*values_.emplace(std::string(key), Entry{std::move(value)}).first;
  } else {
    node->second.value = std::move(value);
  }
  node->second.changedAt = changeCount_;
  if (dirty) {
    node->second.dirty = true;
    dirty_.push_back(node);
  }
}

bool PrefStore::AttachAndLoad(std::unique_ptr<PrefDatabase> db, std::string* reason) {
  db_ = std::move(db);
  if (!LoadFromDatabase(reason)) {
    CloseDatabase();
    return false;
  }
  // The changes of frames whose commit met a log restart, and the frame log's
  // newest record (every change of the frames before a kill that the
  // database lacks): newer than the rows. The newer of the two is merged
  // first, so that it wins; a change made in memory while the file could not
  // be used wins over both.
  spill_ = std::make_unique<PrefSpillFile>(path_ + PrefSpillFile::kSuffix);
  spillApplied_ = db_->SpillApplied();
  PrefSpillFile::Record held;
  const bool heldAside = spill_->Load(spillApplied_, &held);
  if (!heldAside) spill_->Clear();  // stale or cut records only
  std::string ringReason;
  ring_ = PrefRing::Open(path_, &ringReason);
  PrefSpillFile::Record newest;
  const bool logged = ring_ && ring_->Newest(spillApplied_, &newest);
  if (ring_ && !logged) ring_->Clear();  // none, or stale: the database holds it
  if (!ring_) Log::Warning("PrefStore: " + path_ + ": " + ringReason + "; each frame commits itself");
  PrefSpillFile::Record* first = &held;
  PrefSpillFile::Record* second = &newest;
  if (logged && (!heldAside || newest.sequence > held.sequence)) std::swap(first, second);
  for (PrefSpillFile::Record* record : {first, second}) {
    for (auto& [key, value] : record->changes) Merge(key, std::move(value), true);
  }
  sequenceBase_ = std::max({spillApplied_, spill_->LastSequence(), ring_ ? ring_->NewestSequence() : 0});
  // Records are numbered from sequenceBase_ + 1 on: every pending change is newer than "applied".
  settled_ = sequenceBase_;
  publishedAt_ = 0;
  health_ = Health::Saving;
  problem_.clear();
  checkpointer_ = PrefCheckpointer::Start(path_, reason);
  if (checkpointer_) {
    PrefCheckpointer* checkpointer = checkpointer_.get();
    db_->SetWalListener([checkpointer](int walPages) { checkpointer->NoteWalPages(walPages); });
  } else {
    // Still a working store: the log is checkpointed when the store closes.
    ReportError(path_, *reason + "; the log is checkpointed only at exit");
  }
  if (ring_) {
    committer_ = std::make_unique<PrefCommitter>(ring_.get(), db_.get(), checkpointer_.get(), &dbMutex_, settled_);
  }
  if (heldAside || logged) Flush();  // into the database before the first frame
  return true;
}

bool PrefStore::LoadFromDatabase(std::string* reason) {
  int skipped = 0;
  std::vector<std::pair<std::string, PrefValue>> rows;
  const bool loaded = db_->Load(
      [&rows](std::string_view key, PrefValue&& value) { rows.emplace_back(std::string(key), std::move(value)); },
      &skipped, reason);
  if (!loaded) return false;
  for (auto& [key, value] : rows) Merge(key, std::move(value), false);
  if (skipped > 0) ReportError(path_, std::to_string(skipped) + " stored values of an unknown kind were skipped");
  return true;
}

std::map<std::string, PrefValue> PrefStore::Values() const {
  std::map<std::string, PrefValue> values;
  for (const auto& [key, entry] : values_) values.emplace(key, entry.value);
  return values;
}

void PrefStore::Clear() {
  ++changeCount_;
  values_.clear();
  dirty_.clear();
}

PrefStore& PrefStore::ProcessFallback() {
  static PrefStore fallback("");
  return fallback;
}

void PrefStore::Install(PrefStore* store) { installed_ = store; }

PrefStore& PrefStore::Installed() { return installed_ ? *installed_ : ProcessFallback(); }

void PrefStore::ResetProcessState() {
  installed_ = nullptr;
  ProcessFallback().Clear();
}

std::int32_t PrefStore::GetInt(std::string_view key, std::int32_t defaultValue) {
  return Installed().ReadInt(key, defaultValue);
}
void PrefStore::SetInt(std::string_view key, std::int32_t value) { Installed().WriteInt(key, value); }
float PrefStore::GetFloat(std::string_view key, float defaultValue) { return Installed().ReadFloat(key, defaultValue); }
void PrefStore::SetFloat(std::string_view key, float value) { Installed().WriteFloat(key, value); }
std::string PrefStore::GetString(std::string_view key, std::string_view defaultValue) {
  return Installed().ReadString(key, defaultValue);
}
void PrefStore::SetString(std::string_view key, std::string_view value) { Installed().WriteString(key, value); }
bool PrefStore::HasKey(std::string_view key) { return Installed().Contains(key); }

const PrefValue* PrefStore::Find(std::string_view key) const {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second.value;
}

PrefStore::Map::value_type* PrefStore::FindNode(std::string_view key) {
  const auto it = values_.find(key);
  return it == values_.end() ? nullptr : &*it;
}

std::int32_t PrefStore::ReadInt(std::string_view key, std::int32_t defaultValue) const {
  const PrefValue* value = Find(key);
  const auto* number = value ? std::get_if<std::int32_t>(value) : nullptr;
  return number ? *number : defaultValue;
}

float PrefStore::ReadFloat(std::string_view key, float defaultValue) const {
  const PrefValue* value = Find(key);
  const auto* number = value ? std::get_if<float>(value) : nullptr;
  return number ? *number : defaultValue;
}

std::string PrefStore::ReadString(std::string_view key, std::string_view defaultValue) const {
  const PrefValue* value = Find(key);
  const auto* text = value ? std::get_if<std::string>(value) : nullptr;
  return text ? *text : std::string(defaultValue);
}

bool PrefStore::Contains(std::string_view key) const { return Find(key) != nullptr; }

void PrefStore::WriteInt(std::string_view key, std::int32_t value) {
  Map::value_type* node = FindNode(key);
  if (node && SameValue(node->second.value, PrefValue(value))) return;
  Assign(node, key, value);
}

void PrefStore::WriteFloat(std::string_view key, float value) {
  Map::value_type* node = FindNode(key);
  if (node && SameValue(node->second.value, PrefValue(value))) return;
  Assign(node, key, value);
}

void PrefStore::WriteString(std::string_view key, std::string_view value) {
  Map::value_type* node = FindNode(key);
  const auto* current = node ? std::get_if<std::string>(&node->second.value) : nullptr;
  if (current && *current == value) return;
  Assign(node, key, std::string(value));
}

void PrefStore::Assign(Map::value_type* node, std::string_view key, PrefValue&& value) {
  ++changeCount_;
  if (!node) {
    node = &*values_.emplace(std::string(key), Entry{std::move(value)}).first;
  } else {
    node->second.value = std::move(value);
  }
  node->second.changedAt = changeCount_;
  const bool tracked = health_ == Health::Saving || health_ == Health::Retrying;
  if (!tracked || node->second.dirty) return;
  node->second.dirty = true;
  dirty_.push_back(node);
}

void PrefStore::Flush() {
  if (committer_ && db_) {
    FlushThroughLog(kCheckpointerWait);
    return;
  }
  Commit(true);
}

void PrefStore::FlushThroughLog(std::chrono::steady_clock::duration wait) {
  Settle();
  if (dirty_.empty()) return;
  const auto giveUp = std::chrono::steady_clock::now() + wait;
  bool tooLarge = false;
  if (!PublishPending(&tooLarge)) {
    Commit(true);  // larger than the log can hold: this thread commits
    return;
  }
  const std::uint64_t target = Sequence();
  const std::uint64_t attempts = committer_->Attempts();
  committer_->Wake();
  while (committer_->Applied() < target && std::chrono::steady_clock::now() < giveUp) {
    // A lock held elsewhere, or a failing file: the changes stay in the log and
    // the committer tries again, as after a frame.
    if (committer_->Attempts() != attempts && committer_->GetState() != PrefCommitter::State::Ok) break;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  Settle();
}

void PrefStore::Commit(bool waitForCheckpointer) {
  if (!db_ || dirty_.empty()) return;
  // With a committer running, the connection is shared: this thread commits
  // itself only outside a frame (or for a frame too large for the log), and
  // everything the committer has applied meanwhile is no longer pending.
  std::unique_lock<std::mutex> connection;
  if (committer_) {
    connection = std::unique_lock<std::mutex>(dbMutex_);
    Settle();
    if (dirty_.empty()) return;
  }
  // While the checkpointer works, a commit would wait for its fsync or its
  // write lock. A frame's changes are held aside instead, so that a kill
  // before the next commit loses nothing; a commit outside a frame (pause,
  // quit) waits for the checkpointer, up to a limit.
  const auto giveUp = std::chrono::steady_clock::now() + kCheckpointerWait;
  bool ignored = false;
  bool gaveUp = false;
  PrefDatabase::Status status = db_->BeginBesideCheckpointer(
      checkpointer_.get(),
      [&] {
        if (!waitForCheckpointer || std::chrono::steady_clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        return true;
      },
      &gaveUp);
  if (gaveUp) {
    ++deferredCommits_;
    if (committer_) {
      if (PublishPending(&ignored)) committer_->Wake();
    } else {
      HoldAside();
    }
    return;
  }
  if (status == PrefDatabase::Status::Busy) {
    // Another program's lock: pending. In the frame log the changes are kept,
    // and the committer tries again.
    ++deferredCommits_;
    if (committer_ && PublishPending(&ignored)) committer_->Wake();
    return;
  }
  for (auto it = dirty_.begin(); status == PrefDatabase::Status::Ok && it != dirty_.end(); ++it) {
    status = db_->Put((*it)->first, (*it)->second.value);
  }
  // Every record held aside or in the frame log is older than these changes:
  // the same transaction marks them applied.
  const std::uint64_t held = std::max(spill_ ? spill_->LastSequence() : 0, ring_ ? ring_->NewestSequence() : 0);
  if (status == PrefDatabase::Status::Ok && held > spillApplied_) status = db_->PutSpillApplied(held);
  if (status == PrefDatabase::Status::Ok) status = db_->Commit();
  if (status != PrefDatabase::Status::Ok) {
    const std::string reason = db_->LastError();
    db_->Rollback();
    if (committer_ && PublishPending(&ignored)) committer_->Wake();
    if (status == PrefDatabase::Status::Busy) {
      ++deferredCommits_;
      return;
    }
    // Logged once per run of failures; the changes stay pending and are retried each frame.
    if (!commitFailing_) ReportError(path_, "cannot commit (" + reason + "); changes are kept and retried");
    if (!commitFailing_) problem_ = "cannot save (" + reason + ")";
    failure_ = reason;
    commitFailing_ = true;
    return;
  }
  for (Map::value_type* node : dirty_) node->second.dirty = false;
  dirty_.clear();
  if (held > spillApplied_) {
    spillApplied_ = held;
    spill_->Clear();
  }
  if (ring_) {
    ring_->Clear();
    publishedAt_ = 0;
  }
  if (committer_) {
    committer_->MarkApplied(Sequence());
    settled_ = committer_->Applied();
  }
  if (commitFailing_) problem_.clear();
  commitFailing_ = false;
}

bool PrefStore::PublishPending(bool* tooLarge) {
  *tooLarge = false;
  if (!ring_ || dirty_.empty()) return false;
  if (publishedAt_ == changeCount_) return true;  // the newest record holds them all
  changes_.clear();
  for (const Map::value_type* node : dirty_) changes_.emplace_back(node->first, &node->second.value);
  record_.clear();
  PrefSpillFile::Encode(Sequence(), changes_, &record_);
  switch (ring_->Publish(Sequence(), record_)) {
    case PrefRing::Put::Published:
      publishedAt_ = changeCount_;
      ++loggedFrames_;
      return true;
    case PrefRing::Put::TooLarge:
      *tooLarge = true;
      return false;
  }
  return false;
}

void PrefStore::Settle() {
  if (!committer_) return;
  const std::uint64_t applied = committer_->Applied();
  if (applied > settled_) {
    settled_ = applied;
    const std::uint64_t appliedAt = applied - sequenceBase_;
    std::erase_if(dirty_, [appliedAt](Map::value_type* node) {
      if (node->second.changedAt > appliedAt) return false;
      node->second.dirty = false;
      return true;
    });
    if (ring_->NewestSequence() != 0 && ring_->NewestSequence() <= applied) {
      ring_->Clear();
      publishedAt_ = 0;
    }
  }
  // What the committer met, told once per run of failures as a commit here would.
  const PrefCommitter::State state = committer_->GetState();
  if (state == PrefCommitter::State::Failed && !commitFailing_) {
    failure_ = committer_->Failure();
    ReportError(path_, "cannot commit (" + failure_ + "); changes are kept and retried");
    problem_ = "cannot save (" + failure_ + ")";
    commitFailing_ = true;
  } else if (state == PrefCommitter::State::Ok && commitFailing_) {
    problem_.clear();
    commitFailing_ = false;
  }
}

void PrefStore::CommitThroughLog() {
  Settle();
  if (dirty_.empty()) return;
  bool tooLarge = false;
  const std::uint64_t logged = loggedFrames_;
  if (PublishPending(&tooLarge)) {
    if (loggedFrames_ != logged) committer_->Wake();
    return;
  }
  if (!logTooSmallSaid_) {
    Log::Warning("PrefStore: " + path_ + ": a frame's changes are larger than the frame log; it commits itself");
    logTooSmallSaid_ = true;
  }
  Commit(false);
}

std::size_t PrefStore::PendingChanges() const {
  if (!committer_) return dirty_.size();
  const std::uint64_t appliedAt = committer_->Applied() - sequenceBase_;
  return static_cast<std::size_t>(std::count_if(dirty_.begin(), dirty_.end(), [appliedAt](const Map::value_type* node) {
    return node->second.changedAt > appliedAt;
  }));
}

void PrefStore::HoldAside() {
  if (!spill_) return;
  std::vector<std::pair<std::string_view, const PrefValue*>> changes;
  changes.reserve(dirty_.size());
  for (const Map::value_type* node : dirty_) changes.emplace_back(node->first, &node->second.value);
  std::string reason;
  if (ring_) spill_->SkipTo(std::max(spillApplied_, sequenceBase_ + changeCount_));  // numbers the log used
  if (!spill_->Append(changes, &reason)) {
    if (!holdFailing_) ReportError(path_, reason + "; the frame's changes go out with the next commit");
    holdFailing_ = true;
    return;
  }
  holdFailing_ = false;
  ++heldFrames_;
  heldAt_ = changeCount_;
}

bool PrefStore::ChangesKept() const {
  return dirty_.empty() || (ring_ && publishedAt_ == changeCount_) || (heldFrames_ > 0 && heldAt_ == changeCount_) ||
         PendingChanges() == 0;
}

void PrefStore::EndOfFrame() {
  if (health_ == Health::Retrying) {
    if (std::chrono::steady_clock::now() < retryAt_) return;
    RetryNow();
    return;
  }
  if (committer_) {
    CommitThroughLog();
    return;
  }
  Commit(false);
}

void PrefStore::OnApplicationPause(bool paused) {
  if (!paused) return;
  Flush();
  if (checkpointer_) checkpointer_->RequestCheckpoint();
}

void PrefStore::OnQuit() {
  Flush();
  if (health_ == Health::Retrying) RetryNow();
  if (checkpointer_) checkpointer_->RequestCheckpoint();
}

PrefStore::Stats PrefStore::GetStats() const {
  Stats stats;
  stats.deferredCommits = deferredCommits_;
  if (db_) {
    stats.commits = db_->Commits();
    stats.rowsWritten = db_->RowsWritten();
  }
  stats.heldFrames = heldFrames_;
  stats.loggedFrames = loggedFrames_;
  if (committer_) stats.deferredCommits += committer_->BusyCommits();
  if (checkpointer_) {
    stats.checkpoints = checkpointer_->Checkpoints();
    stats.logRestarts = checkpointer_->LogRestarts();
  }
  return stats;
}

}  // namespace stunt
