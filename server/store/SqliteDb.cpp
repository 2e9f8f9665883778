#include "server/store/SqliteDb.h"

#include <fmt/format.h>

namespace dv::server::sqlite {

void Fail(sqlite3* db, int rc, std::string_view doing) {
    const int primary = rc & 0xFF;
    StoreError::Kind kind = StoreError::Kind::Other;
    switch (primary) {
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_READONLY:
        case SQLITE_NOMEM:
        case SQLITE_PROTOCOL: kind = StoreError::Kind::Unavailable; break;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB: kind = StoreError::Kind::Corrupt; break;
        default: break;
    }
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw StoreError(kind, fmt::format("SQLite {}: {} (code {})", doing, message, rc));
}

Statement& Statement::Bind(int index, int64_t value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view value) {
    const int rc = sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    return *this;
}

Statement& Statement::BindNull(int index) {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) Fail(db_, rc, "bind");
    return *this;
}

bool Statement::Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(stmt_);
    Fail(db_, rc, "step");
}

void Statement::Run() {
    while (Step()) {
    }
}

std::string Statement::Text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!p) return {};
    return std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
}

void Statement::Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

Connection::Connection(const std::string& path, bool fullSync) {
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError(StoreError::Kind::Unavailable, fmt::format("SQLite cannot open {}: {}", path, message));
    }
    sqlite3_extended_result_codes(db_, 1);
    try {
        // Writers are serialised by the store before they reach SQLite; the timeout only covers
        // another process (an admin command) holding the file.
        sqlite3_busy_timeout(db_, 10000);
        Exec("PRAGMA journal_mode=WAL");
        Exec(fullSync ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        Exec("PRAGMA foreign_keys=ON");
        Exec("PRAGMA temp_store=MEMORY");
        Exec("PRAGMA cache_size=-16000");
        // No memory-mapped reads: the file grows with every sign-in and upload, and each growth
        // made every connection map it again, which cost more (page faults, unmapping, TLB
        // shootdowns across the request threads) than the copies a read() makes.
        Exec("PRAGMA mmap_size=0");
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

Connection::~Connection() {
    statements_.clear();
    // Finalising every statement first lets the close succeed and checkpoint the log.
    sqlite3_stmt* s = nullptr;
    while ((s = sqlite3_next_stmt(db_, nullptr)) != nullptr) sqlite3_finalize(s);
    sqlite3_close(db_);
}

Statement& Connection::Prepare(const char* sql) {
    auto it = statements_.find(sql);
    if (it == statements_.end()) {
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) Fail(db_, rc, "prepare");
        it = statements_.emplace(sql, Statement(db_, stmt)).first;
    }
    it->second.Reset();
    return it->second;
}

void Connection::Exec(const char* sql) {
    char* error = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errstr(rc);
        sqlite3_free(error);
        Fail(db_, rc, fmt::format("'{}' ({})", sql, message));
    }
}

}  // namespace dv::server::sqlite
