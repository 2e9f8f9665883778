#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

namespace {

bool ParsePositiveSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v <= 0.0) return false;
    // A week of frames is far beyond any soak; more would overflow frame counters.
    if (v > 7.0 * 24 * 3600) return false;
    out = v;
    return true;
}

bool ParseUnsigned(const std::string& text, uint64_t max, uint64_t& out) {
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > max) return false;
    out = v;
    return true;
}

const char* const VALUE_OPTIONS[] = {"--data-dir",   "--seconds", "--frames",       "--seed",
                                     "--screenshot", "--scene",   "--render-scale", "--window-size"};
const char* const FLAG_OPTIONS[] = {"--help",       "--headless", "--autoplay", "--no-restart", "--keep-alive",
                                    "--fullscreen", "--fps-log",  "--timings",  "--no-vsync"};

bool TakesValue(const std::string& name) {
    for (const char* option : VALUE_OPTIONS)
        if (name == option) return true;
    return false;
}

bool IsFlag(const std::string& name) {
    for (const char* option : FLAG_OPTIONS)
        if (name == option) return true;
    return false;
}

}  // namespace

std::string HelpText() {
    return "usage: dronvik [options]\n"
           "Opens the game in a window on its loading screen, then the menu; the very first\n"
           "launch plays the tutorial run instead. Swipe with the mouse, or use the arrow keys /\n"
           "WASD (Space taps); Escape or P pauses; F11 toggles fullscreen.\n"
           "\n"
           "options (a value may also follow an '=': --seed=7):\n"
           "  --data-dir DIR     folder for saves, settings and the log\n"
           "                     (default: $DRONVIK_DATA_DIR, else $XDG_DATA_HOME/dronvik)\n"
           "  --fullscreen       start in fullscreen\n"
           "  --window-size WxH  the window's size at start (default 1280x720; 64 ... 16384 each)\n"
           "  --autoplay         a bot plays (in the window too); it restarts after each death\n"
           "  --no-restart       the bot leaves the results on screen after a death\n"
           "  --keep-alive       the bot's runner never dies (no hazard hurts him, the fear bar\n"
           "                     is topped up): one unbroken life, for soaks of a long life\n"
           "  --headless         no window and no sound; needs --autoplay. Frames of 1/60 s run as\n"
           "                     fast as possible and one summary line is printed at the end\n"
           "  --seconds N        stop after N seconds (headless: of game time, default 60;\n"
           "                     window: of wall time, default until the window is closed)\n"
           "  --frames N         stop after N frames, or at --seconds if that comes first\n"
           "                     (with --screenshot: the frame shot, default 300)\n"
           "  --seed S           random seed (0 ... 4294967295; default: from the clock)\n"
           "  --screenshot FILE  play offscreen (autoplay, 60 fps steps) and save the last frame as PNG\n"
           "  --scene NAME       start on a scene instead of the loading screen, for testing: run\n"
           "                     (a first launch's run is the tutorial), menu, or tutorial (the\n"
           "                     tutorial run, even when it has been played)\n"
           "  --fps-log          print the median and 5th-percentile frame rate at exit\n"
           "  --timings          print the time from start to the first drawn frame (the first\n"
           "                     scene's) and to the first frame of a run, and the resident memory\n"
           "  --no-vsync         do not wait for the display between frames\n"
           "  --render-scale S   draw the 3D scene at S times the window's resolution (0.25 ... 1,\n"
           "                     default 1; the interface stays sharp), or 'auto': lower while it\n"
           "                     pays, to keep 60 frames a second\n"
           "  --help             show this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--seed=7" is "--seed 7"; only the first '=' splits, so a value may hold more.
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        if (const size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = a.substr(eq + 1);
            a.resize(eq);
        }
        auto value = [&](const char* what) -> const std::string* {
            if (inlineValue) return &*inlineValue;
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        if (inlineValue && !TakesValue(a)) {
            error = IsFlag(a) ? a + " takes no value" : "unknown option '" + a + "'";
            return std::nullopt;
        }
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--data-dir") {
            const std::string* v = value("a folder");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--data-dir needs a folder, not an empty text";
                return std::nullopt;
            }
            o.dataDir = *v;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--no-restart") {
            o.restart = false;
        } else if (a == "--keep-alive") {
            o.keepAlive = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--fps-log") {
            o.fpsLog = true;
        } else if (a == "--timings") {
            o.timings = true;
        } else if (a == "--no-vsync") {
            o.vsync = false;
        } else if (a == "--window-size") {
            const std::string* v = value("a size such as 1920x1080");
            if (!v) return std::nullopt;
            const size_t x = v->find('x');
            uint64_t width = 0, height = 0;
            if (x == std::string::npos || !ParseUnsigned(v->substr(0, x), 16384, width) ||
                !ParseUnsigned(v->substr(x + 1), 16384, height) || width < 64 || height < 64) {
                error = "--window-size wants a size such as 1920x1080 (64 to 16384 each), not '" + *v + "'";
                return std::nullopt;
            }
            o.windowWidth = static_cast<int>(width);
            o.windowHeight = static_cast<int>(height);
        } else if (a == "--render-scale") {
            const std::string* v = value("a scale from 0.25 to 1, or auto");
            if (!v) return std::nullopt;
            if (*v == "auto") {
                o.renderScale = 0.0f;
            } else {
                char* end = nullptr;
                const double scale = std::strtod(v->c_str(), &end);
                if (v->empty() || *end != '\0' || !(scale >= 0.25 && scale <= 1.0)) {
                    error = "--render-scale wants a scale from 0.25 to 1, or auto, not '" + *v + "'";
                    return std::nullopt;
                }
                o.renderScale = static_cast<float>(scale);
            }
        } else if (a == "--seconds") {
            const std::string* v = value("a number of seconds");
            if (!v) return std::nullopt;
            double s = 0;
            if (!ParsePositiveSeconds(*v, s)) {
                error = "--seconds wants a positive number of seconds (at most a week), not '" + *v + "'";
                return std::nullopt;
            }
            o.seconds = s;
        } else if (a == "--frames") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            uint64_t n = 0;
            if (!ParseUnsigned(*v, uint64_t(7) * 24 * 3600 * 60, n) || n == 0) {
                error = "--frames wants a whole number of frames above 0, not '" + *v + "'";
                return std::nullopt;
            }
            o.frames = static_cast<int64_t>(n);
        } else if (a == "--seed") {
            const std::string* v = value("a number");
            if (!v) return std::nullopt;
            uint64_t n = 0;
            if (!ParseUnsigned(*v, std::numeric_limits<uint32_t>::max(), n)) {
                error = "--seed wants a whole number from 0 to 4294967295, not '" + *v + "'";
                return std::nullopt;
            }
            o.seed = static_cast<uint32_t>(n);
            o.seedGiven = true;
        } else if (a == "--scene") {
            const std::string* v = value("a scene: run, menu or tutorial");
            if (!v) return std::nullopt;
            if (*v != "run" && *v != "menu" && *v != "tutorial") {
                error = "--scene wants run, menu or tutorial, not '" + *v + "'";
                return std::nullopt;
            }
            o.scene = *v;
        } else if (a == "--screenshot") {
            const std::string* v = value("a file name");
            if (!v) return std::nullopt;
            if (v->empty()) {
                error = "--screenshot needs a file name, not an empty text";
                return std::nullopt;
            }
            o.screenshot = *v;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.help) return o;
    if (o.headless && !o.autoplay) {
        error = "--headless needs --autoplay: without a window nobody else can play";
        return std::nullopt;
    }
    if (o.keepAlive && !o.autoplay && o.screenshot.empty()) {
        error = "--keep-alive needs --autoplay: it is the bot that keeps the runner alive";
        return std::nullopt;
    }
    if (o.headless && !o.screenshot.empty()) {
        error = "--screenshot draws offscreen on its own; leave out --headless";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.fullscreen) {
        error = "--screenshot draws offscreen; --fullscreen does not apply";
        return std::nullopt;
    }
    return o;
}

}  // namespace app
