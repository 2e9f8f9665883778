// ALSA's library writes its complaints (no sound card, a device name it does not know) straight
// to stderr unless it is given a handler; on a machine without a sound card that is eight lines
// at every start. SDL loads the library by name when its ALSA driver starts, so the handler is
// set on that same library, looked up at run time: the game neither links ALSA nor needs its
// headers, and does nothing when the library is not installed.
#include "platform/engine/audio/Audio.h"

#include "platform/engine/Log.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace dv::Audio {
namespace {

// The library's own types (alsa/error.h), declared here so no ALSA headers are needed.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler);
using AlsaStrError = const char* (*)(int);

AlsaStrError g_strerror = nullptr;

// May run on SDL's audio thread (an underrun report); the log takes its own lock.
void OnAlsaMessage(const char* file, int line, const char* function, int err, const char* fmt, ...) {
    char text[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt ? fmt : "", args);
    va_end(args);
    // The same shape as the library's own lines, so they read the same in the log.
    std::string message =
        fmt::format("ALSA lib {}:{}:({}) {}", file ? file : "?", line, function ? function : "?", text);
    if (err != 0 && g_strerror) message += fmt::format(": {}", g_strerror(err));
    Log::Debug(message);
}

}  // namespace

bool RouteLibraryMessagesToLog() {
    static std::once_flag once;
    static bool routed = false;
    std::call_once(once, [] {
        // Kept loaded for the life of the process: the library keeps a pointer to our handler.
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!alsa) return;
        auto set = reinterpret_cast<AlsaSetErrorHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
        g_strerror = reinterpret_cast<AlsaStrError>(::dlsym(alsa, "snd_strerror"));
        routed = set && set(&OnAlsaMessage) == 0;
    });
    return routed;
}

}  // namespace dv::Audio
