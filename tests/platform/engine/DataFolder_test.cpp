// Where the data folder is: the command line, our own variable, then the XDG rule (a relative
// XDG_DATA_HOME is ignored), and a home folder from the user database when HOME is unusable.
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Sets (or, with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsTheCommandLineTheEnvironmentAndTheXdgRule) {
    const std::string cwd = std::filesystem::current_path().string();
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_TRUE(user && user->pw_dir && user->pw_dir[0] == '/');
    const std::string userHome = user->pw_dir;
    using Env = std::optional<std::string>;
    struct Case {
        const char* what;
        std::string commandLine;
        Env ours, xdg, home;
        std::string expected;
        const char* warning;  // a fragment of the one warning, or null for none
    };
    const Case cases[] = {
        {"command line, relative", "saves", "/ours", "/xdg", "/home/p", cwd + "/saves", nullptr},
        {"our variable", "", "/ours/data", "/xdg", "/home/p", "/ours/data", nullptr},
        {"XDG_DATA_HOME", "", std::nullopt, "/xdg", "/home/p", "/xdg/dronvik", nullptr},
        {"HOME", "", std::nullopt, std::nullopt, "/home/p", "/home/p/.local/share/dronvik", nullptr},
        {"empty XDG_DATA_HOME", "", "", "", "/home/p", "/home/p/.local/share/dronvik", nullptr},
        {"relative XDG_DATA_HOME", "", std::nullopt, "rel/data", "/home/p", "/home/p/.local/share/dronvik",
         "XDG_DATA_HOME (rel/data) is not an absolute path, so it is ignored"},
        {"no HOME", "", std::nullopt, std::nullopt, std::nullopt, userHome + "/.local/share/dronvik",
         "HOME is not set; using the home folder"},
        {"relative HOME", "", std::nullopt, std::nullopt, "me", userHome + "/.local/share/dronvik",
         "HOME (me) is not an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv ours("DRONVIK_DATA_DIR", c.ours), xdg("XDG_DATA_HOME", c.xdg), home("HOME", c.home);
        dv::LogCapture log;
        EXPECT_EQ(dv::Application::ResolveDataDir(c.commandLine), c.expected);
        if (c.warning) {
            ASSERT_EQ(log.Count(dv::LogLevel::WARNING), 1);
            EXPECT_TRUE(log.Contains(dv::LogLevel::WARNING, c.warning)) << log.Lines().front().text;
            EXPECT_TRUE(log.Contains(dv::LogLevel::WARNING, "the data folder is " + c.expected))
                << "says where it went: " << log.Lines().front().text;
        } else {
            EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        }
    }
}

}  // namespace
