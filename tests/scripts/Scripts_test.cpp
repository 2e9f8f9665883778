// The two scripts a player runs first, with the programs they call replaced by small stand-ins
// on PATH (no building, no packages installed): play.sh starts the game in the caller's
// folder, and install-deps.sh waits for another package manager's lock, but not forever.
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

const std::string SCRIPTS = DRONVIK_SOURCE_DIR "/scripts";

void WriteScript(const std::string& path, const std::string& body) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    ::chmod(path.c_str(), 0755);
}

struct Outcome {
    int exitCode = -1;
    std::string output;
};

Outcome RunShell(const std::string& command) {
    Outcome o;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return o;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.output.append(buf, n);
    const int status = ::pclose(p);
    o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

TEST(PlayScript, StartsTheGameInTheCallersFolder) {
    dv::test::TempDir dir;
    const std::string checkout = dir.path() + "/checkout", caller = dir.path() + "/caller", bin = dir.path() + "/bin";
    fs::create_directories(checkout + "/scripts");
    fs::create_directories(caller);
    fs::copy_file(SCRIPTS + "/play.sh", checkout + "/scripts/play.sh");
    WriteScript(checkout + "/scripts/install-deps.sh", "exit 0\n");
    WriteScript(bin + "/cmake", "exit 0\n");
    // The "game" says where it was started and with what.
    WriteScript(checkout + "/build/release/src/dronvik", "echo \"in $PWD with $*\"\n");
    const Outcome o = RunShell("cd " + caller + " && PATH=" + bin +
                               ":$PATH bash ../checkout/scripts/play.sh --screenshot shot.png "
                               "--data-dir=saves");
    ASSERT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("in " + caller + " with --screenshot shot.png --data-dir=saves"), std::string::npos)
        << o.output;
}

class InstallDepsTest : public ::testing::Test {
protected:
    // dpkg-query finds one package missing; apt-get finds the lock busy `busyTimes` times.
    Outcome Install(int busyTimes, int waitSeconds) {
        WriteScript(bin + "/dpkg-query", "[ \"$3\" = ccache ] && exit 1; echo 'install ok installed'\n");
        WriteScript(bin + "/sudo", "exec \"$@\"\n");
        WriteScript(bin + "/apt-get",
                    "n=$(cat " + dir.path() + "/calls 2>/dev/null || echo 0); echo $((n + 1)) > " + dir.path() +
                        "/calls\n"
                        "echo \"apt-get $*\" >> " +
                        dir.path() +
                        "/log\n"
                        "if [ \"$n\" -lt " +
                        std::to_string(busyTimes) +
                        " ]; then\n"
                        "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 "
                        "(apt-get)' >&2; exit 100\n"
                        "fi\n");
        return RunShell("PATH=" + bin + ":$PATH DRONVIK_APT_WAIT=" + std::to_string(waitSeconds) +
                        " DRONVIK_APT_RETRY_SECONDS=0.05 bash " + SCRIPTS + "/install-deps.sh");
    }
    std::string Log() const {
        std::ifstream in(dir.path() + "/log");
        return {std::istreambuf_iterator<char>(in), {}};
    }
    dv::test::TempDir dir;
    std::string bin = dir.path() + "/bin";
};

TEST_F(InstallDepsTest, WaitsForAnotherPackageManagersLock) {
    const Outcome o = Install(3, 600);
    ASSERT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("Another package manager is at work; waiting"), std::string::npos) << o.output;
    const std::string log = Log();
    EXPECT_NE(log.find("install -y -q --no-install-recommends ccache"), std::string::npos) << log;
    // apt itself is asked to wait for the dpkg lock too, with the time that is left.
    EXPECT_NE(log.find("-o DPkg::Lock::Timeout="), std::string::npos) << log;
}

TEST_F(InstallDepsTest, GivesUpWhenTheLockStaysBusy) {
    const Outcome o = Install(1000000, 1);
    EXPECT_EQ(o.exitCode, 100) << o.output;
    EXPECT_NE(o.output.find("still holds its lock after 1 s"), std::string::npos) << o.output;
    EXPECT_EQ(Log().find(" install "), std::string::npos) << "nothing was installed";
}

}  // namespace
