#pragma once
// GameLoop: runs the engine in a real window. It opens the SDL2 window (resizable, F11
// fullscreen, vsync, HiDPI, the game's title and icon) with its renderer, starts the sound
// device, and per frame polls the devices into the engine's input, runs Engine::Frame (whose
// draw phase draws the scene through a SceneDrawer) and shows the frame. Losing the window's
// focus calls the pause hook, which the game sets. With `window.offscreen` (or
// SDL_VIDEODRIVER=offscreen) the same loop runs with no display, for tests and screenshots.
//
//   dv::Engine engine(config);
//   ... register scenes, load the first ...
//   std::string err;
//   auto loop = dv::GameLoop::Create(engine, {.window = {.title = "Dronvik"}}, err);
//   if (!loop) { dv::Log::Error("no window: {}", err); return 1; }
//   dv::GameLoop::SetPauseHook([] { if (GameManager::instance) GameManager::instance->PauseGame(); });
//   loop->Run();                                   // until the window closes or the game quits
//   loop->SaveScreenshot(path, err);               // the current screen as PNG
//
// One loop at a time; it must be made on the thread that runs the engine, and ended before it.

#include "platform/render/AutoRenderScale.h"
#include "platform/render/Bitmap.h"
#include "platform/render/DeviceFeed.h"
#include "platform/render/Window.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dv {

class Engine;
class Font;
class Renderer;
class SceneDrawer;

struct GameLoopSettings {
    WindowSettings window;
    // The face of UI text; a missing font is logged and the game runs without text.
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // Start the sound device (a failure is logged; sound stays silent, the game runs on).
    bool openAudio = true;
    // 0: each frame advances by the measured wall-clock time. Above 0: by exactly 1/fixedFps
    // (recordings and tests that must replay).
    int fixedFps = 0;
    // The resolution the 3D scene is drawn at, as a fraction of the window's (0.25 ... 1; the
    // interface is always drawn at full size). AUTO_RENDER_SCALE: as high as keeps 60 fps
    // (AutoRenderScale); with fixedFps set it stays at 1, so pictures replay exactly.
    float renderScale = 1.0f;
    static constexpr float AUTO_RENDER_SCALE = 0.0f;
};

class GameLoop {
public:
    [[nodiscard]] static std::unique_ptr<GameLoop> Create(Engine& engine, const GameLoopSettings& settings,
                                                          std::string& outError);
    ~GameLoop();
    GameLoop(const GameLoop&) = delete;
    GameLoop& operator=(const GameLoop&) = delete;

    // The live loop, or null.
    static GameLoop* current();

    // Called when the window loses focus (the player switched away). Kept across loops; an
    // empty function clears it.
    static void SetPauseHook(std::function<void()> hook);

    // One frame: devices, Engine::Frame, show. False once the window was closed or the
    // engine quit (nothing was run then).
    bool RunFrame();
    bool RunFrame(double realDeltaTime);
    // Frames until RunFrame answers false; then asks the engine to quit.
    void Run();

    // Draws the current scene again and reads it back (what the screen shows).
    Bitmap CaptureScreen();
    [[nodiscard]] bool SaveScreenshot(const std::string& path, std::string& outError);

    void SetFullscreen(bool fullscreen);
    bool isFullscreen() const;

    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    SceneDrawer& drawer() { return *drawer_; }
    Font* font() { return font_.get(); }
    uint64_t framesRun() const { return framesRun_; }

private:
    GameLoop() = default;
    void HandleWindowEvents();

    Engine* engine_ = nullptr;
    GameLoopSettings settings_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<SceneDrawer> drawer_;
    DeviceFeed feed_;
    std::vector<WindowEvent> events_;
    double lastTick_ = -1.0;
    uint64_t framesRun_ = 0;
    double nextReturnAt_ = 0.0;  // when freed heap next goes back to the system (Now() seconds)
    AutoRenderScale autoScale_;
};

}  // namespace dv
