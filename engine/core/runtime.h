// The runtime context of one run: clock, scenes, routines and the services (systems) that the
// frame loop ticks. One frame: systems' pre-update (input, physics, navigation), Update,
// routines, systems' post-routine stage (tweens), LateUpdate, systems' late stage, end of frame
// (deferred destruction, scene loads, fades).
#pragma once

#include <cstdint>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

class Runtime;

enum class SystemStage { PreUpdate, AfterRoutines, Late };

class System {
  public:
    virtual ~System() = default;
    virtual void Tick(Runtime& rt, SystemStage stage) = 0;
    // Systems tick in ascending order (input before UI events before physics); ties keep the
    // order they were added in.
    virtual int Order() const { return 0; }
    // Called before a scene's objects are torn down.
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    // Whether it also ticks (at PreUpdate) in the steps of a paused runtime: what reads the
    // player's input does, so that an open pause menu still answers.
    virtual bool RunsWhilePaused() const { return false; }
};

class Runtime {
  public:
    Runtime();
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime of this thread; created by whoever runs the game (app, test fixture).
    static Runtime& Get();
    static Runtime* Current();

    Time time;
    SceneManager scenes;
    RoutineScheduler routines;

    // One fixed logic step of Time::kFixedStep. While paused, a step is a frame of input only:
    // the systems that run while paused tick, pausedStep is raised and the end of the frame
    // runs (destruction, scene loads, fades), but no time passes and nothing of the game moves
    // (no update, routines, tweens, physics), so a pause never changes what the game does next.
    void Step() { Step(Time::kFixedStep); }
    void Step(double unscaledDt);
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i)
            Step();
    }
    void StepSeconds(double s);

    template <typename T>
    T* AddSystem(std::unique_ptr<T> sys) {
        T* raw = sys.get();
        const int order = raw->Order();
        auto it = systems_.begin();
        while (it != systems_.end() && it->system->Order() <= order)
            ++it;
        systems_.insert(it, SystemEntry{std::type_index(typeid(T)), std::move(sys)});
        return raw;
    }
    template <typename T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.system.get())) return t;
        return nullptr;
    }
    void NotifySceneUnloading(Scene& scene);
    bool inStep() const { return inStep_; }

    // Takes effect from the next step.
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // Raised in every paused step, after the input systems ticked.
    Event<> pausedStep;
    // Raised at the very end of every step, paused or not, after the end of the frame (scene
    // loads included): what watches a run step by step sees each finished step here.
    Event<> stepEnded;
    // The game asks to end the program (a quit button); the frontend stops after the frame.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

  private:
    struct SystemEntry {
        std::type_index type;
        std::unique_ptr<System> system;
    };
    std::vector<SystemEntry> systems_;
    void PausedStep(double unscaledDt);
    Runtime* previous_ = nullptr;
    bool inStep_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
};

// The current runtime's clock, for code that runs inside a frame. Without a runtime: zero times,
// frame 0 and a time scale of 1, so a component used outside a run stands still.
inline float DeltaTime() {
    const Runtime* rt = Runtime::Current();
    return rt ? rt->time.deltaTime() : 0.0f;
}
inline float UnscaledDeltaTime() {
    const Runtime* rt = Runtime::Current();
    return rt ? rt->time.unscaledDeltaTime() : 0.0f;
}
// Scaled seconds since the run started.
inline double GameTime() {
    const Runtime* rt = Runtime::Current();
    return rt ? rt->time.time() : 0.0;
}
inline double UnscaledGameTime() {
    const Runtime* rt = Runtime::Current();
    return rt ? rt->time.unscaledTime() : 0.0;
}
inline float TimeScale() {
    const Runtime* rt = Runtime::Current();
    return rt ? rt->time.timeScale() : 1.0f;
}
inline uint64_t FrameCount() {
    const Runtime* rt = Runtime::Current();
    return rt ? rt->time.frameCount() : 0;
}

}  // namespace engine
