#include "platform/engine/Prefs.h"

#include "platform/engine/Engine.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dv {
namespace {

const char* const SCHEMA =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;";

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    explicit Statement(sqlite3_stmt* statement) : s(statement) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { Reset(); }
    void Reset() {
        if (s) sqlite3_finalize(s);
        s = nullptr;
    }
};

// SQLite's verdicts that mean the bytes of the file are bad; every other failure is about
// reaching or writing the file, which says nothing about what it holds.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string Lowered(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// A path as a "file:" URI, so query parameters can ask for a read-only look.
std::string FileUri(const std::string& path, const char* query) {
    static const char* const HEX = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-_.~", c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        }
    }
    return uri + "?" + query;
}

// A connection that only reads the file: first as SQLite normally reads a WAL store, then, when
// that needs what cannot be had (a -shm file in a read-only folder, a -wal that is no file),
// the main file alone. Null when neither reads.
sqlite3* OpenForReading(const std::string& path) {
    for (const char* query : {"mode=ro", "immutable=1"}) {
        sqlite3* db = nullptr;
        const int rc = sqlite3_open_v2(FileUri(path, query).c_str(), &db,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc == SQLITE_OK &&
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) == SQLITE_OK)
            return db;
        sqlite3_close_v2(db);
    }
    return nullptr;
}

// Copies every row of `from`'s table into `to`; rows that cannot be read are left out.
void CopyRows(sqlite3* from, sqlite3* to) {
    Statement read;
    if (sqlite3_prepare_v2(from, "SELECT key, kind, value FROM prefs", -1, &read.s, nullptr) != SQLITE_OK) return;
    Statement write;
    if (sqlite3_prepare_v2(to, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)", -1, &write.s,
                           nullptr) != SQLITE_OK)
        return;
    while (sqlite3_step(read.s) == SQLITE_ROW) {
        for (int column = 0; column < 3; ++column)
            sqlite3_bind_value(write.s, column + 1, sqlite3_column_value(read.s, column));
        sqlite3_step(write.s);
        sqlite3_reset(write.s);
    }
}

}  // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {
    Failure failure;
    switch (OpenFile(failure)) {
        case Opened::OK: return;
        case Opened::DAMAGED: MoveAsideDamaged(failure.detail); return;
        case Opened::FAILED: FallBackToMemory(failure, nullptr, true); return;
    }
}

PrefStore::~PrefStore() { Close(); }

void PrefStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

PrefStore::Failure PrefStore::FailureOf(sqlite3* db, int rc) const {
    // The system's reason (ENOSPC, EROFS, EISDIR, ...) says more to a player than SQLite's own.
    // SQLite keeps the last errno it saw, which may be a harmless miss (ENOENT) on a side file.
    int systemErrno = db ? sqlite3_system_errno(db) : 0;
    if (systemErrno == ENOENT) systemErrno = 0;
    const int primary = rc & 0xff;
    // A file SQLite may only read: why the system will not let it write.
    if (primary == SQLITE_READONLY || (db && sqlite3_db_readonly(db, "main") == 1))
        systemErrno = ::access(path_.c_str(), W_OK) != 0 && errno != ENOENT ? errno : EACCES;
    if (systemErrno == 0 && primary == SQLITE_FULL) systemErrno = ENOSPC;
    // A verdict of our own (a read-only connection) has no message of SQLite's behind it.
    const std::string sqliteSays = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    Failure f;
    if (systemErrno != 0) {
        f.detail = sqliteSays + ": " + std::strerror(systemErrno);
        f.reason = Lowered(std::strerror(systemErrno));
    } else {
        f.detail = sqliteSays;
        f.reason = sqliteSays;
    }
    return f;
}

PrefStore::Opened PrefStore::OpenFile(Failure& outFailure) {
    auto fail = [&](int rc) {
        const bool damaged = IsDamage(rc);
        // The bytes are what is wrong with a damaged file; how the disk is mounted is beside it.
        outFailure = damaged ? Failure{sqlite3_errmsg(db_), "the settings file is damaged"} : FailureOf(db_, rc);
        Close();
        return damaged ? Opened::DAMAGED : Opened::FAILED;
    };
    // Owner-only from creation: the store holds sign-in memory.
    const mode_t old = umask(077);
    const int rc = sqlite3_open_v2(path_.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    umask(old);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, 2000);
    ::chmod(path_.c_str(), 0600);
    // WAL with synchronous=FULL syncs the log at every commit: a write that returned survives
    // a kill or power loss. quick_check catches a damaged file before the game relies on it.
    const std::string setup = std::string("PRAGMA journal_mode=WAL;PRAGMA synchronous=FULL;") + SCHEMA;
    if (const int setupRc = sqlite3_exec(db_, setup.c_str(), nullptr, nullptr, nullptr); setupRc != SQLITE_OK)
        return fail(setupRc);
    Statement check;
    if (const int prepareRc = sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &check.s, nullptr);
        prepareRc != SQLITE_OK)
        return fail(prepareRc);
    if (const int stepRc = sqlite3_step(check.s); stepRc != SQLITE_ROW) {
        check.Reset();
        return fail(stepRc);
    }
    const unsigned char* verdict = sqlite3_column_text(check.s, 0);
    const std::string said = verdict ? reinterpret_cast<const char*>(verdict) : "no verdict";
    if (said != "ok") {
        outFailure = {"integrity check: " + said, "the settings file is damaged"};
        check.Reset();
        Close();
        return Opened::DAMAGED;
    }
    // SQLite quietly opens a file it may not write read-only; every later write would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY);
    for (const char* side : {"-wal", "-shm"}) ::chmod((path_ + side).c_str(), 0600);
    return Opened::OK;
}

void PrefStore::MoveAsideDamaged(const std::string& why) {
    Close();
    std::string aside;
    const FileStatus moved = FileIO::MoveAside(path_, aside);
    if (aside.empty()) {
        Log::Error("the preference store {} is damaged ({}), and moving it aside failed ({}); it stays as it is", path_,
                   why, moved.error);
        FallBackToMemory({"the damaged store could not be moved aside", "the settings file is damaged"}, nullptr,
                         false);
        return;
    }
    // The write-ahead log belongs to the damaged file: one left behind would be replayed into the
    // new store. The shared-memory index is rebuilt from the log, so it can simply go.
    std::string walLeft;
    struct stat info {};
    if (::lstat((path_ + "-wal").c_str(), &info) == 0 && ::rename((path_ + "-wal").c_str(), (aside + "-wal").c_str()))
        walLeft = std::strerror(errno);
    if (::rename((path_ + "-shm").c_str(), (aside + "-shm").c_str()) != 0) ::unlink((path_ + "-shm").c_str());
    if (!walLeft.empty()) {
        Log::Error(
            "the preference store {} is damaged ({}); it was moved to {}, but its log {}-wal could not be "
            "moved ({}), so no new store is made beside it",
            path_, why, aside, path_, walLeft);
        FallBackToMemory({"the damaged store's log could not be moved aside", "the settings file is damaged"}, nullptr,
                         false);
        return;
    }
    Log::Error("the preference store {} is damaged ({}); it was moved to {} and an empty store replaces it", path_, why,
               aside);
    if (!moved) Log::Warning("preference store: {}", moved.error);
    Failure failure;
    if (OpenFile(failure) != Opened::OK) FallBackToMemory(failure, nullptr, false);
}

void PrefStore::FallBackToMemory(const Failure& failure, sqlite3* from, bool readFile) {
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(memory, SCHEMA, nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(memory);
        memory = nullptr;
    }
    if (memory) {
        if (from) {
            CopyRows(from, memory);
        } else if (readFile) {
            if (sqlite3* look = OpenForReading(path_)) {
                CopyRows(look, memory);
                sqlite3_close_v2(look);
            }
        }
    }
    Close();
    db_ = memory;
    durable_ = false;
    problem_ = failure.reason;
    Log::Warning(
        "settings cannot be saved in {} ({}); the game keeps them in memory until it quits and leaves the "
        "file as it is",
        path_, failure.detail);
}

sqlite3_stmt* PrefStore::Prepare(const char* sql) {
    if (!db_) return nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK) {
        Log::Error("preference store: {}", sqlite3_errmsg(db_));
        return nullptr;
    }
    return s;
}

template <class Bind>
void PrefStore::Write(const char* sql, std::string_view what, Bind bind) {
    for (;;) {
        Statement st{Prepare(sql)};
        if (!st.s) return;
        bind(st.s);
        const int rc = sqlite3_step(st.s);
        if (rc == SQLITE_DONE) return;
        if (!durable_) {
            Log::Error("preference store: cannot {}: {}", what, sqlite3_errmsg(db_));
            return;
        }
        const Failure failure = FailureOf(db_, rc);
        st.Reset();
        // What the file held up to now comes along; this write is then made in memory.
        FallBackToMemory(failure, db_, false);
    }
}

bool PrefStore::HasKey(std::string_view key) {
    Statement st{Prepare("SELECT 1 FROM prefs WHERE key=?1")};
    if (!st.s) return false;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    return sqlite3_step(st.s) == SQLITE_ROW;
}

// A key read with another type than it was written with reads as that type's conversion,
// as a player would expect from a settings file ("1" as text reads as 1).
int32_t PrefStore::GetInt(std::string_view key, int32_t fallback) {
    Statement st{Prepare("SELECT value FROM prefs WHERE key=?1")};
    if (!st.s) return fallback;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return fallback;
    return static_cast<int32_t>(sqlite3_column_int64(st.s, 0));
}

float PrefStore::GetFloat(std::string_view key, float fallback) {
    Statement st{Prepare("SELECT value FROM prefs WHERE key=?1")};
    if (!st.s) return fallback;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return fallback;
    return static_cast<float>(sqlite3_column_double(st.s, 0));
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) {
    Statement st{Prepare("SELECT value FROM prefs WHERE key=?1")};
    if (!st.s) return std::string(fallback);
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_ROW) return std::string(fallback);
    const unsigned char* text = sqlite3_column_text(st.s, 0);
    const int bytes = sqlite3_column_bytes(st.s, 0);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

namespace {
const char* const PUT =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value";

void BindKey(sqlite3_stmt* s, std::string_view key) {
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}
}  // namespace

void PrefStore::SetInt(std::string_view key, int32_t value) {
    Write(PUT, fmt::format("write '{}'", key), [&](sqlite3_stmt* s) {
        BindKey(s, key);
        sqlite3_bind_int(s, 2, static_cast<int>(Kind::INT));
        sqlite3_bind_int64(s, 3, value);
    });
}

void PrefStore::SetFloat(std::string_view key, float value) {
    Write(PUT, fmt::format("write '{}'", key), [&](sqlite3_stmt* s) {
        BindKey(s, key);
        sqlite3_bind_int(s, 2, static_cast<int>(Kind::FLOAT));
        sqlite3_bind_double(s, 3, value);
    });
}

void PrefStore::SetString(std::string_view key, std::string_view value) {
    Write(PUT, fmt::format("write '{}'", key), [&](sqlite3_stmt* s) {
        BindKey(s, key);
        sqlite3_bind_int(s, 2, static_cast<int>(Kind::TEXT));
        sqlite3_bind_text(s, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

void PrefStore::DeleteKey(std::string_view key) {
    Write("DELETE FROM prefs WHERE key=?1", fmt::format("delete '{}'", key), [&](sqlite3_stmt* s) { BindKey(s, key); });
}

void PrefStore::DeleteAll() {
    Write("DELETE FROM prefs", "clear", [](sqlite3_stmt*) {});
}

namespace Prefs {
bool HasKey(std::string_view key) { return Engine::Current().prefs().HasKey(key); }
int32_t GetInt(std::string_view key, int32_t fallback) { return Engine::Current().prefs().GetInt(key, fallback); }
float GetFloat(std::string_view key, float fallback) { return Engine::Current().prefs().GetFloat(key, fallback); }
std::string GetString(std::string_view key, std::string_view fallback) {
    return Engine::Current().prefs().GetString(key, fallback);
}
void SetInt(std::string_view key, int32_t value) { Engine::Current().prefs().SetInt(key, value); }
void SetFloat(std::string_view key, float value) { Engine::Current().prefs().SetFloat(key, value); }
void SetString(std::string_view key, std::string_view value) { Engine::Current().prefs().SetString(key, value); }
void DeleteKey(std::string_view key) { Engine::Current().prefs().DeleteKey(key); }
void DeleteAll() { Engine::Current().prefs().DeleteAll(); }
}  // namespace Prefs

}  // namespace dv
