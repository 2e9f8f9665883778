#include "persistence/SaveSystem.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"

namespace dv {

namespace {

// What a file on disk holds, as the game reads it: the record, nothing (no file), or a reason it
// is refused (too large, unreadable, damaged, a record of another class).
template <class T>
struct Examined {
    std::optional<T> record;
    std::string refused;
};

template <class T>
Examined<T> Examine(const std::string& path) {
    Examined<T> out;
    std::vector<std::uint8_t> bytes;
    if (const FileStatus read = FileIO::ReadAll(path, bytes); !read) {
        out.refused = read.error;
        return out;
    }
    RecordResult<T> result = T::Decode(bytes);
    if (result.Ok()) {
        out.record = std::move(result.record);
    } else {
        out.refused = result.message;
    }
    return out;
}

// Moves a refused file out of the way, so no save can destroy the player's only copy. False
// when it could not be moved: it then stays as it is, and nothing may be written over it.
bool MoveAsideRefused(const std::string& path, const std::string& why) {
    std::string kept;
    const FileStatus moved = FileIO::MoveAside(path, kept);
    if (!kept.empty()) {
        Log::Error("save file " + path + " cannot be read (" + why + "); it was moved to " + kept);
        if (!moved) Log::Warning("save file: " + moved.error);
        return true;
    }
    Log::Error("save file " + path + " cannot be read (" + why + "), and moving it aside failed (" + moved.error +
               "); it is kept as it is and nothing is saved over it");
    Application::ReportStorageProblem("a save file can't be read or moved aside");
    return false;
}

// Replaces the file with a new record of class T, after checking that what stands there now is
// a record the game can read (or nothing): anything else is moved aside first.
template <class T>
bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (FileIO::Exists(path)) {
        const Examined<T> existing = Examine<T>(path);
        if (!existing.record && !MoveAsideRefused(path, existing.refused)) {
            Log::Error("could not save " + path + ": the file there could not be moved aside");
            return false;
        }
    }
    const FileStatus written = FileIO::WriteAtomic(path, bytes);
    if (!written) {
        Log::Error("could not save " + path + ": " + written.error);
        const int number = written.errorNumber;
        std::string reason = number ? std::strerror(number) : std::string("the save file can't be written");
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
        Application::ReportStorageProblem(reason);
    }
    return written.ok;
}

// The load both files share. `saveFromLive` writes a missing file from the live source.
template <class T, class SaveFromLive>
std::optional<T> Load(const std::string& path, bool logCreatedPath, SaveFromLive saveFromLive) {
    if (!FileIO::Exists(path)) {
        saveFromLive();
        if (!FileIO::Exists(path)) {
            Log::Error("save file was not found in " + path);
            return std::nullopt;
        }
        if (logCreatedPath) {
            Log::Info(path);
        }
    }
    Examined<T> examined = Examine<T>(path);
    if (!examined.record) {
        MoveAsideRefused(path, examined.refused);
    }
    return std::move(examined.record);
}

// Counters and records are never negative, and a record that is not a number, or infinite,
// could never be beaten: such a value reads as 0 and the others are kept.
void Sanitize(const std::string& path, StatsData& stats) {
    auto warn = [&](const char* member, const std::string& value) {
        Log::Warning("save file " + path + ": " + member + " is " + value + ", which no run can hold; it reads as 0");
    };
    for (auto [member, value] :
         {std::pair{"coinsCollected", &stats.coinsCollected},
          std::pair{"totalInfectedCollected", &stats.totalInfectedCollected},
          std::pair{"bestInfectedCollected", &stats.bestInfectedCollected}, std::pair{"bestScore", &stats.bestScore}}) {
        if (*value < 0) {
            warn(member, std::to_string(*value));
            *value = 0;
        }
    }
    const float distance = stats.bestDistanceCovered;
    if (!std::isfinite(distance) || distance < 0.0f) {
        warn("bestDistanceCovered", std::isnan(distance) ? "NaN" : std::to_string(distance));
        stats.bestDistanceCovered = 0.0f;
    }
}

}  // namespace

std::string SaveSystem::StatsPath() { return Application::persistentDataPath() + STATS_FILE; }

std::string SaveSystem::PlayerPath() { return Application::persistentDataPath() + PLAYER_FILE; }

bool SaveSystem::SaveStats(const StatsSource& theGM) {
    return Write<StatsData>(StatsPath(), theGM.CurrentStats().Encode());
}

bool SaveSystem::SavePlayer(const PlayerSource& menu) {
    PlayerData data;
    data.switchCharName = menu.CharNames();
    const std::vector<bool> unlocked = menu.CharUnlocked();
    data.switchCharUnlocked.resize(data.switchCharName.size());
    for (std::size_t i = 0; i < data.switchCharUnlocked.size() && i < unlocked.size(); ++i) {
        data.switchCharUnlocked[i] = unlocked[i];
    }
    return Write<PlayerData>(PlayerPath(), data.Encode());
}

std::optional<StatsData> SaveSystem::LoadStats() {
    const std::string path = StatsPath();
    std::optional<StatsData> stats = Load<StatsData>(path, true, [] {
        if (const StatsSource* live = StatsSource::Live()) {
            static_cast<void>(SaveStats(*live));
        }
    });
    if (stats) {
        Sanitize(path, *stats);
    }
    return stats;
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
    return Load<PlayerData>(PlayerPath(), false, [] {
        if (const PlayerSource* live = PlayerSource::Live()) {
            static_cast<void>(SavePlayer(*live));
        }
    });
}

}  // namespace dv
