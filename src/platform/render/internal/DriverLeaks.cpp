#include "platform/render/internal/DriverLeaks.h"

#include <atomic>

namespace {
std::atomic<bool> g_videoDriverUsed{false};
}  // namespace

void dv::render_internal::NoteVideoDriverUse() { g_videoDriverUsed = true; }

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer asks this hook before its check at exit; a nonzero answer skips the check.
extern "C" int __lsan_is_turned_off() { return g_videoDriverUsed ? 1 : 0; }
#endif
