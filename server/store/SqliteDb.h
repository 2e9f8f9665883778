#pragma once
// SqliteDb: a thin, safe layer over one SQLite connection for the SQLite store: statements
// prepared once per connection and reused, values only ever bound as parameters, and every
// failing result turned into a StoreError of the right kind (a full disk or an I/O error is
// "unavailable", a damaged file is "corrupt").

#include "server/store/Store.h"

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dv::server::sqlite {

[[noreturn]] void Fail(sqlite3* db, int rc, std::string_view doing);

class Statement {
public:
    Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}

    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view value);
    Statement& BindNull(int index);
    // Steps once: true when a row is ready, false when done. Throws on failure.
    bool Step();
    // Steps to the end, for statements without rows.
    void Run();
    int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
    std::string Text(int column) const;
    bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
    // Clears bindings and rewinds; called by the connection before each use.
    void Reset();

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_;
};

class Connection {
public:
    // Opens (creating when missing) the file and applies the connection settings.
    Connection(const std::string& path, bool fullSync);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The statement for `sql`, prepared on first use and reset for this use. `sql` must be a
    // string literal (its address keys the cache).
    Statement& Prepare(const char* sql);
    void Exec(const char* sql);
    sqlite3* handle() const { return db_; }
    int64_t Changes() const { return sqlite3_changes64(db_); }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, Statement> statements_;
};

}  // namespace dv::server::sqlite
