// Atomic replacement and moving damaged files aside, including a writer killed mid-save.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "persistence/StatsData.h"
#include "platform/engine/FileIO.h"

namespace dv::test {
namespace {

namespace fs = std::filesystem;

class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("dronvik-fileio-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Path(const char* name) const { return (folder / name).string(); }
    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().filename());
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path folder;
};

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST_F(FileIOTest, ReplacesTheFileAndLeavesNothingElse) {
    const std::string path = Path("stats.tarnix");
    ASSERT_TRUE(FileIO::WriteAtomic(path, Bytes("first version")));
    ASSERT_TRUE(FileIO::WriteAtomic(path, Bytes("second")));
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(FileIO::ReadAll(path, read));
    EXPECT_EQ(read, Bytes("second"));
    EXPECT_EQ(Files(), std::vector<fs::path>{"stats.tarnix"});
}

TEST_F(FileIOTest, FailuresSayWhyAndKeepTheOldFile) {
    const FileStatus noFolder = FileIO::WriteAtomic(Path("missing/stats.tarnix"), Bytes("x"));
    EXPECT_FALSE(noFolder);
    EXPECT_NE(noFolder.error.find("missing"), std::string::npos) << noFolder.error;

    // A folder where the file should be: the rename fails and the temporary file is removed.
    fs::create_directory(folder / "player.tarnix");
    const FileStatus overFolder = FileIO::WriteAtomic(Path("player.tarnix"), Bytes("x"));
    EXPECT_FALSE(overFolder);
    EXPECT_EQ(Files(), std::vector<fs::path>{"player.tarnix"});

    const std::string path = Path("big");
    ASSERT_TRUE(FileIO::WriteAtomic(path, Bytes("0123456789")));
    std::vector<std::uint8_t> read;
    const FileStatus tooBig = FileIO::ReadAll(path, read, 9);
    EXPECT_FALSE(tooBig);
    EXPECT_NE(tooBig.error.find("10 bytes"), std::string::npos) << tooBig.error;
    EXPECT_FALSE(FileIO::ReadAll(Path("absent"), read));
}

TEST_F(FileIOTest, MovesAsideUnderAUtcTimestampWithoutReplacingEarlierCopies) {
    using namespace std::chrono;
    const auto when = sys_days{year{2026} / 3 / 9} + hours{7} + minutes{5} + seconds{4};
    EXPECT_EQ(FileIO::CorruptName("/d/stats.tarnix", when), "/d/stats.tarnix.corrupt-20260309T070504Z");

    const std::string path = Path("stats.tarnix");
    std::string first;
    std::string second;
    ASSERT_TRUE(FileIO::WriteAtomic(path, Bytes("one")));
    ASSERT_TRUE(FileIO::MoveAside(path, first));
    ASSERT_TRUE(FileIO::WriteAtomic(path, Bytes("two")));
    ASSERT_TRUE(FileIO::MoveAside(path, second));
    EXPECT_FALSE(FileIO::Exists(path));
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(path + ".corrupt-", 0), 0u) << first;
    std::vector<std::uint8_t> read;
    ASSERT_TRUE(FileIO::ReadAll(first, read));
    EXPECT_EQ(read, Bytes("one"));
    ASSERT_TRUE(FileIO::ReadAll(second, read));
    EXPECT_EQ(read, Bytes("two"));
}

// A child saves in a tight loop and is killed at a random moment; whatever the moment, the
// file on disk is one complete record, never a torn or empty one.
TEST_F(FileIOTest, AWriterKilledMidSaveLeavesACompleteRecord) {
    const std::string path = Path("stats.tarnix");
    ASSERT_TRUE(FileIO::WriteAtomic(path, StatsData{0, 0, 0, 0, 0.0f}.Encode()));
    std::mt19937 random(20260309);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (std::int32_t i = 1;; ++i) {
                // Every field derives from i, so a record mixed from two saves would show.
                const StatsData stats{i, 2 * i, i % 97, -i, static_cast<float>(i) * 0.5f};
                if (!FileIO::WriteAtomic(path, stats.Encode())) ::_exit(3);
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own, status " << status;

        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(FileIO::ReadAll(path, bytes));
        const RecordResult<StatsData> result = StatsData::Decode(bytes);
        ASSERT_TRUE(result.Ok()) << "round " << round << ": " << result.message;
        const std::int32_t i = result.record.coinsCollected;
        EXPECT_EQ(result.record, (StatsData{i, 2 * i, i % 97, -i, static_cast<float>(i) * 0.5f}));
    }
}

}  // namespace
}  // namespace dv::test
