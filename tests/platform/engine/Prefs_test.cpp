// The preference store: defaults, durability across restarts and kills, damaged files moved
// aside, and stores that cannot be opened or written left untouched while the game runs on.
#include "support/EngineFixture.h"
#include "support/PrivateDisk.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

using namespace dv;
using namespace dv::test;

namespace {

class PrefsTest : public EngineFixture {};

TEST_F(PrefsTest, AbsentKeysReadAsDefaultsAndValuesSurviveARestart) {
    EXPECT_FALSE(Prefs::HasKey("isTutorial"));
    EXPECT_EQ(Prefs::GetInt("isTutorial"), 0);
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), 0.0f);
    EXPECT_EQ(Prefs::GetString("SelectedChar"), "");
    EXPECT_EQ(Prefs::GetInt("PlayFabAuthType", 3), 3);
    Prefs::SetInt("isTutorial", 1);
    Prefs::SetFloat("MusicVolume", -80.0f);
    Prefs::SetString("SelectedChar", "Ava \xC3\xA9");
    Prefs::SetInt("gone", 5);
    Prefs::DeleteKey("gone");
    StartEngine();  // a new process would open the same file
    EXPECT_EQ(Prefs::GetInt("isTutorial"), 1);
    EXPECT_EQ(Prefs::GetFloat("MusicVolume"), -80.0f);
    EXPECT_EQ(Prefs::GetString("SelectedChar"), "Ava \xC3\xA9");
    EXPECT_FALSE(Prefs::HasKey("gone"));
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("isTutorial"));
}

TEST_F(PrefsTest, StoreIsReadableByItsOwnerOnly) {
    Prefs::SetString("PlayFabIdPassGuid", "secret");
    struct stat st {};
    ASSERT_EQ(::stat((dataDir() + "/prefs.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(PrefsTest, AWriteThatReturnedSurvivesAKillRightAfter) {
    StopEngine();
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        {
            Engine e({.dataDir = dataDir(), .seed = 1, .logToFile = false});
            for (int i = 1; i <= 200; ++i) {
                Prefs::SetInt("counter", i);
                if (i == 100) {
                    const char byte = 1;
                    (void)!::write(ready[1], &byte, 1);  // the parent kills us from here on
                }
            }
            ::pause();
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    StartEngine();
    EXPECT_GE(Prefs::GetInt("counter"), 100) << "every write that returned before the kill is kept";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int MovedAside(const std::string& folder) {
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
    return aside;
}

void Damage(const std::string& folder) {
    std::ofstream f(folder + "/prefs.db", std::ios::binary | std::ios::trunc);
    f << "this is not a database, just some bytes that happen to be here";
}

TEST_F(PrefsTest, ADamagedStoreIsMovedAsideAndTheGameStartsWithDefaults) {
    Prefs::SetInt("isTutorial", 1);
    StopEngine();
    Damage(dataDir());
    LogCapture log;
    StartEngine();
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "it was moved to " + dataDir() + "/prefs.db.corrupt-"));
    EXPECT_FALSE(Prefs::HasKey("isTutorial"));
    Prefs::SetInt("isTutorial", 0);
    EXPECT_TRUE(Prefs::HasKey("isTutorial"));
    EXPECT_TRUE(engine().prefs().durable());
    EXPECT_EQ(Application::storageProblem(), "");
    EXPECT_EQ(MovedAside(dataDir()), 1);
}

// Stores that cannot be reached are not damaged: the file stays exactly as it was, the game
// runs on a copy in memory of what could be read, and says so once.
TEST_F(PrefsTest, AStoreThatCannotBeOpenedIsLeftAloneAndRunsInMemory) {
    Prefs::SetString("SelectedChar", "Ava");
    StopEngine();
    const std::string healthy = Slurp(dataDir() + "/prefs.db");
    ASSERT_FALSE(healthy.empty());
    // A folder where SQLite keeps its write-ahead log.
    std::filesystem::create_directory(dataDir() + "/prefs.db-wal");
    {
        LogCapture log;
        StartEngine();
        EXPECT_FALSE(engine().prefs().durable());
        EXPECT_EQ(Application::storageProblem(), "is a directory");
        EXPECT_EQ(Prefs::GetString("SelectedChar"), "Ava") << "what could be read is kept";
        Prefs::SetInt("isTutorial", 0);
        Prefs::SetString("SelectedChar", "Milo");
        EXPECT_EQ(Prefs::GetInt("isTutorial", 7), 0);
        EXPECT_EQ(Prefs::GetString("SelectedChar"), "Milo");
        EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
        EXPECT_EQ(log.Count(LogLevel::ERROR), 0) << log.Lines().front().text;
        EXPECT_TRUE(log.Contains(LogLevel::WARNING, "leaves the file as it is"));
        StopEngine();
    }
    EXPECT_EQ(Slurp(dataDir() + "/prefs.db"), healthy);
    EXPECT_EQ(MovedAside(dataDir()), 0);
    std::filesystem::remove(dataDir() + "/prefs.db-wal");
    StartEngine();
    EXPECT_TRUE(engine().prefs().durable());
    EXPECT_EQ(Prefs::GetString("SelectedChar"), "Ava");
    EXPECT_FALSE(Prefs::HasKey("isTutorial"));
}

TEST(PrefsOpenTest, AFileWhereTheFolderBelongsGivesAStoreInMemory) {
    TempDir dir;
    const std::string notAFolder = dir.path() + "/data";
    { std::ofstream(notAFolder) << "a file"; }
    LogCapture log;
    Engine engine({.dataDir = notAFolder, .seed = 1, .logToFile = false});
    EXPECT_FALSE(engine.prefs().durable());
    EXPECT_EQ(Application::storageProblem(), "not a directory");
    Prefs::SetInt("isTutorial", 0);
    EXPECT_TRUE(Prefs::HasKey("isTutorial"));
    EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
    EXPECT_EQ(Slurp(notAFolder), "a file");
}

// The store on a disk of the test's own, then that disk full or read-only.
struct DiskCase {
    const char* what;
    bool damaged;
    void (*spoil)(PrivateDisk&);
    const char* problem;
};

TEST(PrefsDiskTest, AFullOrReadOnlyDiskNeverCostsThePlayerTheirStore) {
    const DiskCase cases[] = {
        {"full disk", false, [](PrivateDisk& d) { d.Fill(); }, "no space left on device"},
        {"read-only disk", false, [](PrivateDisk& d) { d.SetReadOnly(true); }, "read-only file system"},
        {"damaged store on a read-only disk", true, [](PrivateDisk& d) { d.SetReadOnly(true); },
         "the settings file is damaged"},
    };
    for (const DiskCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string skipped = RunOnPrivateDisk(512 << 10, [&](PrivateDisk& disk) {
            {
                Engine first({.dataDir = disk.folder(), .seed = 1, .logToFile = false});
                Prefs::SetInt("isTutorial", 0);
                Prefs::SetString("SelectedChar", "Ava");
            }
            if (c.damaged) Damage(disk.folder());
            const std::string before = Slurp(disk.folder() + "/prefs.db");
            c.spoil(disk);
            {
                LogCapture log;
                Engine engine({.dataDir = disk.folder(), .seed = 1, .logToFile = false});
                // A full disk may let the store open and refuse the first write instead.
                Prefs::SetString("SelectedChar", "Milo");
                EXPECT_EQ(Prefs::GetString("SelectedChar"), "Milo");
                EXPECT_FALSE(engine.prefs().durable());
                EXPECT_EQ(Application::storageProblem(), c.problem);
                EXPECT_EQ(Prefs::HasKey("isTutorial"), !c.damaged) << "what could be read is kept";
                EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
                EXPECT_FALSE(log.Contains(LogLevel::ERROR, "moved to"));
                EXPECT_EQ(log.Contains(LogLevel::ERROR, "moving it aside failed"), c.damaged);
            }
            EXPECT_EQ(Slurp(disk.folder() + "/prefs.db"), before);
            EXPECT_EQ(MovedAside(disk.folder()), 0);
        });
        if (!skipped.empty()) GTEST_SKIP() << skipped;
    }
}

TEST(PrefsDiskTest, ADiskThatFillsDuringPlayMovesTheStoreToMemoryOnce) {
    const std::string skipped = RunOnPrivateDisk(512 << 10, [](PrivateDisk& disk) {
        LogCapture log;
        {
            Engine engine({.dataDir = disk.folder(), .seed = 1, .logToFile = false});
            Prefs::SetInt("InterCount", 3);
            EXPECT_TRUE(engine.prefs().durable());
            disk.Fill();
            const std::string big(64 << 10, 'g');
            Prefs::SetString("PlayFabIdPassGuid", big);
            Prefs::SetInt("InterCount", 4);
            EXPECT_FALSE(engine.prefs().durable());
            EXPECT_EQ(Prefs::GetString("PlayFabIdPassGuid"), big);
            EXPECT_EQ(Prefs::GetInt("InterCount"), 4);
            EXPECT_EQ(Application::storageProblem(), "no space left on device");
            EXPECT_EQ(log.Count(LogLevel::WARNING), 1);
        }
        disk.Free();
        Engine after({.dataDir = disk.folder(), .seed = 1, .logToFile = false});
        EXPECT_EQ(Prefs::GetInt("InterCount"), 3) << "the last write that reached the disk";
    });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

}  // namespace
