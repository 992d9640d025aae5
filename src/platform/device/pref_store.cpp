#include "platform/device/pref_store.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/device/pref_checkpointer.h"
#include "platform/device/pref_database.h"
#include "platform/engine/log.h"
#include "platform/engine/reset_registry.h"

namespace stunt {
namespace {

namespace fs = std::filesystem;

const bool kResetRegistered = ResetRegistry::Add([] { PrefStore::ResetProcessState(); });

void ReportError(const std::string& path, const std::string& text) {
  Log::Error("PrefStore: " + path + ": " + text);
}

bool PrepareFolder(const std::string& folder, std::string* reason) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (!error && fs::is_directory(folder, error)) return true;
  *reason = "cannot use the save folder " + folder + " (" +
            (error ? error.message() : std::string("not a directory")) + ")";
  return false;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

// Renames the save and its log files to the first free "<save>.damaged-<n>".
// The files are evidence of what went wrong; nothing here deletes them.
bool MoveAside(const std::string& path, std::string* keptAs, std::string* reason) {
  constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};
  for (int n = 1; n < 10000; ++n) {
    const std::string target = path + ".damaged-" + std::to_string(n);
    bool taken = false;
    for (const char* suffix : kCompanions) taken = taken || Exists(target + suffix);
    if (taken) continue;
    for (const char* suffix : kCompanions) {
      if (!Exists(path + suffix)) continue;
      std::error_code error;
      fs::rename(path + suffix, target + suffix, error);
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

}  // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {}

PrefStore::~PrefStore() {
  if (installed_ == this) installed_ = nullptr;
  Flush();
  CloseDatabase();
}

void PrefStore::CloseDatabase() {
  if (db_) {
    db_->SetWalListener({});
    db_->SetBusyWait({});
  }
  checkpointer_.reset();  // joins its thread before the last connection closes
  db_.reset();            // the last close checkpoints and removes the log
}

std::unique_ptr<PrefStore> PrefStore::OpenInMemory() { return std::unique_ptr<PrefStore>(new PrefStore("")); }

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& saveFolder) {
  const std::string path = (fs::path(saveFolder) / kFileName).string();
  std::unique_ptr<PrefStore> store(new PrefStore(path));
  const std::string inMemory = "; running in memory, nothing will be saved";

  std::string reason;
  if (!PrepareFolder(saveFolder, &reason)) {
    ReportError(path, reason + inMemory);
    return store;
  }
  switch (store->lock_.Acquire(path + ".lock", &reason)) {
    case SaveFolderLock::Status::Acquired:
      break;
    case SaveFolderLock::Status::HeldElsewhere:
      ReportError(path, "the save is open in another store" + inMemory);
      return store;
    case SaveFolderLock::Status::Failed:
      ReportError(path, reason + inMemory);
      return store;
  }

  PrefDatabase::OpenResult opened = PrefDatabase::Open(path);
  if (opened.db) {
    if (store->AttachAndLoad(std::move(opened.db), &reason)) return store;
    opened.failure = PrefDatabase::Failure::Damaged;
    opened.reason = reason;
  }
  if (opened.failure == PrefDatabase::Failure::Busy) {
    store->lock_.Release();
    ReportError(path, opened.reason + inMemory);
    return store;
  }

  std::string keptAs;
  if (!MoveAside(path, &keptAs, &reason)) {
    store->lock_.Release();
    ReportError(path, opened.reason + "; " + reason + inMemory);
    return store;
  }
  PrefDatabase::OpenResult fresh = PrefDatabase::Open(path);
  if (!fresh.db || !store->AttachAndLoad(std::move(fresh.db), &fresh.reason)) {
    store->lock_.Release();
    ReportError(path, opened.reason + "; kept as " + keptAs + "; a fresh save cannot be created (" + fresh.reason +
                          ")" + inMemory);
    return store;
  }
  ReportError(path, opened.reason + "; kept as " + keptAs + ", starting a fresh store");
  return store;
}

bool PrefStore::AttachAndLoad(std::unique_ptr<PrefDatabase> db, std::string* reason) {
  db_ = std::move(db);
  if (!LoadFromDatabase(reason)) {
    Clear();
    CloseDatabase();
    return false;
  }
  checkpointer_ = PrefCheckpointer::Start(path_, reason);
  if (!checkpointer_) {
    // Still a working store: the log is checkpointed when the store closes.
    ReportError(path_, *reason + "; the log is checkpointed only at exit");
    return true;
  }
  PrefCheckpointer* checkpointer = checkpointer_.get();
  db_->SetWalListener([checkpointer](int walPages) { checkpointer->NoteWalPages(walPages); });
  db_->SetBusyWait([checkpointer] { return checkpointer->Restarting(); });
  return true;
}

bool PrefStore::LoadFromDatabase(std::string* reason) {
  int skipped = 0;
  const bool loaded = db_->Load(
      [this](std::string_view key, PrefValue&& value) { values_.emplace(std::string(key), Entry{std::move(value)}); },
      &skipped, reason);
  if (!loaded) return false;
  if (skipped > 0) ReportError(path_, std::to_string(skipped) + " stored values of an unknown kind were skipped");
  return true;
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
float PrefStore::GetFloat(std::string_view key, float defaultValue) {
  return Installed().ReadFloat(key, defaultValue);
}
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
  if (!db_ || node->second.dirty) return;
  node->second.dirty = true;
  dirty_.push_back(node);
}

void PrefStore::Flush() {
  if (!db_ || dirty_.empty()) return;
  PrefDatabase::Status status = db_->Begin();
  if (status == PrefDatabase::Status::Busy) {
    ++deferredCommits_;
    return;
  }
  for (auto it = dirty_.begin(); status == PrefDatabase::Status::Ok && it != dirty_.end(); ++it) {
    status = db_->Put((*it)->first, (*it)->second.value);
  }
  if (status == PrefDatabase::Status::Ok) status = db_->Commit();
  if (status != PrefDatabase::Status::Ok) {
    const std::string reason = db_->LastError();
    db_->Rollback();
    if (status == PrefDatabase::Status::Busy) {
      ++deferredCommits_;
      return;
    }
    // Logged once per run of failures; the changes stay pending and are retried each frame.
    if (!commitFailing_) ReportError(path_, "cannot commit (" + reason + "); changes are kept and retried");
    commitFailing_ = true;
    return;
  }
  for (Map::value_type* node : dirty_) node->second.dirty = false;
  dirty_.clear();
  commitFailing_ = false;
}

void PrefStore::EndOfFrame() { Flush(); }

void PrefStore::OnApplicationPause(bool paused) {
  if (!paused) return;
  Flush();
  if (checkpointer_) checkpointer_->RequestCheckpoint();
}

void PrefStore::OnQuit() {
  Flush();
  if (checkpointer_) checkpointer_->RequestCheckpoint();
}

PrefStore::Stats PrefStore::GetStats() const {
  Stats stats;
  stats.deferredCommits = deferredCommits_;
  if (db_) {
    stats.commits = db_->Commits();
    stats.rowsWritten = db_->RowsWritten();
  }
  if (checkpointer_) stats.checkpoints = checkpointer_->Checkpoints();
  return stats;
}

}  // namespace stunt
