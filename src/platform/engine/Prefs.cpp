#include "platform/engine/Prefs.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>

namespace dv {
namespace {

std::string UtcStamp() {
    char buf[32];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() {
        if (s) sqlite3_finalize(s);
    }
};

}  // namespace

PrefStore::PrefStore(std::string path) : path_(std::move(path)) {
    if (!Open()) Recover(db_ ? sqlite3_errmsg(db_) : "cannot open");
}

PrefStore::~PrefStore() { Close(); }

void PrefStore::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool PrefStore::Open() {
    // Owner-only from creation: the store holds sign-in memory.
    const mode_t old = umask(077);
    const int rc = sqlite3_open_v2(path_.c_str(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    umask(old);
    if (rc != SQLITE_OK) return false;
    sqlite3_busy_timeout(db_, 2000);
    ::chmod(path_.c_str(), 0600);
    // WAL with synchronous=FULL syncs the log at every commit: a write that returned survives
    // a kill or power loss. quick_check catches a damaged file before the game relies on it.
    const char* setup =
        "PRAGMA journal_mode=WAL;"
        "PRAGMA synchronous=FULL;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;";
    char* err = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        return false;
    }
    Statement check;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check;", -1, &check.s, nullptr) != SQLITE_OK) return false;
    if (sqlite3_step(check.s) != SQLITE_ROW) return false;
    const unsigned char* verdict = sqlite3_column_text(check.s, 0);
    if (!verdict || std::string(reinterpret_cast<const char*>(verdict)) != "ok") return false;
    for (const char* side : {"-wal", "-shm"}) ::chmod((path_ + side).c_str(), 0600);
    return true;
}

void PrefStore::Recover(const std::string& why) {
    Close();
    const std::string aside = path_ + ".corrupt-" + UtcStamp();
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code ignore;
        std::filesystem::rename(path_ + side, aside + side, ignore);
    }
    Log::Error("the preference store {} could not be read ({}); it was moved to {} and an empty store replaces it",
               path_, why, aside);
    if (!Open()) {
        Log::Error("cannot create a new preference store at {}; settings will not be kept", path_);
        Close();
    }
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

void PrefStore::Put(std::string_view key, Kind kind, const void* text, int64_t intValue, double realValue) {
    Statement st{
        Prepare("INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
                "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value")};
    if (!st.s) return;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(st.s, 2, static_cast<int>(kind));
    if (kind == Kind::INT) sqlite3_bind_int64(st.s, 3, intValue);
    if (kind == Kind::FLOAT) sqlite3_bind_double(st.s, 3, realValue);
    if (kind == Kind::TEXT) {
        const auto* sv = static_cast<const std::string_view*>(text);
        sqlite3_bind_text(st.s, 3, sv->data(), static_cast<int>(sv->size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(st.s) != SQLITE_DONE)
        Log::Error("preference store: cannot write '{}': {}", key, sqlite3_errmsg(db_));
}

void PrefStore::SetInt(std::string_view key, int32_t value) { Put(key, Kind::INT, nullptr, value, 0.0); }
void PrefStore::SetFloat(std::string_view key, float value) { Put(key, Kind::FLOAT, nullptr, 0, value); }
void PrefStore::SetString(std::string_view key, std::string_view value) { Put(key, Kind::TEXT, &value, 0, 0.0); }

void PrefStore::DeleteKey(std::string_view key) {
    Statement st{Prepare("DELETE FROM prefs WHERE key=?1")};
    if (!st.s) return;
    sqlite3_bind_text(st.s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st.s) != SQLITE_DONE)
        Log::Error("preference store: cannot delete '{}': {}", key, sqlite3_errmsg(db_));
}

void PrefStore::DeleteAll() {
    Statement st{Prepare("DELETE FROM prefs")};
    if (st.s && sqlite3_step(st.s) != SQLITE_DONE)
        Log::Error("preference store: cannot clear: {}", sqlite3_errmsg(db_));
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
