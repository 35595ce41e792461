// Storage for game objects and components. A battle's step visits a few fields of many small
// objects spread over hundreds of megabytes; from the general heap each visit tends to cost a
// page walk as well as a cache miss, and the cost per unit grows with the army. The arena packs
// them into large chunks the kernel may back with huge pages, one size class per 16 bytes,
// reusing freed blocks of the same class first.
//
// Per thread, as the objects themselves are: a thread's blocks and chunks pass to the next thread
// that starts allocating once it ends. Memory is kept for the process, never returned. Sanitizer
// builds use the general heap, so its checks see every object.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::detail {

void* ArenaAllocate(size_t size);
void ArenaFree(void* p, size_t size);

struct ArenaStats {
    uint64_t chunks = 0;  // chunks taken from the system by every thread
    uint64_t served = 0;  // blocks handed out on this thread (any origin)
    uint64_t reused = 0;  // of those, blocks that were freed before
};
ArenaStats ArenaStatsNow();

}  // namespace engine::detail
