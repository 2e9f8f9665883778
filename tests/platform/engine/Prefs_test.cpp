// The preference store: defaults, durability across restarts and kills, corrupt files.
#include "support/EngineFixture.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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

TEST_F(PrefsTest, ACorruptStoreIsMovedAsideAndTheGameStartsWithDefaults) {
    Prefs::SetInt("isTutorial", 1);
    StopEngine();
    {
        std::ofstream f(dataDir() + "/prefs.db", std::ios::binary | std::ios::trunc);
        f << "this is not a database, just some bytes that happen to be here";
    }
    std::filesystem::remove(dataDir() + "/prefs.db-wal");
    std::filesystem::remove(dataDir() + "/prefs.db-shm");
    LogCapture log;
    StartEngine();
    EXPECT_TRUE(log.Contains(LogLevel::ERROR, "moved to"));
    EXPECT_FALSE(Prefs::HasKey("isTutorial"));
    Prefs::SetInt("isTutorial", 0);
    EXPECT_TRUE(Prefs::HasKey("isTutorial"));
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir()))
        aside += entry.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
}

}  // namespace
