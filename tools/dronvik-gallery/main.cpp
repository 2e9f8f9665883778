// dronvik-gallery OUT.png [WIDTH HEIGHT]: every model of the game in rows, rendered offscreen
// on the curved world's renderer with its light and fog.
// dronvik-gallery --icons OUT.png: the UI pictures side by side on a grey background.
// dronvik-gallery --scene OUT.png [FRAMES] [SEED]: the run scene after FRAMES frames (the run
// started by a tap at frame 10, nobody steering), in a throwaway data folder.
// dronvik-gallery --revive PREFIX: a death, the save-me offer, the revive button pressed, the
// local ad player watched to the end and closed, the runner back: PREFIX-saveme.png,
// PREFIX-ad.png, PREFIX-back.png.
// dronvik-gallery --screens PREFIX [WIDTH HEIGHT]: the run's screens in one window shape, with
// every notice up at once: PREFIX-start.png (before the first touch), PREFIX-hud.png (a low
// fear bar, a distance and an achievement notice), PREFIX-pause.png, PREFIX-saveme.png (with
// an achievement notice) and PREFIX-results.png.
// dronvik-gallery --first-minute [FIRST_SEED LAST_SEED [SECONDS]]: no picture: the autoplay
// bot plays one life per seed (headless, 60 frames a second) and a line per seed says when and
// by what it died, how full the fear bar was at 30, 60, 90 and 120 s and how many people it
// had bumped by 30 and 60 s; then the median survival time.
// dronvik-gallery --roof PREFIX [SEED] [WIDTH HEIGHT]: the autoplay bot plays until the runner
// has stood on a roof for a moment: PREFIX-roof.png, and PREFIX-roofjump.png at the top of his
// next jump (when he makes one within a few seconds).
// dronvik-gallery --tutorial PREFIX [WIDTH HEIGHT]: the first launch's tutorial played through, each lesson's
// window shot once time stands still (PREFIX-lesson0.png ... PREFIX-lesson6.png), then answered
// by its key or a tap on its button.
#include <unistd.h>
#include <filesystem>
#include "achievements/AchievementManager.h"
#include "autoplay/AutoplayBot.h"
#include "content/Scenes.h"
#include "content/models/FigureModels.h"
#include "content/models/PropModels.h"
#include "content/ui/Icons.h"
#include "content/ui/ScreenFonts.h"
#include "persistence/PrefKeys.h"
#include "platform/engine/Core.h"
#include "platform/engine/input/Keyboard.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Sprite.h"
#include "platform/engine/ui/Texture2D.h"
#include "platform/render/Font.h"
#include "platform/render/GameLoop.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/services/ads/LocalAdPlayer.h"
#include "run/FearSystem.h"
#include "run/GameManager.h"
#include "run/MeterNotifictionController.h"
#include "run/PlayerController.h"
#include "tutorial/TutorialManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using content::FigureModels;
using content::PropModels;

namespace {

int WriteIconSheet(const char* path) {
    const auto& icons = content::Icons::Get();
    const std::shared_ptr<dv::Sprite> all[] = {
        icons.coin,    icons.bigCoin,    icons.infected,  icons.crown,      icons.pause,   icons.play,
        icons.home,    icons.restart,    icons.heart,     icons.star,       icons.lock,    icons.trophy,
        icons.speaker, icons.speakerOff, icons.arrowLeft, icons.arrowRight, icons.tapHand, icons.skull,
        icons.panel,   icons.button,     icons.pill,      icons.bar};
    const int cell = 100, columns = 8, rows = (int(std::size(all)) + columns - 1) / columns;
    dv::Bitmap sheet(cell * columns, cell * rows, {90, 100, 120, 255});
    for (size_t i = 0; i < std::size(all); ++i) {
        const auto& tex = all[i]->texture();
        const int ox = int(i % columns) * cell + 2, oy = int(i / columns) * cell + 2;
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x) {
                const uint32_t p = tex->GetPixelRgba(x, y);
                const float a = float(p & 0xff) / 255.0f;
                dv::Rgba8 bg = sheet.Pixel(ox + x, oy + y);
                auto mix = [&](int shift, uint8_t b) {
                    return uint8_t(float((p >> shift) & 0xff) * a + float(b) * (1 - a));
                };
                sheet.SetPixel(ox + x, oy + y, {mix(24, bg.r), mix(16, bg.g), mix(8, bg.b), 255});
            }
    }
    std::string err;
    if (!dv::ImageCodec::WritePngFile(path, sheet, err)) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return 1;
    }
    std::printf("wrote %s (%zu pictures)\n", path, std::size(all));
    return 0;
}

// Taps the middle of a button the way a player's finger would.
void TapButton(const dv::ui::Button& button) {
    const auto* rt = button.gameObject()->GetComponent<dv::ui::RectTransform>();
    const dv::ui::Rect r = rt->WorldRect();
    dv::Input::FeedPrimaryTap({r.x + r.width / 2, r.y + r.height / 2});
}

template <class F>
bool RunUntil(dv::GameLoop& loop, F&& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        if (!loop.RunFrame()) return false;
    }
    return done();
}

// What every picture of a run needs: a throwaway data folder, an engine on the run scene (an
// ordinary run, not a first launch's tutorial) and an offscreen window with the screens' fonts.
class RunPictures {
public:
    RunPictures(uint32_t seed, int width, int height) : dir_("/tmp/dronvik-gallery-" + std::to_string(getpid())) {
        std::filesystem::create_directories(dir_);
        engine_ = std::make_unique<dv::Engine>(dv::EngineConfig{.dataDir = dir_, .seed = seed});
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::RUN_SCENE);
        // Set field by field: GCC 12 warns of a nested designated initializer with a string.
        dv::GameLoopSettings settings;
        settings.window.title = "gallery";
        settings.window.width = width;
        settings.window.height = height;
        settings.window.offscreen = true;
        settings.openAudio = false;
        settings.fixedFps = 60;
        loop_ = dv::GameLoop::Create(*engine_, settings, err_);
        if (!loop_) {
            std::fprintf(stderr, "error: %s\n", err_.c_str());
            return;
        }
        bold_ = content::ui::AddScreenFonts(loop_->drawer(), err_);
    }
    ~RunPictures() {
        if (engine_) engine_->Quit();
        bold_.reset();  // its GPU pages go while the window's context stands
        loop_.reset();
        engine_.reset();
        std::filesystem::remove_all(dir_);
    }
    bool ok() const { return loop_ != nullptr; }
    dv::Engine& engine() { return *engine_; }
    const std::string& dir() const { return dir_; }
    int width() const { return loop_->window().drawableSize().width; }
    int height() const { return loop_->window().drawableSize().height; }

    template <class F>
    bool Until(F&& done, int maxFrames) {
        return RunUntil(*loop_, std::forward<F>(done), maxFrames);
    }
    void Frames(int n) {
        Until([] { return false; }, n);
    }
    // Taps the named button (if it is there) and lets the press land.
    void Tap(const char* name) {
        dv::GameObject* go = dv::GameObject::Find(name);
        if (auto* b = go ? go->GetComponent<dv::ui::Button>() : nullptr) TapButton(*b);
        Frames(3);
    }
    bool Shot(const std::string& path) {
        if (!loop_->SaveScreenshot(path, err_)) {
            std::fprintf(stderr, "error: %s\n", err_.c_str());
            return false;
        }
        std::printf("wrote %s\n", path.c_str());
        return true;
    }

private:
    std::string dir_;
    std::string err_;
    std::unique_ptr<dv::Engine> engine_;
    std::unique_ptr<dv::GameLoop> loop_;
    std::unique_ptr<dv::Font> bold_;
};

int WriteSceneShot(const char* path, int frames, uint32_t seed) {
    int rc = 1;
    std::string events;
    {
        RunPictures run(seed, 1280, 720);
        if (!run.ok()) return 1;
        run.Frames(10);
        dv::Input::FeedPrimaryTap({run.width() * 0.5f, run.height() * 0.5f});
        run.Frames(frames - 10);
        if (run.Shot(path)) rc = 0;
        std::printf("after %d frames (%zu objects)\n", frames, run.engine().objects().size());
        run.engine().Quit();
        // What happened in the run, from its analytics events (deaths name what hit the runner).
        if (FILE* f = std::fopen((run.dir() + "/analytics.jsonl").c_str(), "r")) {
            char line[512];
            while (std::fgets(line, sizeof line, f)) events += std::string("event: ") + line;
            std::fclose(f);
        }
    }
    std::fputs(events.c_str(), stdout);
    return rc;
}

int WriteReviveShots(const std::string& prefix) {
    RunPictures run(3, 1280, 720);
    if (!run.ok()) return 1;
    auto shot = [&](const char* what) { run.Shot(prefix + "-" + what + ".png"); };
    auto button = [](const char* name) -> dv::ui::Button* {
        dv::GameObject* go = dv::GameObject::Find(name);
        return go ? go->GetComponent<dv::ui::Button>() : nullptr;
    };
    run.Frames(10);
    dv::Input::FeedPrimaryTap({run.width() * 0.5f, run.height() * 0.5f});
    GameManager* gm = nullptr;
    const bool offered = run.Until(
        [&] {
            gm = GameManager::instance.get();
            return gm && gm->onDeathScreen && button("ReviveButton");
        },
        60 * 60);
    if (!offered) {
        std::fprintf(stderr, "no death with a revive offer within a minute\n");
        return 1;
    }
    run.Frames(30);
    shot("saveme");
    std::printf("death: distance %.1f m, revives left %d\n", gm->distanceCovered, gm->adsWatchCount + 1);
    TapButton(*button("ReviveButton"));
    dv::LocalAdPlayer* ad = nullptr;
    if (!run.Until([&] { return (ad = dv::FindObjectOfType<dv::LocalAdPlayer>()) != nullptr; }, 60)) {
        std::fprintf(stderr, "the revive button opened no ad\n");
        return 1;
    }
    run.Frames(90);
    shot("ad");
    if (!run.Until([&] { return ad->countdownOver(); }, 60 * 10)) {
        std::fprintf(stderr, "the ad never ended\n");
        return 1;
    }
    TapButton(*ad->closeButton);
    for (int i = 0; i < 9; ++i) {
        run.Frames(10);
        if (std::getenv("GALLERY_TRACE")) {
            const PlayerController* p = PlayerController::instance.get();
            const dv::Vector3 rp = p ? p->transform()->position() : dv::Vector3(0.0f);
            const dv::GameObject* eye = dv::GameObject::Find("Main Camera");
            const dv::Vector3 cp = eye ? eye->transform()->position() : dv::Vector3(0.0f);
            const dv::GameObject* target = dv::GameObject::Find("Camera target");
            const dv::Vector3 tp = target ? target->transform()->position() : dv::Vector3(0.0f);
            std::printf("trace: runner (%.2f %.2f %.2f) target (%.2f %.2f %.2f) camera (%.2f %.2f %.2f)\n", rp.x, rp.y,
                        rp.z, tp.x, tp.y, tp.z, cp.x, cp.y, cp.z);
        }
    }
    shot("back");
    PlayerController* runner = PlayerController::instance.get();
    std::printf("after the ad: run moving %s, runner down %s, revives left %d, revived %s\n",
                gm->canMove ? "yes" : "no", runner && runner->hazardColider ? "yes" : "no", gm->adsWatchCount + 1,
                gm->isContinuteGame ? "yes" : "no");
    return gm->canMove && gm->isContinuteGame ? 0 : 1;
}

int WriteScreenShots(const std::string& prefix, int width, int height) {
    RunPictures run(3, width, height);
    if (!run.ok()) return 1;
    auto shot = [&](const char* what) { run.Shot(prefix + "-" + what + ".png"); };
    run.Frames(80);
    shot("start");
    GameManager* gm = GameManager::instance.get();
    PlayerController* runner = PlayerController::instance.get();
    if (!gm || !runner) return 1;
    runner->invincibleTimer = 1e6f;
    dv::Input::FeedPrimaryTap({run.width() * 0.5f, run.height() * 0.5f});
    run.Frames(100);
    FearSystem* fear = FearSystem::instance.get();
    fear->fearBar->SetValue(22.0f);
    fear->lerpDecrease = 22.0f;
    gm->meterNotifictionController->ShowNotifiction(250.0f);
    AchievementManager::instance->UnlockAchievement(Achievements::FirstMeter);
    run.Frames(30);
    shot("hud");
    run.Tap("PauseButton");
    run.Frames(20);
    shot("pause");
    run.Tap("ResumeButton");
    fear->fearBar->SetValue(100.0f);
    fear->lerpDecrease = 100.0f;
    run.Frames(200);
    gm->runCoins = 40;
    runner->invincibleTimer = 0.0f;
    runner->PlayerCought();
    run.Until([&] { return gm->onDeathScreen; }, 60 * 5);
    AchievementManager::instance->UnlockAchievement(Achievements::FirstBump);
    run.Frames(30);
    shot("saveme");
    run.Tap("SkipButton");
    run.Frames(60 * 3);
    shot("results");
    return 0;
}

int WriteRoofShots(const std::string& prefix, uint32_t seed, int width, int height) {
    RunPictures run(seed, width, height);
    if (!run.ok()) return 1;
    dv::GameObject* holder = dv::GameObject::Create("Gallery bot");
    run.engine().DontDestroyOnLoad(holder);
    holder->AddComponent<autoplay::AutoplayBot>()->restartAfterDeath = true;
    auto feet = [] {
        const PlayerController* p = PlayerController::instance.get();
        return p ? p->transform()->position().y : 0.0f;
    };
    auto onRoof = [&] {
        const PlayerController* p = PlayerController::instance.get();
        return p && !p->hazardColider && p->onGround && feet() > 2.5f;
    };
    int roofFrames = 0;
    if (!run.Until([&] { return (roofFrames = onRoof() ? roofFrames + 1 : 0) >= 30; }, 60 * 60 * 5)) {
        std::fprintf(stderr, "no roof within five minutes of play\n");
        return 1;
    }
    run.Shot(prefix + "-roof.png");
    std::printf("on a roof: feet at %.2f m\n", feet());
    float top = 0.0f;
    bool rising = false;
    run.Until(
        [&] {
            const float y = feet();
            if (y > top + 0.01f) {
                top = y;
                rising = top > 3.5f;
                return false;
            }
            return rising && y < top - 0.05f;
        },
        60 * 4);
    if (rising) {
        run.Shot(prefix + "-roofjump.png");
        std::printf("top of the jump: feet at %.2f m\n", top);
    }
    return 0;
}

int FirstMinute(uint32_t firstSeed, uint32_t lastSeed, double seconds) {
    std::vector<double> survived;
    for (uint32_t seed = firstSeed; seed <= lastSeed; ++seed) {
        const std::string dir = "/tmp/dronvik-gallery-" + std::to_string(getpid());
        std::filesystem::create_directories(dir);
        double died = -1.0;
        std::string line;
        {
            dv::Engine engine({.dataDir = dir, .seed = seed});
            dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 0);  // an ordinary run, not a first launch's tutorial
            content::RegisterScenes();
            dv::SceneManager::LoadScene(content::RUN_SCENE);
            dv::GameObject* holder = dv::GameObject::Create("Gallery bot");
            engine.DontDestroyOnLoad(holder);
            holder->AddComponent<autoplay::AutoplayBot>()->restartAfterDeath = false;
            double runFor = 0.0;
            int nextSample = 30;
            for (int frame = 0; frame < int(seconds * 60) + 600 && died < 0; ++frame) {
                engine.Frame(1.0 / 60.0);
                const GameManager* gm = GameManager::instance.get();
                const PlayerController* runner = PlayerController::instance.get();
                if (!gm || !runner || !gm->gameStarted) continue;
                runFor += 1.0 / 60.0;
                if (runner->hazardColider) {
                    died = runFor;
                    line += fmt::format(" | died at {:.1f} s, {:.0f} m", runFor, gm->distanceCovered);
                    break;
                }
                if (runFor >= nextSample) {
                    const FearSystem* fear = FearSystem::instance.get();
                    line += fmt::format(" | {} s: fear {:.0f}, {} bumped", nextSample,
                                        fear && fear->fearBar ? fear->fearBar->value() : -1.0f, gm->infectedCollected);
                    nextSample += 30;
                }
                if (runFor >= seconds) break;
            }
            engine.Quit();
        }
        // What ended the life, from the run's analytics ("died" names the hazard).
        if (FILE* f = std::fopen((dir + "/analytics.jsonl").c_str(), "r")) {
            char buf[512];
            while (std::fgets(buf, sizeof buf, f)) {
                const std::string ev(buf);
                const size_t at = ev.find("\"value\":\"");
                if (ev.find("\"died\"") != std::string::npos && at != std::string::npos)
                    line += " by " + ev.substr(at + 9, ev.find('"', at + 9) - at - 9);
            }
            std::fclose(f);
        }
        std::filesystem::remove_all(dir);
        survived.push_back(died < 0 ? seconds : died);
        std::printf("seed %u%s%s\n", seed, died < 0 ? fmt::format(" | alive after {:.0f} s", seconds).c_str() : "",
                    line.c_str());
    }
    std::sort(survived.begin(), survived.end());
    const size_t n = survived.size();
    if (n)
        std::printf("median survival %.1f s (shortest %.1f s)\n",
                    n % 2 ? survived[n / 2] : (survived[n / 2 - 1] + survived[n / 2]) / 2, survived[0]);
    return 0;
}

}  // namespace

int WriteTutorialShots(const std::string& prefix, int width, int height) {
    const std::string dir = "/tmp/dronvik-gallery-" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    int rc = 0;
    {
        dv::Engine engine({.dataDir = dir, .seed = 5});
        dv::Prefs::SetInt(dv::PREF_IS_TUTORIAL, 1);
        content::RegisterScenes();
        dv::SceneManager::LoadScene(content::TUTORIAL_SCENE);
        std::string err;
        dv::GameLoopSettings settings;
        settings.window.title = "gallery";
        settings.window.width = width;
        settings.window.height = height;
        settings.window.offscreen = true;
        settings.openAudio = false;
        settings.fixedFps = 60;
        auto loop = dv::GameLoop::Create(engine, settings, err);
        if (!loop) {
            std::fprintf(stderr, "error: %s\n", err.c_str());
            return 1;
        }
        RunUntil(
            *loop, [] { return false; }, 10);
        dv::Input::FeedPrimaryTap({640.0f, 360.0f});
        int shots = 0;
        for (int frame = 0; frame < 60 * 60 && shots < 7; ++frame) {
            TutorialManager* tutorial = TutorialManager::instance.get();
            if (!tutorial || !tutorial->isActiveAndEnabled() || !tutorial->OpenWindow() ||
                dv::Time::timeScale() != 0.0f) {
                if (!loop->RunFrame()) break;
                continue;
            }
            RunUntil(
                *loop, [] { return false; }, 30);  // the window has slid in
            const std::string path = prefix + "-lesson" + std::to_string(tutorial->indexSwitch) + ".png";
            if (!loop->SaveScreenshot(path, err)) {
                std::fprintf(stderr, "error: %s\n", err.c_str());
                rc = 1;
            } else {
                std::printf("wrote %s\n", path.c_str());
            }
            ++shots;
            const dv::Key key = tutorial->swipeUp      ? dv::Key::Up
                                : tutorial->swipeDown  ? dv::Key::Down
                                : tutorial->swipeLeft  ? dv::Key::Left
                                : tutorial->swipeRight ? dv::Key::Right
                                                       : dv::Key::Unknown;
            if (key != dv::Key::Unknown) {
                dv::Input::FeedKey(key, true);
                loop->RunFrame();
                dv::Input::FeedKey(key, false);
            } else if (auto* button = tutorial->OpenWindow()->GetComponentInChildren<dv::ui::Button>()) {
                TapButton(*button);
            }
            // A tap takes two frames (press, then release); wait for the window to go.
            RunUntil(
                *loop, [tutorial] { return !tutorial->OpenWindow(); }, 30);
        }
        if (shots < 7) {
            std::fprintf(stderr, "only %d lessons came\n", shots);
            rc = 1;
        }
        engine.Quit();
    }
    std::filesystem::remove_all(dir);
    return rc;
}

int main(int argc, char** argv) {
    if (argc >= 3 && std::string(argv[1]) == "--tutorial")
        return WriteTutorialShots(argv[2], argc >= 5 ? std::atoi(argv[3]) : 1280, argc >= 5 ? std::atoi(argv[4]) : 720);
    if (argc == 3 && std::string(argv[1]) == "--revive") return WriteReviveShots(argv[2]);
    if (argc >= 2 && std::string(argv[1]) == "--first-minute")
        return FirstMinute(argc >= 4 ? uint32_t(std::atoi(argv[2])) : 1u,
                           argc >= 4 ? uint32_t(std::atoi(argv[3])) : 20u, argc >= 5 ? std::atof(argv[4]) : 180.0);
    if (argc >= 3 && std::string(argv[1]) == "--screens")
        return WriteScreenShots(argv[2], argc >= 5 ? std::atoi(argv[3]) : 1280, argc >= 5 ? std::atoi(argv[4]) : 720);
    if (argc >= 3 && std::string(argv[1]) == "--roof")
        return WriteRoofShots(argv[2], argc >= 4 ? uint32_t(std::atoi(argv[3])) : 1u,
                              argc >= 6 ? std::atoi(argv[4]) : 1280, argc >= 6 ? std::atoi(argv[5]) : 720);
    if (argc == 3 && std::string(argv[1]) == "--icons") return WriteIconSheet(argv[2]);
    if (argc >= 3 && std::string(argv[1]) == "--scene")
        return WriteSceneShot(argv[2], argc >= 4 ? std::atoi(argv[3]) : 240,
                              argc >= 5 ? uint32_t(std::atoi(argv[4])) : 1u);
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: dronvik-gallery OUT.png [WIDTH HEIGHT]\n");
        return argc < 2 ? 2 : 0;
    }
    const int width = argc >= 4 ? std::atoi(argv[2]) : 1600;
    const int height = argc >= 4 ? std::atoi(argv[3]) : 900;
    std::string err;
    auto window = dv::Window::Create({.title = "gallery", .width = width, .height = height, .offscreen = true}, err);
    if (!window) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return 1;
    }
    auto renderer = dv::Renderer::Create(err);
    if (!renderer) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return 1;
    }

    std::vector<std::vector<dv::Mesh>> rows(4);
    for (int i = 0; i < FigureModels::RUNNER_COUNT; ++i)
        rows[0].push_back(FigureModels::Standing(FigureModels::Runner(i)));
    for (int i = 0; i < FigureModels::INFECTED_KINDS; ++i)
        rows[0].push_back(FigureModels::Standing(FigureModels::Infected(i)));
    for (int i = 0; i < FigureModels::ZOMBIE_KINDS; ++i)
        rows[0].push_back(FigureModels::Standing(FigureModels::Zombie(i)));
    rows[1].push_back(PropModels::Coin());
    rows[1].push_back(PropModels::BigCoin());
    for (int i = 0; i < PropModels::HAZARD_VARIANTS; ++i) rows[1].push_back(PropModels::Hazard(i));
    for (int i = 0; i < PropModels::SLIDE_HAZARD_VARIANTS; ++i) rows[1].push_back(PropModels::SlideHazard(i));
    for (int i = 0; i < PropModels::BIG_HAZARD_VARIANTS; ++i) rows[2].push_back(PropModels::BigHazard(i));
    for (int i = 0; i < PropModels::MOVING_BLOCK_VARIANTS; ++i) rows[2].push_back(PropModels::MovingBlock(i));
    for (int i = 0; i < PropModels::TRAIN_VARIANTS; ++i) rows[2].push_back(PropModels::Train(i, 8.0f));
    rows[2].push_back(PropModels::RampBlock(5.0f, PropModels::TRAIN_HEIGHT));
    for (int i = 0; i < PropModels::TREE_VARIANTS; ++i) rows[3].push_back(PropModels::Tree(i));
    rows[3].push_back(PropModels::Rock());
    for (int i = 0; i < PropModels::HOUSE_VARIANTS; ++i) rows[3].push_back(PropModels::House(i));
    rows[3].push_back(PropModels::Cloud(0));

    const float spacing[] = {1.6f, 4.0f, 6.0f, 6.5f};
    const float depth[] = {0.0f, 6.0f, 16.0f, 30.0f};
    struct Placed {
        dv::MeshId id;
        dv::Matrix4 world;
    };
    std::vector<Placed> placed;
    for (size_t r = 0; r < rows.size(); ++r) {
        const float x0 = -spacing[r] * (rows[r].size() - 1) / 2.0f;
        for (size_t i = 0; i < rows[r].size(); ++i) {
            dv::Matrix4 world = glm::translate(dv::Matrix4(1.0f), dv::Vector3(x0 + spacing[r] * i, 0, depth[r]));
            world = glm::rotate(world, glm::radians(r == 2 ? 35.0f : 200.0f), dv::Vector3(0, 1, 0));
            placed.push_back({renderer->AddMesh(rows[r][i]), world});
        }
    }
    dv::CameraView camera{.position = {0, 5.5f, -9.0f}, .rotation = dv::QuaternionFromEuler({18, 0, 0})};
    const dv::PixelSize size = window->drawableSize();
    renderer->BeginFrame(size.width, size.height, camera);
    for (const Placed& p : placed) renderer->DrawMesh(p.id, p.world);
    renderer->EndFrame();
    const auto shot = renderer->ReadPixels();
    if (!dv::ImageCodec::WritePngFile(argv[1], shot, err)) {
        std::fprintf(stderr, "error: %s\n", err.c_str());
        return 1;
    }
    std::printf("wrote %s (%dx%d, %zu models)\n", argv[1], shot.width(), shot.height(), placed.size());
    return 0;
}
