#pragma once
// The command line of `dronvik`: what the player (or a script) asked for, checked before
// anything starts, so a typo ends with a clear message instead of a half-started game.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    std::string dataDir;            // empty: DRONVIK_DATA_DIR or the platform's folder
    bool headless = false;          // no window, no sound, fixed 1/60 s frames as fast as possible
    bool autoplay = false;          // the bot plays
    bool restart = true;            // the bot restarts after a death (off: the results stay up)
    bool keepAlive = false;         // the bot's runner never dies: one life for the whole run
    std::optional<double> seconds;  // how long to play (headless: game seconds; window: wall seconds)
    std::optional<int64_t> frames;  // how many frames to run (the screenshot's default: 300)
    uint32_t seed = 0;              // 0: from the clock
    bool seedGiven = false;
    std::string screenshot;  // offscreen run that ends by writing this PNG
    std::string scene;       // "run", "menu" or "tutorial"; empty: the loading screen
    bool fullscreen = false;
    int windowWidth = 1280, windowHeight = 720;  // the window's size at start, in points
    bool fpsLog = false;                         // print frame-rate figures at exit
    bool timings = false;                        // print start-up timings
    bool vsync = true;
    float renderScale = 1.0f;  // the 3D scene's share of the window's resolution; 0: automatic
    bool help = false;
};

// Parses argv (without the program name). On a mistake returns nullopt and puts the message
// (without the program name) in error.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

// The --help text.
std::string HelpText();

}  // namespace app
