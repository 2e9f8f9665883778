#pragma once
// The size an X11 window really has, asked of the X server. SDL keeps its own idea of a
// window's size, which a window manager's answer corrects; without a window manager nothing
// answers a fullscreen request, the window keeps its old size, and SDL reports the screen's.
// Internal to the window (includes nothing of X11 itself).

struct SDL_Window;

namespace dv {

// False when the window is not an X11 window (offscreen, Wayland) or the server does not say.
bool X11WindowSize(SDL_Window* window, int& outWidth, int& outHeight);

}  // namespace dv
