#include "platform/device/pref_database.h"

#include <sqlite3.h>
#include <unistd.h>

#include <limits>
#include <utility>
#include <vector>

#include "platform/device/pref_checkpointer.h"

namespace stunt {
namespace {

// Marks a file as this game's save (the bytes "StuP"), so that a database some
// other program left under our name is recognised and never written to.
constexpr std::int32_t kApplicationId = 1400141136;
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key BLOB PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
    "PRAGMA application_id = 1400141136;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
constexpr const char* kPut =
    "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kLoad = "SELECT key, type, value FROM prefs";

// Opening is not part of a frame: a short wait lets another program finish a write.
constexpr int kOpenBusyMs = 250;
constexpr const char* kReadSpillApplied = "SELECT seq FROM spill_applied WHERE id = 1";
constexpr const char* kCreateSpillApplied =
    "CREATE TABLE IF NOT EXISTS spill_applied(id INTEGER PRIMARY KEY CHECK (id = 1), seq INTEGER NOT NULL)";
constexpr const char* kPutSpillApplied =
    "INSERT INTO spill_applied(id, seq) VALUES (1, ?1) ON CONFLICT(id) DO UPDATE SET seq = excluded.seq";

// Only what SQLite itself calls corrupt or not a database is damage. Anything
// else (full disk, read-only, I/O error, permission, no memory) says nothing
// about the save, which must then stay exactly as it is.
PrefDatabase::Failure Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return PrefDatabase::Failure::Busy;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return PrefDatabase::Failure::Damaged;
    default:
      return PrefDatabase::Failure::Unwritable;
  }
}

// A plain error from one of our own fixed read queries comes from what the file
// holds (an unsupported file format, a schema SQLite cannot read), never from
// the device: such a file will not read any better later, so it is damage too.
PrefDatabase::Failure ClassifyRead(int rc) {
  return (rc & 0xff) == SQLITE_ERROR ? PrefDatabase::Failure::Damaged : Classify(rc);
}

std::string Describe(sqlite3* handle, int rc) {
  std::string text = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
  if (text.empty()) text = sqlite3_errstr(rc);
  return text;
}

PrefDatabase::OpenResult Failed(PrefDatabase::Failure failure, std::string reason) {
  PrefDatabase::OpenResult result;
  result.failure = failure;
  result.reason = std::move(reason);
  return result;
}

// Runs a constant query with one result row; *rc keeps SQLite's code on failure.
bool QueryFirstColumn(sqlite3* handle, const char* sql, std::string* text, std::int64_t* number, int* rc) {
  sqlite3_stmt* statement = nullptr;
  *rc = sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
  if (*rc != SQLITE_OK) return false;
  *rc = sqlite3_step(statement);
  const bool hasRow = *rc == SQLITE_ROW;
  if (hasRow) {
    if (text) {
      const auto* bytes = sqlite3_column_text(statement, 0);
      *text = bytes ? reinterpret_cast<const char*>(bytes) : "";
    }
    if (number) *number = sqlite3_column_int64(statement, 0);
    *rc = SQLITE_OK;
  }
  sqlite3_finalize(statement);
  return hasRow;
}

bool BindBytes(sqlite3_stmt* statement, int index, std::string_view bytes) {
  // A null data pointer would bind SQL NULL, so an empty key or string binds a zero-length blob.
  if (bytes.empty()) return sqlite3_bind_zeroblob(statement, index, 0) == SQLITE_OK;
  return sqlite3_bind_blob64(statement, index, bytes.data(), bytes.size(), SQLITE_STATIC) == SQLITE_OK;
}

std::string_view ColumnBytes(sqlite3_stmt* statement, int index) {
  const void* data = sqlite3_column_blob(statement, index);
  const int size = sqlite3_column_bytes(statement, index);
  if (!data || size <= 0) return {};
  return {static_cast<const char*>(data), static_cast<std::size_t>(size)};
}

// SQLite stores a NaN REAL as NULL, so a float row may hold NULL; it reads back as NaN.
bool ReadValue(sqlite3_stmt* statement, std::int64_t type, PrefValue* value) {
  const int storage = sqlite3_column_type(statement, 2);
  switch (type) {
    case static_cast<std::int64_t>(PrefType::Int): {
      if (storage != SQLITE_INTEGER) return false;
      const std::int64_t number = sqlite3_column_int64(statement, 2);
      if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
        return false;
      }
      *value = static_cast<std::int32_t>(number);
      return true;
    }
    case static_cast<std::int64_t>(PrefType::Float):
      if (storage == SQLITE_NULL) {
        *value = std::numeric_limits<float>::quiet_NaN();
        return true;
      }
      if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) return false;
      *value = static_cast<float>(sqlite3_column_double(statement, 2));
      return true;
    case static_cast<std::int64_t>(PrefType::String):
      if (storage != SQLITE_BLOB && storage != SQLITE_TEXT) return false;
      *value = std::string(ColumnBytes(statement, 2));
      return true;
    default:
      return false;
  }
}

}  // namespace

PrefDatabase::OpenResult PrefDatabase::Open(const std::string& path) {
  sqlite3* handle = nullptr;
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE;
  const int openRc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  // The handle owns the connection from here on, even when the open failed.
  std::unique_ptr<PrefDatabase> db(new PrefDatabase(handle));
  if (openRc != SQLITE_OK) return Failed(Classify(openRc), "cannot open (" + Describe(handle, openRc) + ")");

  // Until the file proves to be a sound save of ours, closing must not copy a
  // log into it: a damaged save is kept exactly as it was found.
  sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_busy_timeout(handle, kOpenBusyMs);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);

  int rc = SQLITE_OK;
  std::int64_t applicationId = 0;
  if (!QueryFirstColumn(handle, "PRAGMA application_id", nullptr, &applicationId, &rc)) {
    return Failed(ClassifyRead(rc), "cannot read (" + Describe(handle, rc) + ")");
  }
  std::string check;
  if (!QueryFirstColumn(handle, "PRAGMA quick_check(1)", &check, nullptr, &rc)) {
    return Failed(ClassifyRead(rc), "integrity check failed (" + Describe(handle, rc) + ")");
  }
  if (check != "ok") return Failed(Failure::Damaged, "integrity check failed (" + check + ")");
  // The shape check below reports damage; an outside failure to prepare is not.
  {
    sqlite3_stmt* probe = nullptr;
    const int prepareRc = sqlite3_prepare_v2(handle, kLoad, -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (prepareRc != SQLITE_OK && prepareRc != SQLITE_ERROR) {
      return Failed(Classify(prepareRc), "cannot read (" + Describe(handle, prepareRc) + ")");
    }
  }

  std::int64_t schemaObjects = 0;
  if (!QueryFirstColumn(handle, "SELECT count(*) FROM sqlite_schema", nullptr, &schemaObjects, &rc)) {
    return Failed(ClassifyRead(rc), "cannot read the schema (" + Describe(handle, rc) + ")");
  }
  const bool fresh = applicationId == 0 && schemaObjects == 0;
  if (!fresh && applicationId != kApplicationId) {
    return Failed(Failure::Damaged, "not a save of this game (application id " + std::to_string(applicationId) + ", " +
                                        std::to_string(schemaObjects) + " schema objects)");
  }
  // The table must fit before anything is written: switching to WAL rewrites the header of the file.
  std::string reason;
  if (!fresh && !db->PrepareStatements(&reason)) return Failed(Failure::Damaged, reason);
  if (sqlite3_db_readonly(handle, "main") == 1) {
    // A file the system lets us write that the database still will not write
    // carries a format version newer than any this program writes: no change
    // of permissions will ever make it a save again.
    if (::access(path.c_str(), W_OK) == 0) {
      return Failed(Failure::Damaged, "the file's format version cannot be written");
    }
    return Failed(Failure::Unwritable, "the file is read-only");
  }

  std::string journalMode;
  if (!QueryFirstColumn(handle, "PRAGMA journal_mode = WAL", &journalMode, nullptr, &rc)) {
    return Failed(Classify(rc), "cannot switch to WAL (" + Describe(handle, rc) + ")");
  }
  if (journalMode != "wal") return Failed(Failure::Unwritable, "cannot switch to WAL (mode " + journalMode + ")");
  sqlite3_exec(handle, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);

  if (fresh) {
    rc = sqlite3_exec(handle, kCreateSchema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      reason = "cannot create the table (" + Describe(handle, rc) + ")";
      if (sqlite3_get_autocommit(handle) == 0) sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
      return Failed(Classify(rc), reason);
    }
  }
  if (fresh && !db->PrepareStatements(&reason)) return Failed(Failure::Damaged, reason);

  sqlite3_busy_timeout(handle, 0);
  // Replaces SQLite's automatic checkpoint, which would run on this thread.
  sqlite3_wal_hook(handle, &PrefDatabase::OnWalCommit, db.get());

  OpenResult result;
  result.db = std::move(db);
  return result;
}

PrefDatabase::ReadResult PrefDatabase::ReadAll(
    const std::string& path, const std::function<void(std::string_view key, PrefValue&& value)>& visit) {
  ReadResult result;
  // A read-only connection first, which also reads the log; a file whose log
  // cannot be used read-only (no writable -shm) is then read as it stands.
  std::vector<std::pair<std::string, int>> attempts = {{path, SQLITE_OPEN_READONLY}};
  if (path.find_first_of("?#%") == std::string::npos) {
    attempts.emplace_back("file:" + path + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }
  sqlite3* handle = nullptr;
  int rc = SQLITE_CANTOPEN;
  for (const auto& [name, flags] : attempts) {
    sqlite3_close_v2(handle);
    handle = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &handle, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_db_config(handle, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
      sqlite3_stmt* probe = nullptr;
      rc = sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(probe);
      sqlite3_finalize(probe);
      if (rc == SQLITE_ROW) break;
    }
    result.reason = Describe(handle, rc);
  }
  if (rc != SQLITE_ROW) {
    sqlite3_close_v2(handle);
    return result;
  }
  result.opened = true;
  result.reason.clear();
  {
    std::int64_t applied = 0;
    int ignored = SQLITE_OK;
    // A save that never held a frame aside has no such table.
    if (QueryFirstColumn(handle, kReadSpillApplied, nullptr, &applied, &ignored) && applied > 0) {
      result.spillApplied = static_cast<std::uint64_t>(applied);
    }
  }
  // Forward in key order; when that stops short, backward from the end until
  // it meets the last key read forward.
  std::string lastForward;
  bool forwardRead = false;
  for (const bool backward : {false, true}) {
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(handle,
                            backward ? "SELECT key, type, value FROM prefs ORDER BY key DESC"
                                     : "SELECT key, type, value FROM prefs ORDER BY key",
                            -1, &statement, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
      rc = SQLITE_OK;
      const std::string_view key = ColumnBytes(statement, 0);
      if (backward && forwardRead && key <= std::string_view(lastForward)) {
        rc = SQLITE_DONE;
        break;
      }
      if (!backward) {
        lastForward.assign(key);
        forwardRead = true;
      }
      PrefValue value;
      if (!ReadValue(statement, sqlite3_column_int64(statement, 1), &value)) {
        ++result.skipped;
        continue;
      }
      ++result.visited;
      visit(key, std::move(value));
    }
    if (rc != SQLITE_DONE && result.reason.empty()) result.reason = Describe(handle, rc);
    sqlite3_finalize(statement);
    if (rc == SQLITE_DONE) {
      result.complete = true;
      break;
    }
    if (!backward && rc != SQLITE_DONE && !forwardRead && (rc & 0xff) != SQLITE_CORRUPT) break;
  }
  sqlite3_close_v2(handle);
  return result;
}

void PrefDatabase::CloseAsKilled() {
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Rollback();
}

PrefDatabase::~PrefDatabase() {
  sqlite3_finalize(begin_);
  sqlite3_finalize(put_);
  sqlite3_finalize(commit_);
  sqlite3_finalize(rollback_);
  sqlite3_close_v2(handle_);
}

bool PrefDatabase::PrepareStatements(std::string* reason) {
  const struct {
    const char* sql;
    sqlite3_stmt** statement;
  } statements[] = {{"BEGIN IMMEDIATE", &begin_}, {kPut, &put_}, {"COMMIT", &commit_}, {"ROLLBACK", &rollback_}};
  for (const auto& entry : statements) {
    const int rc = sqlite3_prepare_v3(handle_, entry.sql, -1, SQLITE_PREPARE_PERSISTENT, entry.statement, nullptr);
    if (rc != SQLITE_OK) {
      *reason = "the prefs table has an unexpected shape (" + Describe(handle_, rc) + ")";
      return false;
    }
  }
  return true;
}

bool PrefDatabase::Load(const std::function<void(std::string_view key, PrefValue&& value)>& visit, int* skippedRows,
                        std::string* reason) {
  *skippedRows = 0;
  sqlite3_stmt* statement = nullptr;
  int rc = sqlite3_prepare_v2(handle_, kLoad, -1, &statement, nullptr);
  if (rc != SQLITE_OK) {
    *reason = "the prefs table has an unexpected shape (" + Describe(handle_, rc) + ")";
    return false;
  }
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    PrefValue value;
    if (!ReadValue(statement, sqlite3_column_int64(statement, 1), &value)) {
      ++*skippedRows;
      continue;
    }
    visit(ColumnBytes(statement, 0), std::move(value));
  }
  if (rc != SQLITE_DONE) *reason = "cannot read the stored values (" + Describe(handle_, rc) + ")";
  sqlite3_finalize(statement);
  if (rc != SQLITE_DONE) return false;
  sqlite3_db_config(handle_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  std::int64_t applied = 0;
  int ignored = SQLITE_OK;
  spillApplied_ = QueryFirstColumn(handle_, kReadSpillApplied, nullptr, &applied, &ignored) && applied > 0
                      ? static_cast<std::uint64_t>(applied)
                      : 0;
  // The first write to an empty log writes its header and fsyncs it: done
  // here, as the save opens, rather than in the first frame's commit. It
  // changes nothing (the schema version stays), and when it fails (another
  // program's lock, a full disk) the first commit does it instead.
  sqlite3_exec(handle_, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
  return true;
}

PrefDatabase::Status PrefDatabase::Step(sqlite3_stmt* statement) {
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc == SQLITE_DONE || rc == SQLITE_ROW) return Status::Ok;
  if ((rc & 0xff) == SQLITE_BUSY) return Status::Busy;
  return Status::Failed;
}

PrefDatabase::Status PrefDatabase::Begin() { return Step(begin_); }

PrefDatabase::Status PrefDatabase::BeginBesideCheckpointer(const PrefCheckpointer* checkpointer,
                                                           const std::function<bool()>& wait, bool* gaveUp) {
  *gaveUp = false;
  for (;;) {
    const std::uint64_t mark = checkpointer ? checkpointer->WorkMark() : 0;
    bool checkpointerAtWork = (mark & 1) != 0;
    if (!checkpointerAtWork) {
      const Status status = Begin();
      if (status != Status::Busy) return status;
      // Another program's lock, unless the checkpointer took it since the check above.
      checkpointerAtWork = checkpointer && checkpointer->WorkMark() != mark;
      if (!checkpointerAtWork) return Status::Busy;
    }
    if (!wait()) {
      *gaveUp = true;
      return Status::Busy;
    }
  }
}

PrefDatabase::Status PrefDatabase::Put(std::string_view key, const PrefValue& value) {
  sqlite3_stmt* statement = put_;
  bool bound =
      BindBytes(statement, 1, key) && sqlite3_bind_int(statement, 2, static_cast<int>(TypeOf(value))) == SQLITE_OK;
  if (const auto* number = std::get_if<std::int32_t>(&value)) {
    bound = bound && sqlite3_bind_int(statement, 3, *number) == SQLITE_OK;
  } else if (const auto* real = std::get_if<float>(&value)) {
    bound = bound && sqlite3_bind_double(statement, 3, static_cast<double>(*real)) == SQLITE_OK;
  } else {
    bound = bound && BindBytes(statement, 3, std::get<std::string>(value));
  }
  if (!bound) {
    sqlite3_clear_bindings(statement);
    return Status::Failed;
  }
  const Status status = Step(statement);
  sqlite3_clear_bindings(statement);  // the blobs are bound without a copy
  if (status == Status::Ok) rowsWritten_.fetch_add(1, std::memory_order_relaxed);
  return status;
}

PrefDatabase::Status PrefDatabase::PutSpillApplied(std::uint64_t sequence) {
  int rc = sqlite3_exec(handle_, kCreateSpillApplied, nullptr, nullptr, nullptr);
  sqlite3_stmt* statement = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(handle_, kPutSpillApplied, -1, &statement, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(statement, 1, static_cast<sqlite3_int64>(sequence));
  if (rc == SQLITE_OK) rc = sqlite3_step(statement);
  sqlite3_finalize(statement);
  if (rc == SQLITE_DONE || rc == SQLITE_OK) return Status::Ok;
  return (rc & 0xff) == SQLITE_BUSY ? Status::Busy : Status::Failed;
}

PrefDatabase::Status PrefDatabase::Commit() {
  const Status status = Step(commit_);
  if (status == Status::Ok) commits_.fetch_add(1, std::memory_order_relaxed);
  return status;
}

void PrefDatabase::Rollback() {
  if (sqlite3_get_autocommit(handle_) == 0) Step(rollback_);
}

std::string PrefDatabase::LastError() const { return sqlite3_errmsg(handle_); }

void PrefDatabase::SetWalListener(std::function<void(int walPages)> listener) { walListener_ = std::move(listener); }

int PrefDatabase::OnWalCommit(void* self, sqlite3* handle, const char* dbName, int walPages) {
  (void)handle;
  (void)dbName;
  auto* db = static_cast<PrefDatabase*>(self);
  if (db->walListener_) db->walListener_(walPages);
  return SQLITE_OK;
}

}  // namespace stunt
