// The scripts a player runs first, with the programs they call replaced by small stand-ins
// on PATH (no building, no packages installed): play.sh starts the game in the caller's folder.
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

}  // namespace
