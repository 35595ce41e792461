// Asking for memory ahead of its use: hot loops over objects spread over the heap overlap their
// loads this way instead of waiting on each in turn.
#pragma once

namespace engine {

// The cache lines of an object (`lines` of them from its start); a hint only, any address will do.
inline void Prefetch(const void* p, int lines = 1) {
    const char* c = static_cast<const char*>(p);
    for (int i = 0; i < lines; ++i)
        __builtin_prefetch(c + 64 * i);
}

}  // namespace engine
