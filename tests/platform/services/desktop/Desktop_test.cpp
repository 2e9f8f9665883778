// The desktop's pieces the share sheet uses: the mail draft's URL, the pictures folder as the
// user folders name it, saving a picture without ever replacing a file, and handing a target to
// the desktop's opener as one argument.

#include "platform/services/desktop/DesktopLauncher.h"
#include "platform/services/desktop/MailDraft.h"
#include "platform/services/desktop/PicturesFolder.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
namespace PF = dv::PicturesFolder;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(MailDraft, EveryReservedByteIsEncodedAndLinesEndInCrLf) {
    struct Case {
        const char* text;
        const char* encoded;
    };
    const Case cases[] = {
        {"Dronvik", "Dronvik"},
        {"a-b.c_d~e", "a-b.c_d~e"},          // unreserved: as it is
        {"two words", "two%20words"},        // never '+'
        {"a&b=c?d#e", "a%26b%3Dc%3Fd%23e"},  // nothing ends a field early
        {"1+1%", "1%2B1%25"},
        {"line\nnext\r\nlast\rend", "line%0D%0Anext%0D%0Alast%0D%0Aend"},
        {"caf\xC3\xA9", "caf%C3%A9"},  // UTF-8 byte by byte
        {"https://x.org/a?b", "https%3A%2F%2Fx.org%2Fa%3Fb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dv::MailtoUrl("s", c.text), std::string("mailto:?subject=s&body=") + c.encoded) << c.text;
    EXPECT_EQ(dv::MailtoUrl("Hi & bye", "Run!\nhttps://x.org/?a=1&b=2"),
              "mailto:?subject=Hi%20%26%20bye&body=Run%21%0D%0Ahttps%3A%2F%2Fx.org%2F%3Fa%3D1%26b%3D2");
}

TEST(PicturesFolderTest, UserDirsLinesAreReadAsTheDesktopReadsThem) {
    struct Case {
        const char* file;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/ann/Bilder"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\n  XDG_PICTURES_DIR = \"/data/pics/\"\n", "/data/pics"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/home/ann/My \"Pics\""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/home/ann/b"},  // the last one wins
        {"XDG_PICTURES_DIR=\"Pictures\"\n", std::nullopt},                                // relative: not a folder
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},                                  // the home itself: none
        {"XDG_PICTURES_DIR=\"$HOMEX/p\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"$HOME/open\n", std::nullopt},  // unterminated
        {"XDG_PICTURES_DIRS=\"$HOME/p\"\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PF::FromUserDirs(c.file, "XDG_PICTURES_DIR", "/home/ann"), c.folder) << c.file;
}

class PicturesFolderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"}) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }
    std::string home() const { return dir_.path(); }
    dv::test::TempDir dir_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(PicturesFolderFiles, TheUserDirsFileThenTheEnvironmentThenThePicturesFolderOfHome) {
    EXPECT_EQ(PF::Resolve(), home() + "/Pictures");
    setenv("XDG_PICTURES_DIR", "/srv/shots", 1);
    EXPECT_EQ(PF::Resolve(), "/srv/shots");
    fs::create_directories(home() + "/cfg");
    Write(home() + "/cfg/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    setenv("XDG_CONFIG_HOME", (home() + "/cfg").c_str(), 1);
    EXPECT_EQ(PF::Resolve(), home() + "/Bilder");
    EXPECT_EQ(PF::ForDisplay(home() + "/Bilder/x.png"), "~/Bilder/x.png");
    EXPECT_EQ(PF::ForDisplay("/srv/shots"), "/srv/shots");
}

TEST_F(PicturesFolderFiles, ANewPictureNeverReplacesAFile) {
    const std::string folder = home() + "/Pictures/Dronvik";
    const std::vector<uint8_t> first{1, 2, 3}, second{4, 5};
    std::string path, why;
    ASSERT_TRUE(PF::SaveNew(folder, "Dronvik shot", ".png", first, path, why)) << why;
    EXPECT_EQ(path, folder + "/Dronvik shot.png");
    ASSERT_TRUE(PF::SaveNew(folder, "Dronvik shot", ".png", second, path, why)) << why;
    EXPECT_EQ(path, folder + "/Dronvik shot (2).png");
    EXPECT_EQ(Read(folder + "/Dronvik shot.png"), std::string("\x01\x02\x03"));
    EXPECT_EQ(Read(path), std::string("\x04\x05"));
    // Someone else's file under the next name is skipped, untouched.
    Write(folder + "/Dronvik shot (3).png", "theirs");
    ASSERT_TRUE(PF::SaveNew(folder, "Dronvik shot", ".png", first, path, why)) << why;
    EXPECT_EQ(path, folder + "/Dronvik shot (4).png");
    EXPECT_EQ(Read(folder + "/Dronvik shot (3).png"), "theirs");
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        EXPECT_NE(e.path().filename().string()[0], '.') << "no temporary file left behind";
        ++files;
    }
    EXPECT_EQ(files, 4u);

    Write(home() + "/blocked", "a file where the folder should be");
    EXPECT_FALSE(PF::SaveNew(home() + "/blocked/Dronvik", "x", ".png", first, path, why));
    EXPECT_NE(why.find("blocked"), std::string::npos) << why;
}

// The opener gets the target as its one argument, whatever the target holds: no shell ever
// reads it. A stand-in for xdg-open records what it was given.
TEST(DesktopLauncherTest, TheTargetIsOneArgumentAndNeverAShellCommand) {
    dv::test::TempDir dir;
    const std::string opener = dir.path() + "/fake-open", record = dir.path() + "/args";
    Write(opener, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n--\\n' \"$a\" >> '" + record + "'; done\n");
    fs::permissions(opener, fs::perms::owner_all);
    const std::string target = "mailto:?body=a b;touch " + dir.path() + "/pwned $(id) `id` \"q\" 'q' & | > x";
    dv::XdgLauncher launcher(opener);
    std::string why;
    ASSERT_TRUE(launcher.Open(target, why)) << why;
    for (int i = 0; i < 200 && Read(record).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(Read(record), target + "\n--\n");
    EXPECT_FALSE(fs::exists(dir.path() + "/pwned"));
    EXPECT_FALSE(fs::exists(dir.path() + "/x"));

    dv::XdgLauncher missing(dir.path() + "/no-such-opener");
    EXPECT_FALSE(missing.Open("https://x.org", why));
    EXPECT_NE(why.find("no-such-opener"), std::string::npos) << why;
}

}  // namespace
