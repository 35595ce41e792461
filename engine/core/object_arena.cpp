#include "engine/core/object_arena.h"

#include <sys/mman.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace engine::detail {

namespace {

constexpr bool kGeneralHeap = !kArenaActive;

constexpr size_t kGrain = 16;
// Larger objects are rare (scene-wide managers): the general heap serves them.
constexpr size_t kMaxBlock = 4096;
constexpr size_t kClasses = kMaxBlock / kGrain + 1;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kChunk = size_t(16) << 20;

struct FreeBlock {
    FreeBlock* next;
};

struct State {
    FreeBlock* free[kClasses];
    char* cur;
    char* end;
    uint64_t served;
    uint64_t reused;
    bool started;
};

std::atomic<uint64_t> gChunks{0};

std::mutex& OrphanMutex() {
    static std::mutex m;
    return m;
}
// States of threads that ended, for the next thread that starts: nothing is lost with them.
std::vector<State>& Orphans() {
    static std::vector<State>* orphans = new std::vector<State>();  // outlives every thread
    return *orphans;
}

thread_local constinit State tState{};
// Set once this thread's state has been handed on: later frees here are dropped, later
// allocations go to the general heap (only in the thread's last destructors).
thread_local constinit bool tDone = false;

struct Handover {
    ~Handover() {
        if (tState.started) {
            std::lock_guard lock(OrphanMutex());
            Orphans().push_back(tState);
        }
        std::memset(&tState, 0, sizeof tState);
        tDone = true;
    }
};
thread_local Handover tHandover;

void Start(State& s) {
    (void)&tHandover;  // registers the hand-over at this thread's end
    std::lock_guard lock(OrphanMutex());
    if (!Orphans().empty()) {
        s = Orphans().back();
        Orphans().pop_back();
    }
    s.started = true;
}

void NewChunk(State& s) {
    void* raw = mmap(nullptr, kChunk + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    // Aligned to a huge page, so every 2 MB of the chunk can be one.
    const uintptr_t at = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (at + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > at) munmap(raw, aligned - at);
    if (const size_t tail = kHugePage - (aligned - at); tail > 0)
        munmap(reinterpret_cast<void*>(aligned + kChunk), tail);
    madvise(reinterpret_cast<void*>(aligned), kChunk, MADV_HUGEPAGE);
    s.cur = reinterpret_cast<char*>(aligned);
    s.end = s.cur + kChunk;
    gChunks.fetch_add(1, std::memory_order_relaxed);
}

size_t ClassOf(size_t size) {
    return (size + kGrain - 1) / kGrain;
}

}  // namespace

void* ArenaAllocate(size_t size) {
    if (kGeneralHeap || size > kMaxBlock) return ::operator new(size);
    const size_t cls = ClassOf(size);
    // Whole classes, so a block freed into the arena later is as large as its class says.
    if (tDone) return ::operator new(cls* kGrain);
    State& s = tState;
    if (!s.started) Start(s);
    ++s.served;
    if (FreeBlock* b = s.free[cls]) {
        s.free[cls] = b->next;
        ++s.reused;
        return b;
    }
    const size_t bytes = cls * kGrain;
    if (static_cast<size_t>(s.end - s.cur) < bytes) NewChunk(s);
    void* p = s.cur;
    s.cur += bytes;
    return p;
}

void ArenaFree(void* p, size_t size) {
    if (!p) return;
    if (kGeneralHeap || size > kMaxBlock) {
        ::operator delete(p);
        return;
    }
    if (tDone) return;
    State& s = tState;
    if (!s.started) Start(s);
    const size_t cls = ClassOf(size);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = s.free[cls];
    s.free[cls] = b;
}

ArenaStats ArenaStatsNow() {
    return {gChunks.load(std::memory_order_relaxed), tState.served, tState.reused};
}

}  // namespace engine::detail
