#include "platform/render/Window.h"

#include "platform/render/WindowIcon.h"
#include "platform/render/internal/DriverLeaks.h"
#include "platform/render/internal/X11Size.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

namespace dv {
namespace {

KeyCode TranslateKey(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<KeyCode>('a' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<KeyCode>('0' + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER: return KeyCode::Enter;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftCtrl;
        case SDLK_RCTRL: return KeyCode::RightCtrl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return KeyCode::Unknown;
    }
}

MouseButton TranslateMouseButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_X1: return MouseButton::X1;
        case SDL_BUTTON_X2: return MouseButton::X2;
        default: return MouseButton::None;
    }
}

ControllerButton TranslateControllerButton(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return ControllerButton::A;
        case SDL_CONTROLLER_BUTTON_B: return ControllerButton::B;
        case SDL_CONTROLLER_BUTTON_X: return ControllerButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return ControllerButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return ControllerButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE: return ControllerButton::Guide;
        case SDL_CONTROLLER_BUTTON_START: return ControllerButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return ControllerButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return ControllerButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return ControllerButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return ControllerButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return ControllerButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return ControllerButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return ControllerButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return ControllerButton::DPadRight;
        default: return ControllerButton::None;
    }
}

ControllerAxis TranslateControllerAxis(uint8_t axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return ControllerAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY: return ControllerAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX: return ControllerAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY: return ControllerAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return ControllerAxis::TriggerLeft;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return ControllerAxis::TriggerRight;
        default: return ControllerAxis::None;
    }
}

constexpr uint32_t SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;

// Video drivers that show nothing. SDL falls back to one of them when no display answers, and a
// window nobody can see is no window: they count only when asked for by name.
bool Invisible(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// SDL_VIDEODRIVER (or its hint) names the driver, alone or in a comma-separated list.
bool AskedFor(std::string_view driver) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string_view list = hint ? hint : "";
    while (!list.empty()) {
        const size_t comma = list.find(',');
        if (list.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

std::string NoDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    std::string why = x11 && *x11 ? std::string("no X server answers at DISPLAY=") + x11 : "DISPLAY is not set";
    why += wayland && *wayland ? std::string(", no Wayland compositor at WAYLAND_DISPLAY=") + wayland
                               : ", WAYLAND_DISPLAY is not set";
    return "no display to open a window on (" + why + ")";
}

}  // namespace

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowSettings settings;
    bool controllersStarted = false;
    bool quit = false;
    bool vsync = false;
    bool offscreen = false;
    // On X11, the size the server gives the window, which SDL's own may not match (a
    // fullscreen request no window manager carried out); 0 x 0 elsewhere.
    PixelSize x11Size;
    GLsync lastFrame = nullptr;  // offscreen: the fence of the frame shown last
    std::map<SDL_JoystickID, SDL_GameController*> controllers;

    ~Impl() {
        if (lastFrame) glDeleteSync(lastFrame);
        for (auto& [id, controller] : controllers) SDL_GameControllerClose(controller);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (controllersStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SUBSYSTEMS);
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string& outError) {
    render_internal::NoteVideoDriverUse();
    if (settings.offscreen) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touch reaches the game as finger events only; mouse events made up from touches
    // would press the primary pointer twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SUBSYSTEMS) != 0) {
        outError = std::string("video could not start: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (settings.offscreen && (!driver || std::strcmp(driver, "offscreen") != 0)) {
        outError = std::string("offscreen rendering was asked for, but video already runs on ") +
                   (driver ? driver : "nothing");
        return nullptr;
    }
    if (!settings.offscreen && driver && Invisible(driver) && !AskedFor(driver)) {
        outError = NoDisplay();
        return nullptr;
    }
    // A missing controller subsystem (no joystick support on the machine) is no reason to
    // refuse a window.
    impl->controllersStarted = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;

    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    uint32_t flags = SDL_WINDOW_OPENGL;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    int width = std::clamp(settings.width, 1, 16384), height = std::clamp(settings.height, 1, 16384);
    impl->window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!impl->window) {
        outError = std::string("window could not be created: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        outError = std::string("OpenGL 3.3 core context could not be created: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (epoxy_gl_version() < 33) {
        outError = "OpenGL 3.3 is needed; this context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                   std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }

    Bitmap icon = WindowIcon::Generate(64);
    if (SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), icon.width(), icon.height(), 32,
                                                                  icon.width() * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(impl->window, surface);
        SDL_FreeSurface(surface);
    }
    impl->offscreen = driver && std::strcmp(driver, "offscreen") == 0;
    auto window = std::unique_ptr<Window>(new Window(std::move(impl)));
    window->RefreshSize();
    window->SetVsync(settings.vsync);
    return window;
}

void Window::RefreshSize() {
    Impl& w = *impl_;
    int width = 0, height = 0;
    w.x11Size = X11WindowSize(w.window, width, height) ? PixelSize{width, height} : PixelSize{};
}

void Window::PollEvents(std::vector<WindowEvent>& outEvents) {
    Impl& w = *impl_;
    PixelSize points = size();
    PixelSize pixels = drawableSize();
    float sx = points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
    float sy = points.height > 0 ? static_cast<float>(pixels.height) / static_cast<float>(points.height) : 1.0f;

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        WindowEvent out;
        switch (e.type) {
            case SDL_QUIT:
                w.quit = true;
                out.type = WindowEventType::Quit;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    RefreshSize();
                    pixels = drawableSize();
                    points = size();
                    sx = points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
                    sy = points.height > 0 ? static_cast<float>(pixels.height) / static_cast<float>(points.height)
                                           : 1.0f;
                    out.type = WindowEventType::Resized;
                    out.width = pixels.width;
                    out.height = pixels.height;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    out.type = WindowEventType::FocusLost;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    out.type = WindowEventType::FocusGained;
                } else {
                    continue;
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;
                out.type = WindowEventType::MouseMove;
                out.x = static_cast<float>(e.motion.x) * sx;
                out.y = static_cast<float>(e.motion.y) * sy;
                out.dx = static_cast<float>(e.motion.xrel) * sx;
                out.dy = static_cast<float>(e.motion.yrel) * sy;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                out.type = e.type == SDL_MOUSEBUTTONDOWN ? WindowEventType::MouseDown : WindowEventType::MouseUp;
                out.x = static_cast<float>(e.button.x) * sx;
                out.y = static_cast<float>(e.button.y) * sy;
                out.button = TranslateMouseButton(e.button.button);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which == SDL_TOUCH_MOUSEID) continue;
                out.type = WindowEventType::MouseWheel;
                out.dx = e.wheel.preciseX;
                out.dy = e.wheel.preciseY;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                    out.dx = -out.dx;
                    out.dy = -out.dy;
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                out.type = e.type == SDL_FINGERDOWN ? WindowEventType::FingerDown
                           : e.type == SDL_FINGERUP ? WindowEventType::FingerUp
                                                    : WindowEventType::FingerMove;
                // Touch positions come normalised to the window.
                out.fingerId = static_cast<int64_t>(e.tfinger.fingerId);
                out.x = e.tfinger.x * static_cast<float>(pixels.width);
                out.y = e.tfinger.y * static_cast<float>(pixels.height);
                out.dx = e.tfinger.dx * static_cast<float>(pixels.width);
                out.dy = e.tfinger.dy * static_cast<float>(pixels.height);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                out.type = e.type == SDL_KEYDOWN ? WindowEventType::KeyDown : WindowEventType::KeyUp;
                out.key = TranslateKey(e.key.keysym.sym);
                out.repeat = e.key.repeat != 0;
                if (out.type == WindowEventType::KeyDown && out.key == KeyCode::F11 && !out.repeat &&
                    w.settings.fullscreenOnF11)
                    ToggleFullscreen();
                break;
            case SDL_TEXTINPUT:
                out.type = WindowEventType::TextInput;
                out.text.assign(e.text.text, strnlen(e.text.text, sizeof(e.text.text)));
                break;
            case SDL_CONTROLLERDEVICEADDED: {
                SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
                if (!controller) continue;
                SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
                if (w.controllers.count(id)) {
                    SDL_GameControllerClose(controller);
                    continue;
                }
                w.controllers[id] = controller;
                out.type = WindowEventType::ControllerAdded;
                out.controllerId = id;
                break;
            }
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto found = w.controllers.find(e.cdevice.which);
                if (found != w.controllers.end()) {
                    SDL_GameControllerClose(found->second);
                    w.controllers.erase(found);
                }
                out.type = WindowEventType::ControllerRemoved;
                out.controllerId = e.cdevice.which;
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                out.type = e.type == SDL_CONTROLLERBUTTONDOWN ? WindowEventType::ControllerButtonDown
                                                              : WindowEventType::ControllerButtonUp;
                out.controllerId = e.cbutton.which;
                out.controllerButton = TranslateControllerButton(e.cbutton.button);
                if (out.controllerButton == ControllerButton::None) continue;
                break;
            case SDL_CONTROLLERAXISMOTION:
                out.type = WindowEventType::ControllerAxis;
                out.controllerId = e.caxis.which;
                out.controllerAxis = TranslateControllerAxis(e.caxis.axis);
                out.value = std::clamp(static_cast<float>(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
                if (out.controllerAxis == ControllerAxis::None) continue;
                break;
            default: continue;
        }
        outEvents.push_back(std::move(out));
    }
}

void Window::SwapBuffers() {
    Impl& w = *impl_;
    SDL_GL_SwapWindow(w.window);
    if (!w.offscreen) return;
    // No display throttles the offscreen driver: the driver would queue frames (and their
    // memory) without bound. One frame may be in flight while the next is built, as with a
    // window; the one before it must have finished.
    if (w.lastFrame) {
        glClientWaitSync(w.lastFrame, GL_SYNC_FLUSH_COMMANDS_BIT, UINT64_MAX);
        glDeleteSync(w.lastFrame);
    }
    w.lastFrame = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    glFlush();
}
void Window::MakeCurrent() { SDL_GL_MakeCurrent(impl_->window, impl_->context); }

void Window::SetFullscreen(bool fullscreen) {
    SDL_SetWindowFullscreen(impl_->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    RefreshSize();
}

bool Window::isFullscreen() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool Window::SetVsync(bool on) {
    bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
    impl_->vsync = ok ? on : SDL_GL_GetSwapInterval() != 0;
    return ok;
}

bool Window::vsync() const { return impl_->vsync; }
void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(impl_->window, title.c_str()); }
void Window::SetSize(int width, int height) {
    SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
    RefreshSize();
}

PixelSize Window::size() const {
    if (impl_->x11Size.width > 0) return impl_->x11Size;
    PixelSize s;
    SDL_GetWindowSize(impl_->window, &s.width, &s.height);
    return s;
}

PixelSize Window::drawableSize() const {
    // X11 draws at the window's own pixels (no HiDPI scaling there).
    if (impl_->x11Size.width > 0) return impl_->x11Size;
    PixelSize s;
    SDL_GL_GetDrawableSize(impl_->window, &s.width, &s.height);
    return s;
}

float Window::pixelScale() const {
    PixelSize points = size(), pixels = drawableSize();
    return points.width > 0 ? static_cast<float>(pixels.width) / static_cast<float>(points.width) : 1.0f;
}

bool Window::hasFocus() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0; }
bool Window::quitRequested() const { return impl_->quit; }

bool Window::isOffscreen() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "offscreen") == 0;
}

const char* Window::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

}  // namespace dv
