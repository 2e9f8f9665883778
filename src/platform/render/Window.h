#pragma once
// Window: the game's SDL2 window with its OpenGL 3.3 core context (functions through
// libepoxy), and the source of device events. Resizable, fullscreen on request (and on F11
// unless turned off), vsync on by default, HiDPI aware: drawableSize() is in pixels, which
// the renderer and the events use; size() is in window points.
// The offscreen mode runs the same code on SDL's offscreen video driver, so tests and CI
// render real frames with no display; so does SDL_VIDEODRIVER=offscreen. Otherwise a window
// needs a display: with none answering, Create fails with a message saying so, rather than
// run on a driver nobody sees. One window exists at a time.
//
//   std::string err;
//   auto window = dv::Window::Create({.title = "Dronvik"}, err);
//   std::vector<dv::WindowEvent> events;
//   while (!window->quitRequested()) {
//       events.clear();
//       window->PollEvents(events);
//       ... draw ...
//       window->SwapBuffers();
//   }

#include "platform/render/WindowEvent.h"

#include <memory>
#include <string>
#include <vector>

namespace dv {

struct WindowSettings {
    std::string title = "Dronvik";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
    bool highDpi = true;
    // SDL's offscreen driver, whatever SDL_VIDEODRIVER says.
    bool offscreen = false;
    bool fullscreenOnF11 = true;
};

struct PixelSize {
    int width = 0, height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

class Window {
public:
    [[nodiscard]] static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string& outError);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Appends what happened since the last poll. Also answers the window's own business
    // (F11, controllers plugged in) before reporting it.
    void PollEvents(std::vector<WindowEvent>& outEvents);
    void SwapBuffers();
    void MakeCurrent();

    void SetFullscreen(bool fullscreen);
    void ToggleFullscreen() { SetFullscreen(!isFullscreen()); }
    bool isFullscreen() const;
    // False when the driver refuses (the offscreen driver has no vsync).
    bool SetVsync(bool on);
    bool vsync() const;
    void SetTitle(const std::string& title);
    void SetSize(int width, int height);

    // Both as the window really is: on X11 as the server has it (SDL reports the screen's size
    // for a fullscreen request that no window manager carried out).
    PixelSize size() const;
    PixelSize drawableSize() const;
    // Drawable pixels per window point (2 on a typical HiDPI screen).
    float pixelScale() const;
    bool hasFocus() const;
    bool quitRequested() const;
    bool isOffscreen() const;
    const char* videoDriver() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    void RefreshSize();
    std::unique_ptr<Impl> impl_;
};

}  // namespace dv
