// dronvik: the game. Opens the window on the loading screen (or the scene --scene names); with --autoplay a bot plays,
// with
// --headless it plays with no window or sound as fast as the machine allows and prints one
// summary line, and with --screenshot it plays offscreen and saves a frame. --help lists all.
#include "app/Options.h"
#include "app/PauseKeys.h"
#include "autoplay/AutoplayBot.h"
#include "content/Scenes.h"
#include "content/ui/ScreenFonts.h"
#include "platform/engine/Core.h"
#include "platform/engine/FileIO.h"
#include "platform/engine/Memory.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "run/GameManager.h"
#include "run/PlayerController.h"

#include <fmt/format.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// In the data folder; held by the copy of the game that uses the folder.
constexpr const char* DATA_LOCK_FILE = "dronvik.lock";
const Clock::time_point g_mainStart = Clock::now();

std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Seconds since the process was started by the system (from /proc, 10 ms steps), or -1.
double SecondsSinceExec() {
    std::ifstream stat("/proc/self/stat"), uptime("/proc/uptime");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    double up = 0;
    if (!(uptime >> up)) return -1;
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    // Fields after the command name start with the state (field 3); start time is field 22.
    const char* p = text.c_str() + close + 2;
    for (int field = 3; field < 22 && *p; ++field) {
        while (*p && *p != ' ') ++p;
        while (*p == ' ') ++p;
    }
    const double ticks = std::strtod(p, nullptr);
    const long hz = sysconf(_SC_CLK_TCK);
    return hz > 0 ? up - ticks / double(hz) : -1;
}

// Resident memory now and at its peak, in MiB (from /proc; 0 where it cannot be read).
struct Resident {
    double now = 0, peak = 0;
};
Resident ResidentMiB() {
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kb = 0;
        if (key == "VmRSS:" && status >> kb)
            r.now = kb / 1024.0;
        else if (key == "VmHWM:" && status >> kb)
            r.peak = kb / 1024.0;
    }
    return r;
}

// Frame times in steps of 1 microsecond up to 100 ms (longer ones are counted at 100 ms), so a
// soak of any length keeps its median and 99th percentile in a fixed amount of memory.
class FrameTimes {
public:
    void Add(double ms) {
        const double us = std::clamp(ms * 1000.0, 0.0, double(BUCKETS - 1));
        ++counts_[static_cast<size_t>(us)];
        ++total_;
    }
    uint64_t count() const { return total_; }
    bool empty() const { return total_ == 0; }
    // In milliseconds; q in 0 ... 1.
    double Percentile(double q) const {
        if (!total_) return 0.0;
        const uint64_t rank = std::min<uint64_t>(total_ - 1, static_cast<uint64_t>(q * double(total_ - 1) + 0.5));
        uint64_t seen = 0;
        for (size_t i = 0; i < BUCKETS; ++i) {
            seen += counts_[i];
            if (seen > rank) return (double(i) + 0.5) / 1000.0;
        }
        return double(BUCKETS) / 1000.0;
    }

private:
    static constexpr size_t BUCKETS = 100000;
    std::vector<uint32_t> counts_ = std::vector<uint32_t>(BUCKETS, 0);
    uint64_t total_ = 0;
};

// How the scene changes look to the player, from the frames drawn: when the menu first showed
// after the loading screen, and how long each switch from the menu to a run took (from the
// last frame of the menu to the first frame of the run).
class SceneChanges {
public:
    void Frame(const std::string& scene, double now) {
        if (scene == content::LOADING_SCENE && loadingAt_ < 0) loadingAt_ = now;
        if (scene == content::MENU_SCENE && menuAt_ < 0 && loadingAt_ >= 0) menuAt_ = now;
        if (last_ == content::MENU_SCENE && scene == content::RUN_SCENE) menuToRun_.push_back(now - lastAt_);
        last_ = scene;
        lastAt_ = now;
    }
    std::string Describe() const {
        std::string s = menuAt_ >= 0 ? fmt::format("the menu {:.3f} s after the loading screen", menuAt_ - loadingAt_)
                                     : std::string("no menu after a loading screen");
        if (menuToRun_.empty()) return s + ", no run played from the menu";
        std::vector<double> sorted = menuToRun_;
        std::sort(sorted.begin(), sorted.end());
        return s + fmt::format(", menu to run {:.3f} s (median of {}, longest {:.3f} s)", sorted[sorted.size() / 2],
                               sorted.size(), sorted.back());
    }

private:
    double loadingAt_ = -1, menuAt_ = -1, lastAt_ = 0;
    std::string last_;
    std::vector<double> menuToRun_;
};

bool RunBuilt() { return GameManager::instance && GameManager::instance->isOnGamplay && PlayerController::instance; }

// Registers the game's scenes and asks for the one the game starts on: the loading screen, or
// the one --scene names. Empty, after a message, when the build has no such scene.
std::string LoadStartScene(const app::Options& o) {
    content::RegisterScenes();
    const char* name = o.scene.empty()     ? content::LOADING_SCENE
                       : o.scene == "run"  ? content::RUN_SCENE
                       : o.scene == "menu" ? content::MENU_SCENE
                                           : content::TUTORIAL_SCENE;
    if (!dv::SceneManager::IsRegistered(name)) {
        std::fprintf(stderr, "dronvik: this build has no %s scene yet\n", o.scene.c_str());
        return {};
    }
    // The tutorial when asked for, whether or not it has been played.
    if (o.scene == "tutorial") content::PendTutorial();
    // Before the first frame, so that frame already shows it.
    if (!dv::SceneManager::LoadSceneNow(name)) return {};
    return name;
}

// The start scene is in, and a run scene has its controller and runner.
bool StartedWell(const std::string& scene) {
    if (dv::SceneManager::GetActiveScene().name != scene) {
        dv::Log::Error("the {} scene did not load", scene);
        return false;
    }
    if ((scene == content::RUN_SCENE || scene == content::TUTORIAL_SCENE) && !RunBuilt()) {
        dv::Log::Error("the {} scene did not build (no run controller or runner in it)", scene);
        return false;
    }
    return true;
}

// Objects that ride along every scene: the pause keys, and the bot when it plays.
autoplay::AutoplayBot* AddHelpers(dv::Engine& engine, const app::Options& o, bool autoplay) {
    dv::GameObject* holder = dv::GameObject::Create("App");
    engine.DontDestroyOnLoad(holder);
    holder->AddComponent<app::PauseKeys>();
    if (!autoplay) return nullptr;
    auto* bot = holder->AddComponent<autoplay::AutoplayBot>();
    bot->restartAfterDeath = o.restart;
    bot->keepAlive = o.keepAlive;
    return bot;
}

std::string Summary(const autoplay::RunTotals& t, uint64_t frames, const FrameTimes& steps, double wall) {
    return fmt::format(
        "autoplay summary: distance {:.1f} m (best run {:.1f} m), coins {}, infected {}, score {} (best run {}), "
        "deaths {}, frames {}, frame step median {:.3f} ms, p99 {:.3f} ms, {:.0f} frames/s, restarts {} "
        "({} pressed from code), runs played from the menu {}",
        t.distance, t.bestDistance, t.coins, t.infected, t.score, t.bestScore, t.deaths, frames, steps.Percentile(0.5),
        steps.Percentile(0.99), wall > 0 ? double(frames) / wall : 0.0, t.restarts, t.buttonFallbacks, t.menuPlays);
}

int RunHeadless(const app::Options& o) {
    dv::Engine engine({.dataDir = o.dataDir, .seed = o.seed});
    const std::string scene = LoadStartScene(o);
    if (scene.empty()) return 2;
    if (!StartedWell(scene)) return 1;
    autoplay::AutoplayBot* bot = AddHelpers(engine, o, true);
    const double dt = 1.0 / 60.0;
    // Whichever limit comes first; a minute when neither is given.
    uint64_t frames = o.seconds || !o.frames ? uint64_t(std::llround(o.seconds.value_or(60.0) * 60.0)) : 0;
    if (o.frames) frames = frames ? std::min(frames, uint64_t(*o.frames)) : uint64_t(*o.frames);
    FrameTimes steps;
    const Clock::time_point start = Clock::now();
    uint64_t run = 0;
    for (; run < frames && !g_stop && !engine.quitRequested(); ++run) {
        const Clock::time_point t0 = Clock::now();
        engine.Frame(dt);
        steps.Add(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    const double wall = SecondsSince(start);
    const autoplay::RunTotals totals = bot->Totals();
    std::printf("%s\n", Summary(totals, run, steps, wall).c_str());
    std::fflush(stdout);
    engine.Quit();
    return 0;
}

int RunScreenshot(const app::Options& o) {
    dv::Engine engine({.dataDir = o.dataDir, .seed = o.seed});
    const std::string scene = LoadStartScene(o);
    if (scene.empty()) return 2;
    if (!StartedWell(scene)) return 1;
    std::string err;
    dv::GameLoopSettings settings;
    settings.window.offscreen = true;
    settings.window.width = o.windowWidth;
    settings.window.height = o.windowHeight;
    settings.openAudio = false;
    settings.fixedFps = 60;
    settings.renderScale = o.renderScale;
    auto loop = dv::GameLoop::Create(engine, settings, err);
    if (!loop) {
        dv::Log::Error("no offscreen window: {}", err);
        return 1;
    }
    std::unique_ptr<dv::Font> bold = content::ui::AddScreenFonts(loop->drawer(), err);
    if (!bold) dv::Log::Warning("screens without a bold face: {}", err);
    // A picture of the menu is of the menu: the bot plays only from the scenes after it.
    if (autoplay::AutoplayBot* bot = AddHelpers(engine, o, true)) bot->playInMenu = scene != content::MENU_SCENE;
    const int64_t frames = o.frames.value_or(300);
    for (int64_t i = 0; i < frames && !g_stop; ++i) {
        if (!loop->RunFrame()) break;
    }
    int rc = 0;
    if (!loop->SaveScreenshot(o.screenshot, err)) {
        dv::Log::Error("screenshot not written: {}", err);
        rc = 1;
    } else {
        const dv::PixelSize size = loop->window().drawableSize();
        std::printf("wrote %s (%dx%d) after %lld frames\n", o.screenshot.c_str(), size.width, size.height,
                    static_cast<long long>(frames));
    }
    engine.Quit();
    bold.reset();  // its GPU pages go while the window's context stands
    return rc;
}

int RunWindow(const app::Options& o) {
    dv::Engine engine({.dataDir = o.dataDir, .seed = o.seed});
    const double engineAt = SecondsSince(g_mainStart);
    const std::string scene = LoadStartScene(o);
    if (scene.empty()) return 2;
    if (!StartedWell(scene)) return 1;
    std::string err;
    dv::GameLoopSettings settings;
    settings.window.fullscreen = o.fullscreen;
    settings.window.vsync = o.vsync;
    settings.window.width = o.windowWidth;
    settings.window.height = o.windowHeight;
    settings.renderScale = o.renderScale;
    auto loop = dv::GameLoop::Create(engine, settings, err);
    if (!loop) {
        dv::Log::Error("no window: {}", err);
        std::fprintf(stderr,
                     "dronvik: cannot open the window: %s\n"
                     "dronvik: --headless and --screenshot FILE play without a display\n",
                     err.c_str());
        return 1;
    }
    std::unique_ptr<dv::Font> bold = content::ui::AddScreenFonts(loop->drawer(), err);
    if (!bold) dv::Log::Warning("screens without a bold face: {}", err);
    const double windowAt = SecondsSince(g_mainStart);
    const Resident windowRss = ResidentMiB();
    dv::GameLoop::SetPauseHook(app::PauseOnFocusLoss);
    autoplay::AutoplayBot* bot = AddHelpers(engine, o, o.autoplay);

    FrameTimes frameMs;
    double firstFrameAt = -1, firstFrameExec = -1, firstRunFrameAt = -1;
    Resident firstFrameRss;
    Clock::time_point last = Clock::now();
    const Clock::time_point start = last;
    uint64_t frames = 0, runSince = 0;
    SceneChanges changes;
    while (!g_stop) {
        if (!loop->RunFrame()) break;
        ++frames;
        const Clock::time_point now = Clock::now();
        changes.Frame(dv::SceneManager::GetActiveScene().name, SecondsSince(g_mainStart));
        if (firstFrameAt < 0) {
            firstFrameAt = SecondsSince(g_mainStart);
            firstFrameExec = SecondsSinceExec();
            firstFrameRss = ResidentMiB();
        } else if (firstFrameAt >= 0) {
            frameMs.Add(std::chrono::duration<double, std::milli>(now - last).count());
        }
        if (firstRunFrameAt < 0) {
            if (!RunBuilt())
                runSince = 0;
            else if (runSince == 0)
                runSince = frames;
            else
                firstRunFrameAt = SecondsSince(g_mainStart);
        }
        last = now;
        if (o.frames && frames >= uint64_t(*o.frames)) break;
        if (o.seconds && SecondsSince(start) >= *o.seconds) break;
    }
    // Closing the window (or the time being up) quits the engine, which saves the stats.
    if (!engine.quitRequested()) engine.Quit();
    bold.reset();  // its GPU pages go while the window's context stands
    if (o.timings) {
        const Resident end = ResidentMiB();
        const std::string runFrame = firstRunFrameAt < 0
                                         ? std::string("no run")
                                         : fmt::format("the first frame of a run {:.3f} s", firstRunFrameAt);
        std::printf(
            "timings: engine %.3f s, window %.3f s, first drawn frame (%s) %.3f s after main (%.2f s after exec), "
            "%s; %s; resident %.1f MiB with the window, %.1f MiB at the first frame, %.1f MiB at exit, peak %.1f "
            "MiB\n",
            engineAt, windowAt, scene.c_str(), firstFrameAt, firstFrameExec, runFrame.c_str(),
            changes.Describe().c_str(), windowRss.now, firstFrameRss.now, end.now, end.peak);
    }
    if (o.fpsLog && !frameMs.empty()) {
        const double median = frameMs.Percentile(0.5), slow = frameMs.Percentile(0.95);
        std::printf("fps: median %.1f (frame %.2f ms), 5th percentile %.1f (frame %.2f ms), %zu frames\n",
                    1000.0 / median, median, 1000.0 / slow, slow, static_cast<size_t>(frameMs.count()));
    }
    if (bot) std::printf("%s\n", Summary(bot->Totals(), frames, frameMs, SecondsSince(start)).c_str());
    return 0;
}

// Settles the data folder before anything reads or writes it: an absolute path that is a folder,
// used by this copy of the game alone. 0 when the game may go on; otherwise the message is
// printed and the exit status returned.
int ClaimDataFolder(app::Options& o, dv::FileLock& lock) {
    o.dataDir = dv::Application::ResolveDataDir(o.dataDir);
    if (o.dataDir.empty()) {
        std::fprintf(stderr, "dronvik: there is no folder for saves and settings; give one with --data-dir\n");
        return 1;
    }
    std::string why;
    switch (dv::Application::PrepareDataDir(o.dataDir, why)) {
        case dv::Application::DataDirState::READY: break;
        case dv::Application::DataDirState::NOT_A_FOLDER:
            std::fprintf(stderr, "dronvik: the data folder is not a folder: %s; give another with --data-dir\n",
                         why.c_str());
            return 1;
        case dv::Application::DataDirState::UNWRITABLE:
            // The game still runs; the preference store and the saves say what cannot be kept.
            dv::Log::Warning("the data folder: {}", why);
            return 0;
    }
    // Two copies on one folder would overwrite each other's progress, the last writer winning.
    switch (lock.Acquire(o.dataDir + "/" + DATA_LOCK_FILE, why)) {
        case dv::FileLock::Outcome::HELD: return 0;
        case dv::FileLock::Outcome::BUSY:
            std::fprintf(stderr,
                         "dronvik: the game is already running with the data folder %s (%s); close that copy first, "
                         "or give this one another --data-dir\n",
                         o.dataDir.c_str(), why.c_str());
            return 1;
        case dv::FileLock::Outcome::UNAVAILABLE:
            dv::Log::Warning("the data folder cannot be locked against a second copy of the game: {}", why);
            return 0;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    dv::Memory::LimitArenas();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    std::optional<app::Options> options = app::ParseOptions(args, error);
    if (!options) {
        std::fprintf(stderr, "dronvik: %s (try --help)\n", error.c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(app::HelpText().c_str(), stdout);
        return 0;
    }
    dv::FileLock dataLock;
    if (const int rc = ClaimDataFolder(*options, dataLock); rc != 0) return rc;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    if (options->headless) return RunHeadless(*options);
    if (!options->screenshot.empty()) return RunScreenshot(*options);
    return RunWindow(*options);
}
