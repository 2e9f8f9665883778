#pragma once
// The preference store: int32, float32 and text values by key that survive restarts.
// Absent keys read as 0, 0 or "" (or the default given). Every write is durable when the
// call returns. The store is an SQLite database in WAL mode with full syncs, readable by
// its owner only; a store that cannot be opened or fails its check is moved aside and
// replaced by an empty one, so the game still starts.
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

private:
    enum class Kind { INT = 0, FLOAT = 1, TEXT = 2 };
    bool Open();
    void Close();
    void Recover(const std::string& why);
    sqlite3_stmt* Prepare(const char* sql);
    void Put(std::string_view key, Kind kind, const void* blobOrText, int64_t intValue, double realValue);

    std::string path_;
    sqlite3* db_ = nullptr;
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
