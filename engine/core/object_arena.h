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

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kArenaActive = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kArenaActive = false;
#else
inline constexpr bool kArenaActive = true;
#endif
#else
inline constexpr bool kArenaActive = true;
#endif

void* ArenaAllocate(size_t size);
void ArenaFree(void* p, size_t size);

struct ArenaStats {
    uint64_t chunks = 0;  // chunks taken from the system by every thread
    // Blocks handed out through the state this thread holds, which passes on with it.
    uint64_t served = 0;
    uint64_t reused = 0;  // of those, blocks that were freed before
};
ArenaStats ArenaStatsNow();

}  // namespace engine::detail

namespace engine {

// For the small containers an object reads every step (its components, an animator's
// parameters): their storage sits in the arena beside the objects made at the same time.
template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    ArenaAllocator(const ArenaAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(detail::ArenaAllocate(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { detail::ArenaFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const ArenaAllocator<U>&) const {
        return true;
    }
};

}  // namespace engine
