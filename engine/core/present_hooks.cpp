/*
 * Keeps a fixed table of function pointers that AddPresentHook appends to under a mutex and
 * RunPresentHooks walks in order of adding, without the mutex.
 */
#include "engine/core/present_hooks.h"

#include <array>
#include <atomic>
#include <mutex>

#include "engine/core/log.h"

namespace engine {
namespace {

constexpr size_t kMaxHooks = 16;
std::array<std::atomic<PresentHook>, kMaxHooks> gHooks{};
std::atomic<size_t> gCount{0};
std::mutex gAddMutex;

}  // namespace

void AddPresentHook(PresentHook hook) {
    if (!hook) return;
    const size_t n = gCount.load(std::memory_order_acquire);
    for (size_t i = 0; i < n; ++i)
        if (gHooks[i].load(std::memory_order_relaxed) == hook) return;
    // Checks again under the lock: another thread may have added the same hook since the first
    // pass.
    std::lock_guard lock(gAddMutex);
    const size_t m = gCount.load(std::memory_order_relaxed);
    for (size_t i = 0; i < m; ++i)
        if (gHooks[i].load(std::memory_order_relaxed) == hook) return;
    if (m >= kMaxHooks) {
        Log::Error("More than 16 present hooks; one is left out");
        return;
    }
    // The slot is filled before the count is released, so a reader that sees m + 1 also sees slot
    // m.
    gHooks[m].store(hook, std::memory_order_relaxed);
    gCount.store(m + 1, std::memory_order_release);
}

void RunPresentHooks() {
    const size_t n = gCount.load(std::memory_order_acquire);
    for (size_t i = 0; i < n; ++i)
        if (PresentHook h = gHooks[i].load(std::memory_order_relaxed)) h();
}

}  // namespace engine
