// dronvik-save as players run it: the built program, its output, its exit status, and the files
// it leaves behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "persistence/PlayerData.h"
#include "persistence/StatsData.h"
#include "platform/nrbf/ConformingStreams.h"
#include "support/EngineFixture.h"

namespace dv::test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Spit(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

class SaveToolTest : public ::testing::Test {
protected:
    const fs::path tool = fs::path(DRONVIK_BINARY_DIR) / "tools/dronvik-save/dronvik-save";
    TempDir work;
    const fs::path folder = work.path();

    Outcome Run(std::vector<std::string> args, std::string_view input = {}) {
        const fs::path in = folder / ".in", out = folder / ".out", err = folder / ".err";
        Spit(in, input);
        const pid_t child = ::fork();
        if (child == 0) {
            const int fds[] = {::open(in.c_str(), O_RDONLY), ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644),
                               ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)};
            for (int i = 0; i < 3; ++i) ::dup2(fds[i], i);
            std::vector<char*> argv{const_cast<char*>(tool.c_str())};
            for (std::string& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(tool.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
        fs::remove(in), fs::remove(out), fs::remove(err);
        return outcome;
    }

    std::string File(const char* name) const { return (folder / name).string(); }
    std::vector<std::string> FileNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::string Text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }
};

constexpr char STATS_JSON[] =
    R"({"class":"StatsData","coinsCollected":1234,"totalInfectedCollected":56,"bestInfectedCollected":7,)"
    R"("bestScore":879,"bestDistanceCovered":234.5})";
constexpr char PLAYER_JSON[] =
    R"({"class":"PlayerData","switchCharName":["Runner","Ava"],"switchCharUnlocked":[true,false]})";

TEST_F(SaveToolTest, ShowPrintsTheRecordAsOneLineOfJson) {
    ASSERT_TRUE(fs::exists(tool)) << tool;
    Spit(File("stats.tarnix"), Text(StatsData{1234, 56, 7, 879, 234.5f}.Encode()));
    Spit(File("player.tarnix"), Text(PlayerData{{"Runner", "Ava"}, {true, false}}.Encode()));
    Spit(File("runtime.tarnix"), Text(RuntimePlayer()));

    const std::pair<const char*, std::string> cases[] = {
        {"stats.tarnix", std::string(STATS_JSON) + "\n"},
        {"player.tarnix", std::string(PLAYER_JSON) + "\n"},
        {"runtime.tarnix",
         R"({"class":"PlayerData","switchCharName":["Runner","Ava","Runner","","","","Zoë","","Kai"],)"
         R"("switchCharUnlocked":[true,false,true,false,false,false,true,false,true]})"
         "\n"},
    };
    for (const auto& [name, expected] : cases) {
        const Outcome shown = Run({"show", File(name)});
        EXPECT_EQ(shown.exitCode, 0) << name << ": " << shown.err;
        EXPECT_EQ(shown.out, expected);
        EXPECT_EQ(shown.err, "");
    }
}

TEST_F(SaveToolTest, WriteThenShowGivesBackTheSameRecord) {
    ASSERT_EQ(Run({"write", File("stats.tarnix")}, STATS_JSON).exitCode, 0);
    EXPECT_EQ(Slurp(File("stats.tarnix")), Text(StatsData{1234, 56, 7, 879, 234.5f}.Encode()));
    ASSERT_EQ(Run({"write", File("player.tarnix")}, std::string(PLAYER_JSON) + "\n").exitCode, 0);
    EXPECT_EQ(Slurp(File("player.tarnix")), Text(PlayerData{{"Runner", "Ava"}, {true, false}}.Encode()));
    EXPECT_EQ(FileNames(), (std::vector<std::string>{"player.tarnix", "stats.tarnix"}));

    // Shortest float32 texts, extreme integers, escapes and non-ASCII names survive both ways.
    const char* records[] = {
        R"({"class":"StatsData","coinsCollected":-2147483648,"totalInfectedCollected":2147483647,)"
        R"("bestInfectedCollected":0,"bestScore":-1,"bestDistanceCovered":0.1})",
        R"({"class":"StatsData","coinsCollected":0,"totalInfectedCollected":0,"bestInfectedCollected":0,)"
        R"("bestScore":0,"bestDistanceCovered":3.4028235e+38})",
        R"({"class":"StatsData","coinsCollected":0,"totalInfectedCollected":0,"bestInfectedCollected":0,)"
        R"("bestScore":0,"bestDistanceCovered":1e-45})",
        R"({"class":"StatsData","coinsCollected":0,"totalInfectedCollected":0,"bestInfectedCollected":0,)"
        R"("bestScore":0,"bestDistanceCovered":"NaN"})",
        R"({"class":"PlayerData","switchCharName":[],"switchCharUnlocked":[]})",
        R"({"class":"PlayerData","switchCharName":["Zoë","日本語","say \"hi\"\\","tab\there\u0001"],)"
        R"("switchCharUnlocked":[false,true,true,false]})",
    };
    for (const char* json : records) {
        ASSERT_EQ(Run({"write", File("r.tarnix")}, json).exitCode, 0) << json;
        const Outcome shown = Run({"show", File("r.tarnix")});
        EXPECT_EQ(shown.exitCode, 0) << shown.err;
        EXPECT_EQ(shown.out, std::string(json) + "\n");
    }
    // A value given with more digits than float32 holds is stored as the nearest float32.
    ASSERT_EQ(Run({"write", File("r.tarnix")},
                  R"({"class":"StatsData","coinsCollected":0,"totalInfectedCollected":0,"bestInfectedCollected":0,)"
                  R"("bestScore":0,"bestDistanceCovered":152.70000000001})")
                  .exitCode,
              0);
    EXPECT_NE(Run({"show", File("r.tarnix")}).out.find(R"("bestDistanceCovered":152.7})"), std::string::npos);
}

TEST_F(SaveToolTest, BadInputIsRefusedAndNothingIsWritten) {
    const std::string original = Text(StatsData{1, 2, 3, 4, 5.0f}.Encode());
    Spit(File("stats.tarnix"), original);
    const std::string stats = R"({"class":"StatsData","coinsCollected":1,"totalInfectedCollected":2,)"
                              R"("bestInfectedCollected":3,"bestScore":4,)";
    const std::pair<std::string, const char*> cases[] = {
        {"", "not valid JSON"},
        {"{\"class\":\"StatsData\",", "not valid JSON"},
        {"[1,2]", "the JSON has the wrong type: an array where an object"},
        {R"({"class":5})", "\"class\" has the wrong type: a number where a text belongs"},
        {R"({"kind":"StatsData"})", "member \"class\" is missing"},
        {R"({"class":"Settings"})", "\"class\" must be \"StatsData\" or \"PlayerData\""},
        {stats + R"("bestDistanceCovered":"far"})", "\"bestDistanceCovered\" is the text \"far\""},
        {stats + R"("bestDistanceCovered":1e39})", "outside the 32-bit float range"},
        {stats + R"("bestDistanceCovered":true})",
         "\"bestDistanceCovered\" has the wrong type: a boolean where a number"},
        {stats + R"("bestDistanceCovered":1,"extra":0})", "unknown member \"extra\""},
        {stats + "}", "not valid JSON"},
        {R"({"class":"StatsData","coinsCollected":"12","totalInfectedCollected":2,"bestInfectedCollected":3,)"
         R"("bestScore":4,"bestDistanceCovered":5})",
         "\"coinsCollected\" has the wrong type: a string where an integer belongs"},
        {R"({"class":"StatsData","coinsCollected":2147483648,"totalInfectedCollected":2,"bestInfectedCollected":3,)"
         R"("bestScore":4,"bestDistanceCovered":5})",
         "outside the 32-bit integer range"},
        {R"({"class":"StatsData","coinsCollected":1.5,"totalInfectedCollected":2,"bestInfectedCollected":3,)"
         R"("bestScore":4,"bestDistanceCovered":5})",
         "\"coinsCollected\" has the wrong type: a number with a fraction where an integer belongs"},
        {R"({"class":"StatsData","coinsCollected":1})", "is missing"},
        {R"({"class":"PlayerData","switchCharName":["A"],"switchCharUnlocked":[true,false]})",
         "one entry per character"},
        {R"({"class":"PlayerData","switchCharName":["A"],"switchCharUnlocked":[1]})",
         "entry 0 of \"switchCharUnlocked\" has the wrong type: a number where true or false"},
        {R"({"class":"PlayerData","switchCharName":[null],"switchCharUnlocked":[true]})",
         "entry 0 of \"switchCharName\" has the wrong type: a null where a text belongs"},
        {R"({"class":"PlayerData","switchCharName":"A","switchCharUnlocked":[true]})",
         "\"switchCharName\" has the wrong type: a string where an array belongs"},
        {R"({"class":"PlayerData","switchCharName":["\udc00"],"switchCharUnlocked":[true]})", "not valid JSON"},
    };
    for (const auto& [json, fragment] : cases) {
        for (const char* target : {"stats.tarnix", "new.tarnix"}) {
            const Outcome written = Run({"write", File(target)}, json);
            EXPECT_EQ(written.exitCode, 1) << json;
            EXPECT_NE(written.err.find(fragment), std::string::npos) << json << "\n" << written.err;
            EXPECT_NE(written.err.find("nothing was written"), std::string::npos) << written.err;
        }
        EXPECT_EQ(Slurp(File("stats.tarnix")), original) << json;
        EXPECT_EQ(FileNames(), std::vector<std::string>{"stats.tarnix"}) << json;
    }
}

TEST_F(SaveToolTest, FilesItCannotShowAreErrorsOnStderr) {
    std::string damaged = Text(StatsData{}.Encode());
    damaged.pop_back();
    Spit(File("damaged"), damaged);
    Spit(File("other"), Text(OtherRoot()));
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"show", File("damaged")}, "the stream ends before MessageEnd"},
        {{"show", File("other")}, "the root object is a 'Settings', neither a StatsData nor a PlayerData"},
        {{"show", File("absent")}, "cannot open"},
        {{"write", File("no-folder/stats.tarnix")}, "cannot create"},
    };
    for (const auto& [args, fragment] : cases) {
        const Outcome outcome = Run(args, STATS_JSON);
        EXPECT_EQ(outcome.exitCode, 1) << args[1];
        EXPECT_EQ(outcome.out, "");
        EXPECT_NE(outcome.err.find(fragment), std::string::npos) << outcome.err;
    }
    EXPECT_EQ(Run({}).exitCode, 2);
    EXPECT_EQ(Run({"edit", File("damaged")}).exitCode, 2);
    EXPECT_NE(Run({"show"}).err.find("usage: dronvik-save show FILE"), std::string::npos);
}

}  // namespace
}  // namespace dv::test
