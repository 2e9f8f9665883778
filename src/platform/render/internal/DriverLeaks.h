#pragma once
// Mesa's GL driver and SDL's video drivers keep allocations until the process ends and let
// them go in no way LeakSanitizer can follow (often from a module already unloaded), so every
// process that opened a window would end on a leak report that is none of ours. A process
// that has started the video driver skips LeakSanitizer's check at its exit; every other
// process (most tests) keeps it. Nothing changes outside sanitizer builds.

namespace dv::render_internal {

// Called before the video driver starts.
void NoteVideoDriverUse();

}  // namespace dv::render_internal
