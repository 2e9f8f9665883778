#include "platform/render/GameLoop.h"

#include "platform/engine/Application.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Memory.h"
#include "platform/engine/audio/Audio.h"
#include "platform/render/Font.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneDrawer.h"

#include <chrono>

namespace dv {

namespace {
GameLoop* g_current = nullptr;
constexpr double RETURN_FREED_EVERY_SECONDS = 5.0;

std::function<void()>& PauseHook() {
    static std::function<void()> hook;
    return hook;
}

double Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

GameLoop* GameLoop::current() { return g_current; }
void GameLoop::SetPauseHook(std::function<void()> hook) { PauseHook() = std::move(hook); }

std::unique_ptr<GameLoop> GameLoop::Create(Engine& engine, const GameLoopSettings& settings, std::string& outError) {
    if (g_current) {
        outError = "a game loop is already running";
        return nullptr;
    }
    std::unique_ptr<GameLoop> loop(new GameLoop());
    loop->engine_ = &engine;
    loop->settings_ = settings;
    loop->window_ = Window::Create(settings.window, outError);
    if (!loop->window_) return nullptr;
    loop->renderer_ = Renderer::Create(outError);
    if (!loop->renderer_) return nullptr;
    std::string fontError;
    loop->font_ = settings.fontPath.empty() ? nullptr : Font::Open(settings.fontPath, fontError);
    if (!loop->font_)
        Log::Warning("game loop: no UI font ({}); text is not drawn", fontError.empty() ? "none set" : fontError);
    loop->drawer_ = std::make_unique<SceneDrawer>(*loop->renderer_);
    loop->drawer_->SetFont(loop->font_.get());
    if (settings.openAudio && !Audio::OpenDevice()) Log::Warning("game loop: no sound device; the game runs silent");

    const PixelSize size = loop->window_->drawableSize();
    Screen::SetSize(size.width, size.height);
    GameLoop* raw = loop.get();
    engine.SetDrawHook([raw] {
        const PixelSize s = raw->window_->drawableSize();
        raw->drawer_->Draw(s.width, s.height);
    });
    g_current = raw;
    Log::Info("game loop: {}x{} pixels on the {} video driver", size.width, size.height, loop->window_->videoDriver());
    return loop;
}

GameLoop::~GameLoop() {
    if (g_current == this) g_current = nullptr;
    feed_.ReleaseAll();
    if (engine_ && Engine::Exists() && &Engine::Current() == engine_) engine_->SetDrawHook(nullptr);
    // GL objects go while the context still exists.
    drawer_.reset();
    font_.reset();
    renderer_.reset();
    window_.reset();
}

void GameLoop::HandleWindowEvents() {
    events_.clear();
    window_->PollEvents(events_);
    const PixelSize size = window_->drawableSize();
    for (const WindowEvent& e : events_) {
        if (e.type == WindowEventType::Resized) Screen::SetSize(e.width, e.height);
    }
    Screen::SetSize(size.width, size.height);
    feed_.Feed(events_, size.height);
    for (const WindowEvent& e : events_) {
        if (e.type == WindowEventType::FocusLost) {
            Application::SetFocused(false);
            if (PauseHook()) PauseHook()();
        } else if (e.type == WindowEventType::FocusGained) {
            Application::SetFocused(true);
        }
    }
}

bool GameLoop::RunFrame() {
    const double now = Now();
    double dt = settings_.fixedFps > 0 ? 1.0 / settings_.fixedFps : (lastTick_ < 0.0 ? 1.0 / 60.0 : now - lastTick_);
    lastTick_ = now;
    return RunFrame(dt);
}

bool GameLoop::RunFrame(double realDeltaTime) {
    if (window_->quitRequested() || engine_->quitRequested()) return false;
    HandleWindowEvents();
    if (window_->quitRequested()) return false;
    float& scale = renderer_->Settings().renderScale;
    if (settings_.renderScale != GameLoopSettings::AUTO_RENDER_SCALE)
        scale = settings_.renderScale;
    else
        scale = settings_.fixedFps > 0 ? 1.0f : autoScale_.Update(realDeltaTime);
    engine_->Frame(realDeltaTime);
    window_->SwapBuffers();
    ++framesRun_;
    // Drawing frees and allocates buffers of changing sizes (the driver's among them) all the
    // time, and the allocator keeps the holes they leave resident: in a window the heap grew by
    // some 3 MiB a minute with nothing more in use. Handing the free pages back now and then keeps
    // it at what is in use; the first time goes right after the start-up's scratch is freed.
    if (const double now = Now(); now >= nextReturnAt_) {
        Memory::ReturnFreed();
        nextReturnAt_ = now + RETURN_FREED_EVERY_SECONDS;
    }
    return !engine_->quitRequested();
}

void GameLoop::Run() {
    while (RunFrame()) {
    }
    if (!engine_->quitRequested()) engine_->Quit();
}

Bitmap GameLoop::CaptureScreen() {
    const PixelSize s = window_->drawableSize();
    drawer_->Draw(s.width, s.height);
    return renderer_->ReadPixels();
}

bool GameLoop::SaveScreenshot(const std::string& path, std::string& outError) {
    return ImageCodec::WritePngFile(path, CaptureScreen(), outError);
}

void GameLoop::SetFullscreen(bool fullscreen) { window_->SetFullscreen(fullscreen); }
bool GameLoop::isFullscreen() const { return window_->isFullscreen(); }

}  // namespace dv
