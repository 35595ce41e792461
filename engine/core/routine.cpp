/*
 * Runs coroutines through their waits. Start resumes a routine to its first wait and files an
 * entry for it; the awaitable leaves the wait kind and wake time in the promise, and Tick reads
 * them to decide whether to resume. Stops made during a tick only mark entries dead, and the end
 * of Tick destroys their frames and merges routines started meanwhile. The scheduler owns the
 * frames it holds, while routineCount_ on the owner and live_ must follow each start and end.
 * Frame memory is recycled per thread.
 */
#include "engine/core/routine.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

double RoutineClockGame() {
    auto* rt = Runtime::Current();
    return rt ? rt->time.time() : 0.0;
}

double RoutineClockReal() {
    auto* rt = Runtime::Current();
    return rt ? rt->time.unscaledTime() : 0.0;
}

namespace {

constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;  // frames up to 4 KiB are kept for reuse

// Trivial, so it is still readable while thread-local destructors run.
thread_local bool tFramePoolGone = false;

// Idle frames of the current thread, indexed by size in 64-byte units. The destructor raises the
// flag first, so frames freed later in thread exit bypass the dead pool.
struct FramePool {
    std::vector<void*> free[kFrameClasses];
    ~FramePool() {
        tFramePoolGone = true;
        for (auto& list : free)
            for (void* p : list)
                ::operator delete(p);
    }
};

FramePool& Frames() {
    thread_local FramePool pool;
    return pool;
}

}  // namespace

// Sizes round up to a class: 200 bytes gives class 4, a 256-byte block. Blocks are allocated at
// the full class size, so a recycled one fits any frame of its class.
void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t cls = (size + kFrameGrain - 1) / kFrameGrain;
    if (cls < kFrameClasses && !tFramePoolGone) {
        auto& list = Frames().free[cls];
        if (!list.empty()) {
            void* p = list.back();
            list.pop_back();
            return p;
        }
        return ::operator new(cls* kFrameGrain);
    }
    return ::operator new(size);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t cls = (size + kFrameGrain - 1) / kFrameGrain;
    if (cls < kFrameClasses && !tFramePoolGone) {
        auto& list = Frames().free[cls];
        // Caps the idle blocks per class. If the list cannot grow, the exception is swallowed,
        // because this operator is noexcept, and the block goes back to the heap.
        if (list.size() < 4096) {
            try {
                list.push_back(p);
                return;
            } catch (...) {
            }
        }
    }
    ::operator delete(p);
}

namespace {
// Float sums of 1/60 land a hair short of whole seconds; a wait of 1 s must end on step 60.
constexpr double kTimeEpsilon = 1e-7;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner, Scene* scene) {
    auto h = routine.Release();
    if (!h) return {};
    auto* rt = Runtime::Current();
    // The start frame keeps Tick from resuming the routine again in the frame that started it.
    const uint64_t now = rt ? rt->time.frameCount() : frame_;
    Entry e{nextId_++, h, owner, scene, now, false};
    if (owner) ++owner->routineCount_;
    ++live_;
    // Runs synchronously up to its first wait.
    if (!Resume(e)) {
        // Finished without waiting: the returned id is still nonzero, but IsRunning reports false
        // for it.
        Release(e);
        return {e.id};
    }
    if (e.dead) {
        Release(e);
        return {e.id};
    }
    (ticking_ ? pending_ : entries_).push_back(e);
    return {e.id};
}

bool RoutineScheduler::Resume(Entry& e) {
    auto& p = e.handle.promise();
    // Cleared before resuming so that the next awaitable starts from a blank wait, and the old
    // predicate's captures are freed.
    p.wait = WaitKind::None;
    p.until = nullptr;
    e.handle.resume();
    return !e.handle.done();
}

void RoutineScheduler::Release(Entry& e) {
    // The handle check makes a second call harmless: the frame is destroyed and the counts drop
    // once.
    if (e.handle) {
        e.handle.destroy();
        e.handle = {};
        if (e.owner) --e.owner->routineCount_;
        --live_;
    }
    e.dead = true;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h) return;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.id == h.id && !e.dead) {
                if (ticking_) {
                    e.dead = true;  // freed after the tick; it may be the one running
                } else {
                    Release(e);
                }
            }
    // Outside a tick pending_ is empty, so only entries_ needs sweeping.
    if (!ticking_) {
        std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    }
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    if (!owner) return;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.owner == owner && !e.dead) {
                if (ticking_) {
                    e.dead = true;
                    // The count drops here, not in the sweep at the end of Tick, which skips
                    // entries whose owner is null.
                    if (e.owner) --e.owner->routineCount_;
                    e.owner = nullptr;  // the owner may be gone before the tick ends
                } else {
                    Release(e);
                }
            }
    if (!ticking_) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

// Routines started with a null scene match no call here, so they outlive scene changes.
void RoutineScheduler::StopInScene(const Scene* scene) {
    if (!scene) return;
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.scene == scene && !e.dead) {
                if (ticking_) {
                    e.dead = true;
                    if (e.owner) --e.owner->routineCount_;
                    e.owner = nullptr;
                } else {
                    Release(e);
                }
            }
    if (!ticking_) std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

// An entry marked dead but not yet swept already counts as stopped.
bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (auto* list : {&entries_, &pending_})
        for (auto& e : *list)
            if (e.id == h.id) return !e.dead;
    return false;
}

// Routines stopped during a tick stay in this count until the sweep.
size_t RoutineScheduler::Count() const {
    return live_;
}

void RoutineScheduler::Tick(uint64_t frame) {
    frame_ = frame;
    ticking_ = true;
    const double now = RoutineClockGame();
    const double real = RoutineClockReal();
    // entries_ neither grows nor shrinks in this loop: starts go to pending_ and stops only mark.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.startFrame >= frame) continue;
        auto& p = e.handle.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::None:
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = now + kTimeEpsilon >= p.wakeAt;
                break;
            case WaitKind::Realtime:
                ready = real + kTimeEpsilon >= p.wakeAt;
                break;
            case WaitKind::Until:
                ready = !p.until || p.until();
                break;
        }
        // Tests dead again because the predicate just called may have stopped this very routine.
        if (!ready || e.dead) continue;
        // Routines started meanwhile land in pending_, so e stays valid.
        if (!Resume(e)) e.dead = true;
    }
    ticking_ = false;
    for (auto& e : entries_)
        if (e.dead && e.handle) {
            e.handle.destroy();
            e.handle = {};
            if (e.owner) --e.owner->routineCount_;
            e.owner = nullptr;
            --live_;
        }
    // A routine can be started and stopped within the same tick, so pending_ needs the same
    // cleanup before the merge.
    for (auto& e : pending_)
        if (e.dead && e.handle) {
            e.handle.destroy();
            e.handle = {};
            if (e.owner) --e.owner->routineCount_;
            e.owner = nullptr;
            --live_;
        }
    std::erase_if(entries_, [](const Entry& e) { return !e.handle; });
    // Survivors join behind the older entries, keeping start order for later ticks.
    for (auto& e : pending_)
        if (e.handle) entries_.push_back(e);
    pending_.clear();
}

void RoutineScheduler::Clear() {
    for (auto* list : {&entries_, &pending_}) {
        for (auto& e : *list)
            if (e.handle) {
                e.handle.destroy();
                e.handle = {};
                if (e.owner) --e.owner->routineCount_;
            }
        list->clear();
    }
    live_ = 0;
}

RoutineHandle StartSceneRoutine(Scene* scene, Routine routine) {
    return Runtime::Get().routines.Start(std::move(routine), nullptr, scene);
}

namespace {
// Both parameters are taken by value and live in the coroutine frame, so the callback survives
// until the wait ends. WaitSeconds suspends even for a delay of 0, so fn runs from a later tick,
// not inside InvokeInScene.
Routine Delayed(float delay, std::function<void()> fn) {
    co_await WaitSeconds(delay);
    fn();
}
}  // namespace

RoutineHandle InvokeInScene(Scene* scene, float delay, std::function<void()> fn) {
    return StartSceneRoutine(scene, Delayed(delay, std::move(fn)));
}

// With no current runtime there is nothing to stop, so the call does nothing.
void StopRoutineHandle(RoutineHandle h) {
    if (auto* rt = Runtime::Current()) rt->routines.Stop(h);
}

}  // namespace engine
