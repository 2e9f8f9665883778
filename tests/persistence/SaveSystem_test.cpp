// The two save files through SaveSystem: a fresh install written from the live objects, a file
// that is still missing, files refused for any reason (damaged, too large, a root of another
// class) kept aside, values no run can hold, and the player arrays sized by the menu's
// character list.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <regex>

#include "persistence/SaveSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/Log.h"
#include "platform/nrbf/ConformingStreams.h"
#include "support/EngineFixture.h"

namespace dv::test {
namespace {

namespace fs = std::filesystem;

class FakeGameManager : public StatsSource {
public:
    explicit FakeGameManager(StatsData inStats) : stats(inStats) {}
    StatsData CurrentStats() const override { return stats; }
    StatsData stats;
};

class FakeMenu : public PlayerSource {
public:
    FakeMenu(std::vector<std::string> inNames, std::vector<bool> inUnlocked)
        : names(std::move(inNames)), unlocked(std::move(inUnlocked)) {}
    std::vector<std::string> CharNames() const override { return names; }
    std::vector<bool> CharUnlocked() const override { return unlocked; }
    std::vector<std::string> names;
    std::vector<bool> unlocked;
};

class SaveSystemTest : public EngineFixture {
protected:
    static void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<std::uint8_t> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::error_code ec;
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(fs::file_size(path, ec)));
        if (ec) return {};
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    // The save files and their copies; the engine keeps its own files in the same folder.
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dataDir())) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tarnix") != std::string::npos) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SaveSystemTest, AFreshInstallIsWrittenFromTheLiveObjectsAndReadBack) {
    EXPECT_EQ(SaveSystem::StatsPath(), dataDir() + "/stats.tarnix");
    EXPECT_EQ(SaveSystem::PlayerPath(), dataDir() + "/player.tarnix");
    const FakeGameManager gm({1234, 56, 7, 879, 234.5f});
    const FakeMenu menu({"Runner", "Ava", "Milo", "Zoë", "Kai", "Nia"}, {true, false, true, false, false, true});

    LogCapture log;
    const std::optional<StatsData> stats = SaveSystem::LoadStats();
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(*stats, gm.stats);
    EXPECT_TRUE(FileIO::Exists(SaveSystem::StatsPath()));
    EXPECT_TRUE(log.Contains(LogLevel::INFO, SaveSystem::StatsPath()));

    log.Clear();
    const std::optional<PlayerData> player = SaveSystem::LoadPlayer();
    ASSERT_TRUE(player.has_value());
    EXPECT_EQ(player->switchCharName, menu.names);
    EXPECT_EQ(player->switchCharUnlocked, menu.unlocked);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    // Later loads read the file, not the live object.
    const FakeGameManager later({1, 1, 1, 1, 1.0f});
    EXPECT_EQ(SaveSystem::LoadStats(), gm.stats);
}

TEST_F(SaveSystemTest, TheNewestSourceIsLiveAndItsEndEmptiesTheSlot) {
    EXPECT_EQ(StatsSource::Live(), nullptr);
    auto first = std::make_unique<FakeGameManager>(StatsData{});
    auto second = std::make_unique<FakeGameManager>(StatsData{});
    EXPECT_EQ(StatsSource::Live(), second.get());
    first.reset();  // an older one going leaves the newest in place
    EXPECT_EQ(StatsSource::Live(), second.get());
    const FakeGameManager copy(*second);  // a copy is a new source
    EXPECT_EQ(StatsSource::Live(), &copy);
    second.reset();
    EXPECT_EQ(StatsSource::Live(), &copy);

    // The two kinds keep separate slots.
    EXPECT_EQ(PlayerSource::Live(), nullptr);
    {
        const FakeMenu menu({"Runner"}, {true});
        EXPECT_EQ(PlayerSource::Live(), &menu);
        EXPECT_EQ(StatsSource::Live(), &copy);
    }
    EXPECT_EQ(PlayerSource::Live(), nullptr) << "the live menu's end empties the slot, never a dead pointer";
}

TEST_F(SaveSystemTest, AFileStillMissingAfterTheAttemptIsLoggedAndLoadsNothing) {
    LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadStats().has_value());
    EXPECT_FALSE(SaveSystem::LoadPlayer().has_value());
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "save file was not found in " + SaveSystem::StatsPath()));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "save file was not found in " + SaveSystem::PlayerPath()));
    EXPECT_TRUE(FileNames().empty());
}

// Whatever the game refuses to read is kept aside, byte for byte, before anything new is written:
// when the load refuses it, and when a save finds it without a load having looked first.
TEST_F(SaveSystemTest, AFileRefusedForAnyReasonIsMovedAsideBeforeAnythingIsWritten) {
    struct Refused {
        const char* what;
        std::string file;
        std::function<void(const std::string&)> make;
        const char* says;
    };
    const auto bytes = [](std::vector<std::uint8_t> content) {
        return [content](const std::string& path) { WriteFile(path, content); };
    };
    const Refused cases[] = {
        {"a root of another class", SaveSystem::StatsPath(), bytes(OtherRoot()), "not a StatsData"},
        {"a stats file holding the player record", SaveSystem::StatsPath(), bytes(RuntimePlayer()), "not a StatsData"},
        {"a player file holding the stats record", SaveSystem::PlayerPath(), bytes(RuntimeStats()), "not a PlayerData"},
        {"over the size limit", SaveSystem::StatsPath(),
         [](const std::string& path) {
             WriteFile(path, StatsData{1, 2, 3, 4, 5.0f}.Encode());
             fs::resize_file(path, FileIO::MAX_READ_BYTES + 1);
         },
         "more than the"},
    };
    const FakeGameManager gm({5, 5, 5, 5, 5.0f});
    const FakeMenu menu({"Runner"}, {true});
    for (const Refused& c : cases) {
        for (const bool loadFirst : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (loadFirst ? ", loaded" : ", saved over without a load"));
            for (const std::string& name : FileNames()) fs::remove(dataDir() + "/" + name);
            c.make(c.file);
            const std::vector<std::uint8_t> original = ReadFile(c.file);
            LogCapture log;
            if (loadFirst) {
                EXPECT_FALSE(c.file == SaveSystem::StatsPath() ? SaveSystem::LoadStats().has_value()
                                                               : SaveSystem::LoadPlayer().has_value());
            }
            ASSERT_TRUE(c.file == SaveSystem::StatsPath() ? SaveSystem::SaveStats(gm) : SaveSystem::SavePlayer(menu));
            ASSERT_EQ(log.Count(LogLevel::ERROR), 1);
            EXPECT_TRUE(log.Contains(LogLevel::ERROR, c.says)) << log.Lines().front().text;
            const std::vector<std::string> names = FileNames();
            ASSERT_EQ(names.size(), 2u);
            const std::string kept =
                dataDir() + "/" + (names[0].find(".corrupt-") != std::string::npos ? names[0] : names[1]);
            EXPECT_TRUE(log.Contains(LogLevel::ERROR, "moved to " + kept));
            EXPECT_TRUE(ReadFile(kept) == original) << "kept byte for byte";
        }
    }
    EXPECT_EQ(SaveSystem::LoadStats(), gm.stats);
}

TEST_F(SaveSystemTest, ADamagedFileIsMovedAsideAndTheNextSaveCannotDestroyIt) {
    std::vector<std::uint8_t> damaged = StatsData{900, 1, 2, 3, 4.0f}.Encode();
    damaged.resize(damaged.size() - 9);
    WriteFile(SaveSystem::StatsPath(), damaged);
    WriteFile(SaveSystem::PlayerPath(), {'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'});
    const FakeGameManager gm({7, 7, 7, 7, 7.0f});

    LogCapture log;
    EXPECT_FALSE(SaveSystem::LoadStats().has_value());
    EXPECT_FALSE(SaveSystem::LoadPlayer().has_value());
    const std::vector<std::string> names = FileNames();
    ASSERT_EQ(names.size(), 2u);
    const std::regex aside(R"((player|stats)\.tarnix\.corrupt-\d{8}T\d{6}Z)");
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, aside)) << name;
    }
    const std::string kept = dataDir() + "/" + names[1];
    EXPECT_EQ(ReadFile(kept), damaged);
    ASSERT_EQ(log.Count(LogLevel::ERROR), 2);
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "the stream ends"));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "moved to " + kept));

    ASSERT_TRUE(SaveSystem::SaveStats(gm));
    EXPECT_EQ(SaveSystem::LoadStats(), gm.stats);
    EXPECT_EQ(ReadFile(kept), damaged);
}

TEST_F(SaveSystemTest, PlayerArraysTakeTheLengthOfTheCharacterList) {
    ASSERT_TRUE(SaveSystem::SavePlayer(FakeMenu({"A", "B", "C"}, {true, true})));
    EXPECT_EQ(SaveSystem::LoadPlayer()->switchCharUnlocked, (std::vector<bool>{true, true, false}));
    ASSERT_TRUE(SaveSystem::SavePlayer(FakeMenu({"A"}, {false, true, true})));
    EXPECT_EQ(SaveSystem::LoadPlayer(), (PlayerData{{"A"}, {false}}));
}

TEST_F(SaveSystemTest, ASaveThatCannotReplaceTheFileSaysSo) {
    fs::create_directory(SaveSystem::StatsPath());  // something that is not a file stands in the way
    LogCapture log;
    EXPECT_EQ(Application::storageProblem(), "");
    EXPECT_FALSE(SaveSystem::SaveStats(FakeGameManager({1, 2, 3, 4, 5.0f})));
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "could not save " + SaveSystem::StatsPath()));
    EXPECT_EQ(FileNames(), std::vector<std::string>{"stats.tarnix"});
    EXPECT_EQ(Application::storageProblem(), "is a directory") << "the player is told";
}

// A record no run could beat (not a number, infinite) or a negative count reads as 0; the other
// values of the file are kept.
TEST_F(SaveSystemTest, ImpossibleValuesReadAsZeroWithAWarning) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        StatsData stored;
        const char* member;
    };
    const Case cases[] = {
        {{10, 20, 30, 40, std::numeric_limits<float>::quiet_NaN()}, "bestDistanceCovered"},
        {{10, 20, 30, 40, inf}, "bestDistanceCovered"},
        {{10, 20, 30, 40, -inf}, "bestDistanceCovered"},
        {{10, 20, 30, 40, -3.5f}, "bestDistanceCovered"},
        {{10, 20, 30, -1, 50.0f}, "bestScore"},
        {{10, 20, std::numeric_limits<std::int32_t>::min(), 40, 50.0f}, "bestInfectedCollected"},
        {{10, -20, 30, 40, 50.0f}, "totalInfectedCollected"},
        {{-10, 20, 30, 40, 50.0f}, "coinsCollected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        WriteFile(SaveSystem::StatsPath(), c.stored.Encode());
        LogCapture log;
        const std::optional<StatsData> read = SaveSystem::LoadStats();
        ASSERT_TRUE(read);
        StatsData expected = c.stored;
        if (expected.coinsCollected < 0) expected.coinsCollected = 0;
        if (expected.totalInfectedCollected < 0) expected.totalInfectedCollected = 0;
        if (expected.bestInfectedCollected < 0) expected.bestInfectedCollected = 0;
        if (expected.bestScore < 0) expected.bestScore = 0;
        if (!(expected.bestDistanceCovered >= 0.0f && expected.bestDistanceCovered < inf))
            expected.bestDistanceCovered = 0.0f;
        EXPECT_EQ(*read, expected);
        ASSERT_EQ(log.Count(LogLevel::WARNING), 1);
        EXPECT_TRUE(log.Contains(LogLevel::WARNING, std::string(c.member) + " is ")) << log.Lines().front().text;
    }
    // The largest values stand as they are.
    const StatsData largest{std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(), 0, 0,
                            std::numeric_limits<float>::max()};
    WriteFile(SaveSystem::StatsPath(), largest.Encode());
    EXPECT_EQ(SaveSystem::LoadStats(), largest);
}

}  // namespace
}  // namespace dv::test
