// The command line: what serving needs, the admin commands, and secrets kept off it.

#include "server/host/Options.h"
#include "server/ServerTestSupport.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace dv::server {
namespace {

std::string Parse(std::vector<std::string> args, Command& out) { return ParseCommandLine(args, out); }

TEST(OptionsTest, ServeAndAdminCommands) {
    Command c;
    ASSERT_EQ(Parse({"--db", "sqlite:/tmp/x.sqlite", "--title-id", "DRONVIK", "--listen", "0.0.0.0:8443", "--tls-cert",
                     "c", "--tls-key", "k", "--threads", "16", "--sign-in-limit", "0", "--argon2-memory-mib", "64"},
                    c),
              "");
    EXPECT_EQ(c.kind, Command::Kind::Serve);
    EXPECT_EQ(c.settings.http.host, "0.0.0.0");
    EXPECT_EQ(c.settings.http.port, 8443);
    EXPECT_EQ(c.settings.http.threads, 16);
    EXPECT_FALSE(c.settings.service.signInLimitEnabled);
    EXPECT_EQ(c.settings.service.passwords.memoryBytes, 64u << 20);
    EXPECT_FALSE(c.settings.social);

    Command e;
    ASSERT_EQ(Parse({"export-player", "0123456789ABCDEF", "--db", "sqlite:x"}, e), "");
    EXPECT_EQ(e.kind, Command::Kind::ExportPlayer);
    EXPECT_EQ(e.playerId, "0123456789ABCDEF");
    Command h;
    ASSERT_EQ(Parse({"--help"}, h), "");
    EXPECT_EQ(h.kind, Command::Kind::Help);

    const std::vector<std::vector<std::string>> wrong = {
        {"--title-id", "DRONVIK"},  // no database
        {"--db", "sqlite:x"},       // no title to serve
        {"--db", "sqlite:x", "--title-id", "has space"},
        {"--db", "sqlite:x", "--title-id", "T", "--listen", "nohost"},
        {"--db", "sqlite:x", "--title-id", "T", "--argon2-memory-mib", "8"},  // below the minimum
        {"--db", "sqlite:x", "--title-id", "T", "--social-app-id", "1"},      // half a social setup
        {"--db", "sqlite:x", "--title-id", "T", "--bogus"},
        {"export-player"},
    };
    for (const auto& args : wrong) {
        Command w;
        EXPECT_NE(Parse(args, w), "") << args.back();
    }
}

TEST(OptionsTest, TheSocialSecretComesFromAFile) {
    testing::TempDir dir;
    const std::string file = dir.File("secret");
    std::ofstream(file) << "app-secret\n";
    Command c;
    ASSERT_EQ(Parse({"--db", "sqlite:x", "--title-id", "T", "--social-verify-url", "https://graph.example.org/v1",
                     "--social-app-id", "77", "--social-app-secret-file", file},
                    c),
              "");
    ASSERT_TRUE(c.settings.social);
    EXPECT_EQ(c.settings.social->appSecret, "app-secret");
    EXPECT_EQ(c.settings.social->appId, "77");
}

// The shipped systemd unit starts a server this build accepts, and systemd reads it without a
// complaint (when systemd-analyze is there to ask).
TEST(OptionsTest, TheSystemdUnitStartsAServerThisBuildAccepts) {
    const std::string unitPath = std::string(DRONVIK_SOURCE_DIR) + "/server/dronvik-backend.service";
    std::ifstream in(unitPath);
    ASSERT_TRUE(in) << unitPath;
    std::string line, exec, unit;
    bool continued = false;
    while (std::getline(in, line)) {
        if (continued || line.starts_with("ExecStart=")) {
            const bool more = !line.empty() && line.back() == '\\';
            std::string part = continued ? line : line.substr(10);
            if (more) part.pop_back();
            exec += " " + part;
            continued = more;
        }
        unit += line + "\n";
    }
    std::istringstream words(exec);
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    ASSERT_GT(args.size(), 1u);
    Command c;
    EXPECT_EQ(Parse({args.begin() + 1, args.end()}, c), "");
    EXPECT_EQ(c.kind, Command::Kind::Serve);
    EXPECT_FALSE(c.settings.http.tlsCertFile.empty()) << "a unit serves beyond loopback, so over TLS";

    if (std::system("command -v systemd-analyze >/dev/null 2>&1") != 0) return;
    testing::TempDir dir;
    const std::string copy = dir.File("dronvik-backend.service");
    const size_t at = unit.find(args[0]);
    std::ofstream(copy) << unit.replace(at, args[0].size(), DRONVIK_BACKEND_EXE);
    FILE* p = popen(("systemd-analyze verify " + copy + " 2>&1").c_str(), "r");
    std::string said;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) said += buf;
    pclose(p);
    EXPECT_EQ(said.find("dronvik-backend.service"), std::string::npos) << said;
}

}  // namespace
}  // namespace dv::server
