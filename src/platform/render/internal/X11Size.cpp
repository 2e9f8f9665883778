#include "platform/render/internal/X11Size.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace dv {

bool X11WindowSize(SDL_Window* window, int& outWidth, int& outHeight) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) return false;
    if (attributes.width <= 0 || attributes.height <= 0) return false;
    outWidth = attributes.width;
    outHeight = attributes.height;
    return true;
#else
    (void)window;
    (void)outWidth;
    (void)outHeight;
    return false;
#endif
}

}  // namespace dv
