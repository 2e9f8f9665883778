// The `dronvik` program as a user or a script runs it: its options, the headless self-playing
// soak and its summary line, and the offscreen screenshot; and the picture a played run
// shows (the HUD along the top, the runner in the middle of the lower screen).
#include "autoplay/AutoplayBot.h"
#include "content/Scenes.h"
#include "content/ui/ScreenFonts.h"
#include "persistence/PrefKeys.h"
#include "persistence/SaveSystem.h"
#include "platform/engine/Core.h"
#include "platform/engine/FileIO.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/render/ImageCodec.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// The macro is a string literal that the compiler joins with the one after it, so the path is
// fixed when the tests are built.
const std::string BINARY = DRONVIK_BINARY_DIR "/src/dronvik";

// The -1 stays when no exit code could be had. A process's own code is never negative, so -1
// cannot pass for one.
struct Result {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// Makes one shell word of s. Inside single quotes the quote itself is the one special character,
// so it is written as close, escaped quote, reopen: it's becomes 'it'\''s'. An empty string
// becomes '', which still reaches the program as an argument; the empty --data-dir case depends on
// that.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// env: what `env` is given before the game (variables to unset or set).
Result RunGame(const std::vector<std::string>& args, const std::string& env = "") {
    // env goes in unquoted so that the shell splits it into several words, which means callers
    // must hand over text the shell can take as it stands. The arguments are quoted. The dummy
    // audio driver comes last and so wins over one set in env.
    std::string cmd = "env " + env + " SDL_AUDIODRIVER=dummy " + Quote(BINARY);
    for (const std::string& a : args) cmd += " " + Quote(a);
    // popen hands back stdout alone; without this, messages written to stderr would be missing
    // from the output.
    cmd += " 2>&1";
    Result r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
    // The pipe is read to its end first. Closing it while the game still writes could end the game
    // with a broken pipe and change the result.
    const int status = pclose(p);
    // pclose returns a wait status, not an exit code. A game ended by a signal shows up as -1, or
    // as 128 plus the signal number if the shell reports it; neither equals the 0, 1 or 2 expected
    // here.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Picks the lines holding the tag "[error]" at whatever position, in the order they were printed.
std::vector<std::string> ErrorLines(const std::string& output) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        // A last line without a newline still counts as a line.
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.find("[error]") != std::string::npos) found.push_back(line);
        // Steps over the newline. After an unterminated last line start becomes size + 1, which
        // ends the loop too.
        start = end + 1;
    }
    return found;
}

TEST(AppOptions, MistakesEndWithAMessageAndExitCode2) {
    struct Bad {
        std::vector<std::string> args;
        // Searched for as a piece of the output, so the words around it may change without failing
        // the test.
        const char* says;
    };
    // Several values sit at the edge of what a parser might let through: "12x" begins with a valid
    // number, nan compares false with everything and so slips past a plain "<= 0" check, and
    // 4294967296 is 2^32, one more than 32 unsigned bits hold. The last four rows go through the
    // --name=value form.
    const Bad cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--seconds"}, "--seconds needs"},
        {{"--seconds", "ten"}, "positive number of seconds"},
        {{"--seconds", "-5"}, "positive number of seconds"},
        {{"--seconds", "nan"}, "positive number of seconds"},
        {{"--frames", "0"}, "--frames wants"},
        {{"--frames", "12x"}, "--frames wants"},
        {{"--seed", "-1"}, "--seed wants"},
        {{"--seed", "4294967296"}, "--seed wants"},
        {{"--data-dir"}, "--data-dir needs"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--screenshot"}, "--screenshot needs"},
        {{"--headless"}, "--headless needs --autoplay"},
        {{"--keep-alive"}, "--keep-alive needs --autoplay"},
        {{"--render-scale", "0.1"}, "--render-scale wants"},
        {{"--render-scale", "fast"}, "--render-scale wants"},
        {{"--window-size", "1920"}, "--window-size wants"},
        {{"--window-size", "10x10"}, "--window-size wants"},
        {{"--scene", "shop"}, "--scene wants run, menu or tutorial, not 'shop'"},
        {{"--headless", "--autoplay", "--screenshot", "x.png"}, "leave out --headless"},
        {{"--seed=4294967296"}, "--seed wants"},
        {{"--data-dir="}, "--data-dir needs a folder"},
        {{"--headless=yes", "--autoplay"}, "--headless takes no value"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
    };
    // The checks are EXPECTs, so one failing row does not hide the rows after it.
    for (const Bad& c : cases) {
        const Result r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args[0] << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << "wanted '" << c.says << "' in: " << r.output;
        EXPECT_NE(r.output.find("--help"), std::string::npos) << "points to --help: " << r.output;
    }
}

TEST(AppOptions, AValueMayFollowAnEqualsSign) {
    dv::test::TempDir dir;
    const Result r = RunGame({"--headless", "--autoplay", "--seconds=0.5", "--seed=4", "--data-dir=" + dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Half a second at 60 frames a second is 30 frames. The comma keeps 300 from matching.
    EXPECT_NE(r.output.find("frames 30,"), std::string::npos) << r.output;
    // The save file turning up here shows that the folder after the equals sign was the one used.
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/stats.tarnix"));
}

TEST(AppDataFolder, AFileWhereTheFolderBelongsEndsTheGameAtOnce) {
    dv::test::TempDir dir;
    // The braces below close the stream, so the text is on disk before the game starts.
    const std::string file = dir.path() + "/saves";
    { std::ofstream(file) << "not a folder"; }
    // Two ways to be wrong: the path itself is a file, or a parent of it is, so that the folder
    // cannot be created.
    for (const std::string& path : {file, file + "/inner"}) {
        const Result r = RunGame({"--headless", "--autoplay", "--seconds", "1", "--data-dir", path});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("the data folder is not a folder"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("autoplay summary"), std::string::npos) << "nothing ran: " << r.output;
    }
    // The refusal must also leave the user's file as it was.
    std::ifstream in(file);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "not a folder");
}

TEST(AppDataFolder, ASecondCopyOnTheSameFolderSaysSoAndLeaves) {
    dv::test::TempDir dir;
    {
        // Another copy of the game holds the folder.
        dv::FileLock other;
        std::string why;
        // The lock is taken by the test process itself, while the game started below is a separate
        // process and meets it as a stranger would.
        ASSERT_EQ(other.Acquire(dir.path() + "/dronvik.lock", why), dv::FileLock::Outcome::HELD) << why;
        const Result second = RunGame({"--headless", "--autoplay", "--seconds", "1", "--data-dir", dir.path()});
        EXPECT_EQ(second.exitCode, 1) << second.output;
        EXPECT_NE(second.output.find("the game is already running with the data folder " + dir.path()),
                  std::string::npos)
            << second.output;
        // The message names the holder of the lock, which here is this test.
        EXPECT_NE(second.output.find("process " + std::to_string(::getpid())), std::string::npos) << second.output;
        EXPECT_FALSE(std::filesystem::exists(dir.path() + "/stats.tarnix")) << "the second copy wrote nothing";
    }
    // Once the first copy is gone (however it ended), the folder is free again.
    const Result later = RunGame({"--headless", "--autoplay", "--seconds", "1", "--data-dir", dir.path()});
    // The scope above has ended and destroyed the lock object, so the same command that was
    // refused before now plays.
    EXPECT_EQ(later.exitCode, 0) << later.output;
}

TEST(AppOptions, HelpListsEveryOption) {
    const Result r = RunGame({"--help"});
    EXPECT_EQ(r.exitCode, 0);
    // This list is kept by hand: an option added to the program is not checked until it is added
    // here.
    for (const char* option : {"--data-dir", "--headless", "--autoplay", "--seconds", "--seed", "--screenshot",
                               "--frames", "--fullscreen", "--fps-log", "--timings", "--no-restart", "--keep-alive",
                               "--no-vsync", "--scene", "--render-scale", "--window-size", "--help"})
        EXPECT_NE(r.output.find(option), std::string::npos) << option << " missing from:\n" << r.output;
}

TEST(AppHeadless, TwoMinutesOfAutoplayRunFarWithoutErrors) {
    dv::test::TempDir dir;
    const Result r = RunGame({"--headless", "--autoplay", "--seconds", "120", "--seed", "1", "--data-dir", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Groups by number: 1 distance, 2 best distance, 3 coins, 4 infected, 5 score, 6 best score, 7
    // deaths, 8 frames, 9 median, 10 p99, 11 frames per second, 12 restarts, 13 restarts pressed
    // from code. A new group in the middle shifts the indexes used below.
    const std::regex summary(
        R"(autoplay summary: distance ([0-9.]+) m \(best run ([0-9.]+) m\), coins (\d+), infected (\d+), score (\d+) )"
        R"(\(best run (\d+)\), deaths (\d+), frames (\d+), frame step median ([0-9.]+) ms, p99 ([0-9.]+) ms, )"
        R"((\d+) frames/s, restarts (\d+) \((\d+) pressed from code\))");
    // The matches point into r.output, so r has to stay alive and unchanged while m is read.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, summary)) << r.output;
    EXPECT_GT(std::stod(m[1]), 300.0) << m[0];
    // The first distance covers all lives together, so a single run can equal it but not exceed
    // it.
    EXPECT_LE(std::stod(m[2]), std::stod(m[1]));
    EXPECT_GT(std::stoi(m[3]), 0) << "the bot picks up coins: " << m[0];
    EXPECT_GT(std::stoi(m[5]), 0);
    // 7200 frames: the length is counted in game time, however fast the machine gets through it.
    EXPECT_EQ(std::stoi(m[8]), 120 * 60);
    EXPECT_LE(std::stod(m[9]), std::stod(m[10]));
    // The message is evaluated on failure alone, when the list has at least one line; front() on
    // an empty list would be undefined.
    EXPECT_TRUE(ErrorLines(r.output).empty()) << ErrorLines(r.output).front();
    // Each finished life was restarted by a tap on the results' restart button (the last
    // one may still be on its death screen when the time is up).
    const int deaths = std::stoi(m[7]), restarts = std::stoi(m[12]);
    // With 3 deaths, 2 or 3 restarts are right: 2 if time ran out on the last death screen.
    EXPECT_GE(restarts, deaths - 1) << m[0];
    EXPECT_LE(restarts, deaths);
    EXPECT_EQ(std::stoi(m[13]), 0) << "restarts needed no press from code: " << m[0];
}

TEST(AppHeadless, KeepAlivePlaysOneUnbrokenLife) {
    dv::test::TempDir dir;
    // Seed 1's first life ends within half a minute without the switch.
    const Result r = RunGame(
        {"--headless", "--autoplay", "--keep-alive", "--seconds", "150", "--seed", "1", "--data-dir", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    // A dot does not match a newline in this regex, so the three figures must come from one line.
    ASSERT_TRUE(
        std::regex_search(r.output, m, std::regex(R"(distance ([0-9.]+) m .* deaths (\d+), .* restarts (\d+))")))
        << r.output;
    EXPECT_EQ(m[2], "0") << m[0];
    EXPECT_EQ(m[3], "0") << m[0];
    // 2000 m in 150 s is a little over 13 m/s on average, which a runner kept alive but stuck
    // would not reach.
    EXPECT_GT(std::stod(m[1]), 2000.0) << "the run keeps moving: " << m[0];
}

TEST(AppHeadless, SameSeedPlaysTheSameRun) {
    // Two fresh folders, so that nothing saved by the first run can influence the second.
    dv::test::TempDir a, b;
    const Result first =
        RunGame({"--headless", "--autoplay", "--seconds", "20", "--seed", "7", "--data-dir", a.path()});
    const Result second =
        RunGame({"--headless", "--autoplay", "--seconds", "20", "--seed", "7", "--data-dir", b.path()});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(second.exitCode, 0) << second.output;
    // Cuts the summary from the distance to the frame count. The frame times after it differ from
    // run to run even when the play is identical. Without a match the result is an empty string.
    auto played = [](const std::string& out) {
        std::smatch m;
        std::regex_search(out, m, std::regex(R"(distance .* frames \d+)"));
        return m.str();
    };
    // Two failed matches would be equal as well, so an empty text is ruled out first.
    EXPECT_FALSE(played(first.output).empty());
    EXPECT_EQ(played(first.output), played(second.output));
}

TEST(AppHeadless, StoppedEarlyItStillReports) {
    // RunGame waits for the game to end by itself, so this test builds its own command: the game
    // goes to the background, and its output to a file that is read afterwards.
    dv::test::TempDir dir;
    // A soak stopped by the system (Ctrl-C, a CI timeout) still ends with its summary line.
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + Quote(BINARY) +
                            " --headless --autoplay --seconds 100000 --seed 2 --data-dir " + Quote(dir.path()) + " > " +
                            Quote(dir.path() + "/out.txt") + " 2>&1 & pid=$!; sleep 1.5; kill -TERM $pid; wait $pid";
    // The shell's last command is the wait, so its status is the game's own. A game that did not
    // handle SIGTERM would give 143 (128 + 15) instead of 0.
    const int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::ifstream in(dir.path() + "/out.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(out.find("autoplay summary: distance"), std::string::npos) << out;
}

TEST(AppHeadless, QuittingSavesTheRunInProgress) {
    dv::test::TempDir dir;
    {
        // A returning player: an ordinary run, not the first launch's tutorial.
        dv::Engine setup({.dataDir = dir.path(), .logToFile = false});
        // Prefs is reached through static calls and so needs the engine above to be alive. The
        // scope ends that engine before the game starts on the same folder.
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
    }
    // Straight into the run (a returning player's start goes to the menu first).
    const Result r = RunGame(
        {"--headless", "--autoplay", "--scene", "run", "--seconds", "12", "--seed", "1", "--data-dir", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.output, m, std::regex(R"(coins (\d+), infected (\d+), .* deaths (\d+),)")))
        << r.output;
    ASSERT_EQ(m[3], "0") << "the first life is still running after 12 s with this seed: " << m[0];
    // With zero coins or people the comparisons with the save below would hold even if nothing had
    // been saved.
    ASSERT_GT(std::stoi(m[1]), 0);
    ASSERT_GT(std::stoi(m[2]), 0);
    // Nothing but the quit has saved yet: the balance holds the coins of the unfinished run.
    dv::Engine reader({.dataDir = dir.path(), .logToFile = false});
    // Also a static call: it reads the folder of the engine just created.
    const std::optional<dv::StatsData> stats = dv::SaveSystem::LoadStats();
    ASSERT_TRUE(stats);
    // The folder was new, so the saved totals can equal this single run's figures.
    EXPECT_EQ(stats->coinsCollected, std::stoi(m[1]));
    EXPECT_EQ(stats->totalInfectedCollected, std::stoi(m[2])) << "the people of the run, counted like its coins";
}

TEST(AppScreenshot, WritesAPictureOfTheWindowSize) {
    dv::test::TempDir dir;
    const std::string file = dir.path() + "/shot.png";
    const Result r = RunGame({"--screenshot", file, "--frames", "120", "--seed", "3", "--data-dir", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(ErrorLines(r.output).empty()) << ErrorLines(r.output).front();
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const dv::DecodedImage png = dv::ImageCodec::DecodePng(bytes);
    // The size and pixels mean something only after a successful decode, so a failure stops here
    // with the decoder's message.
    ASSERT_TRUE(png.ok()) << png.error;
    EXPECT_EQ(png.image.width(), 1280);
    EXPECT_EQ(png.image.height(), 720);
    std::set<uint32_t> colours;
    // Every seventh pixel both ways: 183 columns by 103 rows, about 18,800 samples, plenty for
    // counting colours without visiting the whole picture.
    for (int y = 0; y < png.image.height(); y += 7)
        for (int x = 0; x < png.image.width(); x += 7) {
            const dv::Rgba8 p = png.image.Pixel(x, y);
            // Packs red, green and blue into one number for the set. Alpha is left out, so a
            // difference in transparency alone is not a new colour.
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
        }
    EXPECT_GT(colours.size(), 50u) << "a drawn scene, not a cleared screen";

    // The parent folders do not exist, so the picture cannot be written, and a script must learn
    // that from the exit code.
    const Result unwritable =
        RunGame({"--screenshot", dir.path() + "/no/such/folder/shot.png", "--frames", "2", "--data-dir", dir.path()});
    EXPECT_EQ(unwritable.exitCode, 1) << unwritable.output;
}

TEST(AppScreenshot, TheWindowSizeOptionSizesThePicture) {
    dv::test::TempDir dir;
    const std::string file = dir.path() + "/small.png";
    const Result r = RunGame(
        {"--screenshot", file, "--window-size", "640x360", "--frames", "10", "--seed", "3", "--data-dir", dir.path()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const dv::DecodedImage png = dv::ImageCodec::DecodePng(bytes);
    ASSERT_TRUE(png.ok()) << png.error;
    // Both numbers differ from the 1280 x 720 of the test above, so the default size cannot pass
    // here.
    EXPECT_EQ(png.image.width(), 640);
    EXPECT_EQ(png.image.height(), 360);
}

// A window asked for with no display to show it: a clear message and exit 1, not a game running
// invisibly (SDL would fall back to its offscreen driver). Asked for by name, offscreen works.
TEST(AppWindow, WithNoDisplayItSaysSoAndExits1) {
    dv::test::TempDir dir;
    // An X server with number N keeps a socket named XN in this folder. The first number from 90
    // up without one is taken as a display where nobody answers.
    int free = 90;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
    const std::string display = ":" + std::to_string(free);
    struct Case {
        std::string env;
        const char* says;
    };
    // The first row names a dead display, the second none at all. The other variables are unset
    // because the machine running the tests may have them, and they would open another way to a
    // window. The -u options precede the assignments, as env requires.
    const Case cases[] = {
        {"-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY DISPLAY=" + display, "no X server answers at DISPLAY=:"},
        {"-u SDL_VIDEODRIVER -u WAYLAND_DISPLAY -u DISPLAY", "DISPLAY is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        // Without the check the game would play its 60 frames unseen and exit 0.
        const Result r = RunGame({"--frames", "60", "--data-dir", dir.path()}, c.env);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find("cannot open the window: no display to open a window on"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    // The counterpart: the same dead display, but with the driver chosen by name, must play and
    // exit 0.
    const Result named = RunGame({"--frames", "5", "--data-dir", dir.path()},
                                 "-u WAYLAND_DISPLAY DISPLAY=" + display + " SDL_VIDEODRIVER=offscreen");
    EXPECT_EQ(named.exitCode, 0) << named.output;
}

// Fullscreen on an X server with no window manager: nobody resizes the window, so the game
// must lay out and draw for the window it has, not for the screen SDL says it fills.
TEST(AppWindow, FullscreenWithoutAWindowManagerDrawsForTheWindowItHas) {
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "no Xvfb";
    dv::test::TempDir dir;
    // Counting from 140 rather than 90 keeps this server away from the number the test above
    // expects to be dead, should both run at once.
    int free = 140;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free))) ++free;
    const std::string display = ":" + std::to_string(free);
    // The server's own output is thrown away, so the process number echoed by the shell is the one
    // thing in the pipe.
    const std::string start = "Xvfb " + display + " -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 & echo $!";
    FILE* p = popen(start.c_str(), "r");
    ASSERT_NE(p, nullptr);
    long xvfb = 0;
    ASSERT_EQ(fscanf(p, "%ld", &xvfb), 1);
    pclose(p);
    // The server needs a moment before it accepts connections; its socket is awaited for up to 100
    // x 0.05 s = 5 s.
    for (int i = 0; i < 100 && !std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(free)); ++i)
        std::system("sleep 0.05");
    const Result r = RunGame({"--fullscreen", "--scene", "run", "--frames", "20", "--data-dir", dir.path()},
                             "-u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 DISPLAY=" + display);
    // Stopped before the checks, since a failing ASSERT leaves the function and the server would
    // stay behind.
    std::system(("kill " + std::to_string(xvfb)).c_str());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The screen is 1920 x 1080, so a game that trusted the screen size would report that here.
    EXPECT_NE(r.output.find("game loop: 1280x720 pixels on the x11 video driver"), std::string::npos)
        << "the window keeps its 1280 x 720 without a window manager:\n"
        << r.output;
}

// Where things are in a frame of a played run, from what changes when each is hidden.
class AppPictureTest : public dv::test::EngineFixture {};

// What differs between two pictures. The means stay 0 when nothing does, so check count before
// reading them.
struct Changed {
    int count = 0;
    double meanX = 0, meanY = 0;  // fractions of the width and height, y from the top
    int inTopQuarter = 0;
};

// Both pictures must have the same size, as a's width and height bound the reads from b.
Changed Diff(const dv::Bitmap& a, const dv::Bitmap& b) {
    Changed c;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const dv::Rgba8 p = a.Pixel(x, y), q = b.Pixel(x, y);
            // The three channel differences are added up: 7 in each makes 21 and is ignored, 8 in
            // each makes 24 and counts. Small shifts in shade therefore do not look like a moved
            // object.
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) < 24) continue;
            ++c.count;
            c.meanX += x;
            c.meanY += y;
            // The comparison adds 1 or 0. At a height of 720 the top quarter is rows 0 to 179.
            c.inTopQuarter += y < a.height() / 4;
        }
    // No changed pixels would mean dividing by zero.
    if (c.count) {
        // Turns the sum into a mean and a fraction in one step: pixels at x 320 and 960 in a width
        // of 1280 give 1280 / (2 x 1280) = 0.5.
        c.meanX /= double(c.count) * a.width();
        c.meanY /= double(c.count) * a.height();
    }
    return c;
}

TEST_F(AppPictureTest, HudAlongTheTopAndTheRunnerInTheMiddle) {
    dv::GameLoopSettings settings;
    settings.window.offscreen = true;
    settings.window.vsync = false;
    settings.openAudio = false;
    // A fixed step makes the 180 frames below exactly 3 s of play on a slow or a fast machine.
    settings.fixedFps = 60;
    dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
    content::RegisterScenes();
    dv::SceneManager::LoadScene(content::RUN_SCENE);
    std::string err;
    auto loop = dv::GameLoop::Create(engine(), settings, err);
    ASSERT_TRUE(loop) << err;
    std::unique_ptr<dv::Font> bold = content::ui::AddScreenFonts(loop->drawer(), err);
    auto* holder = dv::GameObject::Create("Autoplay");
    // The bot's object must outlive scene loads, or nobody would be left to play.
    engine().DontDestroyOnLoad(holder);
    holder->AddComponent<autoplay::AutoplayBot>();
    // The picture is the point here, not the bot's luck: nothing on the track ends this life.
    ASSERT_TRUE(loop->RunFrame());
    // Asked for after the first frame, once the loaded scene has come up.
    ASSERT_TRUE(PlayerController::instance);
    // Far longer than the 3 s played, so it cannot run out before the pictures are taken.
    PlayerController::instance->invincibleTimer = 1000.0f;
    for (int i = 0; i < 180; ++i) ASSERT_TRUE(loop->RunFrame());
    GameManager* gm = GameManager::instance.get();
    PlayerController* runner = PlayerController::instance.get();
    ASSERT_TRUE(gm && runner && gm->inGameScreen);
    ASSERT_TRUE(gm->canMove) << "the bot started the run and is still alive at 3 s (started " << gm->gameStarted
                             << ", down " << runner->hazardColider << ", " << gm->distanceCovered << " m)";

    // No frame is run between the three captures, so the game stands still and a difference comes
    // from what was hidden. Each part is shown again before the next is hidden; otherwise the
    // runner's picture would lack the HUD as well.
    const dv::Bitmap full = loop->CaptureScreen();
    gm->inGameScreen->SetActive(false);
    const dv::Bitmap noHud = loop->CaptureScreen();
    gm->inGameScreen->SetActive(true);
    runner->gameObject()->SetActive(false);
    const dv::Bitmap noRunner = loop->CaptureScreen();
    runner->gameObject()->SetActive(true);

    const Changed hud = Diff(full, noHud);
    EXPECT_GT(hud.count, 5000) << "the HUD is drawn";
    // At least about 80 percent of the changed pixels, in whole numbers: multiplying before
    // dividing keeps 8 / 10 from becoming 0.
    EXPECT_GT(hud.inTopQuarter, hud.count * 8 / 10) << "and sits along the top (mean y " << hud.meanY << ")";

    const Changed figure = Diff(full, noRunner);
    EXPECT_GT(figure.count, 1500) << "the runner is drawn";
    EXPECT_GT(figure.meanX, 0.3);
    EXPECT_LT(figure.meanX, 0.7) << "near the middle of the width";
    // y grows downwards, so a larger mean is lower on the screen.
    EXPECT_GT(figure.meanY, 0.3) << "below the HUD, in the lower part of the screen";
    // The fonts were made with the loop's drawer, so they are released before the loop that owns
    // it.
    bold.reset();
    loop.reset();
}

}  // namespace
