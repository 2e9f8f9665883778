#pragma once
// Memory: how the process hands heap back to the system. The allocator keeps what is freed for
// later use, so the memory a scene load or a torn-down scene let go of stays resident until
// someone asks for it back; and it gives every thread that allocates its own arena, each of which
// keeps its own free memory. A game has few threads that allocate, so it caps the arenas at start
// and returns freed memory after each scene change, when the old scene's objects are gone.
//
//   dv::Memory::LimitArenas();   // first thing in main, before any thread starts
//   dv::Memory::ReturnFreed();   // after a scene change

#include <cstddef>

namespace dv::Memory {

// At most MAX_ARENAS allocator arenas for the whole process.
inline constexpr int MAX_ARENAS = 2;
void LimitArenas();

// Gives the free pages of the heap back to the system; what stays in use is untouched.
void ReturnFreed();

}  // namespace dv::Memory
