#pragma once

#include <sqlite3.h>

#include <string>

namespace stunt {

// A plain SQLite connection to a save, for looking at what really reached the
// file and for playing another program that opens it.
class RawSave {
 public:
  explicit RawSave(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~RawSave() { sqlite3_close_v2(handle_); }
  RawSave(const RawSave&) = delete;
  RawSave& operator=(const RawSave&) = delete;

  bool Exec(const std::string& sql) {
    return sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  // First column of the first row as text; "<error: ...>" when the query fails.
  std::string Text(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      return std::string("<error: ") + sqlite3_errmsg(handle_) + ">";
    }
    std::string text;
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
      const auto* bytes = sqlite3_column_text(statement, 0);
      text = bytes ? reinterpret_cast<const char*>(bytes) : "";
    } else if (rc != SQLITE_DONE) {
      text = std::string("<error: ") + sqlite3_errmsg(handle_) + ">";
    }
    sqlite3_finalize(statement);
    return text;
  }

  long long Number(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    const long long number = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    return number;
  }
  sqlite3* Handle() { return handle_; }

 private:
  sqlite3* handle_ = nullptr;
};

}  // namespace stunt
