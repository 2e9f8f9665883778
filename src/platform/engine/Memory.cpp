#include "platform/engine/Memory.h"

#include <malloc.h>

namespace dv::Memory {

void LimitArenas() { mallopt(M_ARENA_MAX, MAX_ARENAS); }

void ReturnFreed() { malloc_trim(0); }

}  // namespace dv::Memory
