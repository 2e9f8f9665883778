#include "persistence/SaveSystem.h"

#include <cstdint>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"

namespace dv {

namespace {

bool Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const FileStatus written = FileIO::WriteAtomic(path, bytes);
    if (!written) {
        Log::Error("could not save " + path + ": " + written.error);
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
    std::vector<std::uint8_t> bytes;
    if (const FileStatus read = FileIO::ReadAll(path, bytes); !read) {
        Log::Error("could not load save file: " + read.error);
        return std::nullopt;
    }
    RecordResult<T> result = T::Decode(bytes);
    switch (result.status) {
        case RecordStatus::Ok: return std::move(result.record);
        case RecordStatus::OtherClass:
            Log::Warning("save file " + path + " holds no " + std::string(T::CLASS_NAME) + ": " + result.message);
            return std::nullopt;
        case RecordStatus::Invalid: break;
    }
    std::string kept;
    const FileStatus moved = FileIO::MoveAside(path, kept);
    if (moved) {
        Log::Error("save file " + path + " cannot be read (" + result.message + "); it was moved to " + kept);
    } else {
        Log::Error("save file " + path + " cannot be read (" + result.message +
                   "), and moving it aside failed: " + moved.error);
    }
    return std::nullopt;
}

}  // namespace

std::string SaveSystem::StatsPath() { return Application::persistentDataPath() + STATS_FILE; }

std::string SaveSystem::PlayerPath() { return Application::persistentDataPath() + PLAYER_FILE; }

bool SaveSystem::SaveStats(const StatsSource& theGM) { return Write(StatsPath(), theGM.CurrentStats().Encode()); }

bool SaveSystem::SavePlayer(const PlayerSource& menu) {
    PlayerData data;
    data.switchCharName = menu.CharNames();
    const std::vector<bool> unlocked = menu.CharUnlocked();
    data.switchCharUnlocked.resize(data.switchCharName.size());
    for (std::size_t i = 0; i < data.switchCharUnlocked.size() && i < unlocked.size(); ++i) {
        data.switchCharUnlocked[i] = unlocked[i];
    }
    return Write(PlayerPath(), data.Encode());
}

std::optional<StatsData> SaveSystem::LoadStats() {
    return Load<StatsData>(StatsPath(), true, [] {
        if (const StatsSource* live = StatsSource::Live()) {
            static_cast<void>(SaveStats(*live));
        }
    });
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
    return Load<PlayerData>(PlayerPath(), false, [] {
        if (const PlayerSource* live = PlayerSource::Live()) {
            static_cast<void>(SavePlayer(*live));
        }
    });
}

}  // namespace dv
