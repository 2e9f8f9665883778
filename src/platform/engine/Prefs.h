#pragma once
// The preference store: int32, float32 and text values by key that survive restarts.
// Absent keys read as 0, 0 or "" (or the default given). Every write is durable when the
// call returns. The store is an SQLite database in WAL mode with full syncs, readable by
// its owner only.
//
// Two kinds of trouble are told apart, because only one of them means the player's file is bad:
// - a store that opens but fails its integrity check is damaged: it is moved aside (the log
//   says where, or that the move failed) and an empty store replaces it;
// - a store that cannot be opened or written (a read-only or full disk, no permission, an I/O
//   error, a folder where a file belongs) is left exactly as it is. The store then runs on an
//   in-memory copy of whatever could be read from it, warns once in the log, and says why in
//   problem(), so the game can tell the player that progress is not kept.
//
//   if (!dv::Prefs::HasKey("isTutorial")) dv::Prefs::SetInt("isTutorial", 1);
//   float vol = dv::Prefs::GetFloat("MusicVolume");

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace dv {

class PrefStore {
public:
    // Opens (or creates) the store at path.
    explicit PrefStore(std::string path);
    ~PrefStore();
    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    bool HasKey(std::string_view key);
    int32_t GetInt(std::string_view key, int32_t fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0.0f);
    std::string GetString(std::string_view key, std::string_view fallback = "");
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    const std::string& path() const { return path_; }
    // False once the store runs in memory: what is written from then on is gone at exit.
    bool durable() const { return durable_; }
    // Why the store runs in memory, in a few words for a player ("no space left on device");
    // empty while it is durable.
    const std::string& problem() const { return problem_; }

private:
    enum class Kind { INT = 0, FLOAT = 1, TEXT = 2 };
    enum class Opened { OK, DAMAGED, FAILED };
    struct Failure {
        std::string detail;  // for the log: SQLite's message and the system's reason
        std::string reason;  // for the player
    };

    Opened OpenFile(Failure& outFailure);
    void Close();
    void MoveAsideDamaged(const std::string& why);
    // Leaves the file alone from here on and runs on a store in memory, which starts with what
    // `from` holds, or (with readFile) what a read-only look at the file finds, or else nothing.
    void FallBackToMemory(const Failure& failure, sqlite3* from, bool readFile);
    Failure FailureOf(sqlite3* db, int rc) const;
    sqlite3_stmt* Prepare(const char* sql);
    // Runs a prepared write; a failure on the file moves the store to memory and runs it again
    // there, so a value written always reads back.
    template <class Bind>
    void Write(const char* sql, std::string_view what, Bind bind);

    std::string path_;
    sqlite3* db_ = nullptr;
    bool durable_ = true;
    std::string problem_;
};

namespace Prefs {

bool HasKey(std::string_view key);
int32_t GetInt(std::string_view key, int32_t fallback = 0);
float GetFloat(std::string_view key, float fallback = 0.0f);
std::string GetString(std::string_view key, std::string_view fallback = "");
void SetInt(std::string_view key, int32_t value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
void DeleteKey(std::string_view key);
void DeleteAll();

}  // namespace Prefs

}  // namespace dv
