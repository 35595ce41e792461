// Timed routines as C++20 coroutines. A routine runs until its first co_await when started,
// then resumes from the scheduler once per step at most.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/core/object.h"

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, Until };

struct Routine {
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeAt = 0.0;  // game or real time, by wait kind
        std::function<bool()> until;
        Routine get_return_object() {
            return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames come from per-thread free lists by size, so starting a routine in a steady
        // frame does not reach the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle) handle.destroy();
            handle = o.handle;
            o.handle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle) handle.destroy();
    }
    std::coroutine_handle<promise_type> Release() {
        auto h = handle;
        handle = {};
        return h;
    }
    std::coroutine_handle<promise_type> handle;
};

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

double RoutineClockGame();
double RoutineClockReal();

// Awaitables. Waits are measured from the moment the routine starts waiting.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        h.promise().wait = WaitKind::Seconds;
        h.promise().wakeAt = RoutineClockGame() + seconds;
    }
    void await_resume() const noexcept {}
};

// Ignores the time scale.
struct WaitRealtime {
    double seconds;
    explicit WaitRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        h.promise().wait = WaitKind::Realtime;
        h.promise().wakeAt = RoutineClockReal() + seconds;
    }
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
        h.promise().wait = WaitKind::NextFrame;
    }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> pred;
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        h.promise().wait = WaitKind::Until;
        h.promise().until = std::move(pred);
    }
    void await_resume() const noexcept {}
};

// Runs every live routine. Each routine has an owner: a component, a scene (the scene's
// runner) or nothing (process-wide: survives scene changes).
class RoutineScheduler {
  public:
    RoutineHandle Start(Routine routine, Component* owner, Scene* scene);
    void Stop(RoutineHandle h);
    void StopOwnedBy(const Component* owner);
    void StopInScene(const Scene* scene);
    bool IsRunning(RoutineHandle h) const;
    size_t Count() const;
    // Resumes every routine whose wait is over; called once per step.
    void Tick(uint64_t frame);
    void Clear();
    ~RoutineScheduler();

  private:
    struct Entry {
        uint64_t id;
        std::coroutine_handle<Routine::promise_type> handle;
        Component* owner;  // raw: cleared through StopOwnedBy before the owner dies
        const Scene* scene;
        uint64_t startFrame;
        bool dead;
    };
    bool Resume(Entry& e);  // false when finished
    void Release(Entry& e);
    std::vector<Entry> entries_;
    std::vector<Entry> pending_;  // started while ticking
    uint64_t nextId_ = 1;
    uint64_t frame_ = 0;
    bool ticking_ = false;
    size_t live_ = 0;
};

// Starts a routine on the runner of a scene (nullptr: the process-wide runner).
RoutineHandle StartSceneRoutine(Scene* scene, Routine routine);
RoutineHandle InvokeInScene(Scene* scene, float delay, std::function<void()> fn);
void StopRoutineHandle(RoutineHandle h);

}  // namespace engine
