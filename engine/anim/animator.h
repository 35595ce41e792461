// One running state machine over a shared controller: parameters, the current state and its
// normalised time, cross-fades, events at normalised times. Independent of the object model;
// the renderer reads the current clip and phase to pose a unit's sprite parts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/anim/animator_override_controller.h"
#include "engine/core/object_arena.h"

namespace engine {

class Animator {
  public:
    static constexpr int kNone = AnimatorController::kNone;
    // Both receive names owned by the controller, valid while it is installed.
    using EventCallback = std::function<void(std::string_view event)>;
    using StateCallback = std::function<void(std::string_view state)>;

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    explicit Animator(std::shared_ptr<const AnimatorOverrideController> controller);

    // A controller with different logic starts afresh (as Rebind). An override whose base is
    // the installed logic only swaps clips: state, time and parameters carry on.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    void SetController(std::shared_ptr<const AnimatorOverrideController> controller);
    bool HasController() const { return controller_ != nullptr; }
    // The state logic in use (the base of an override); null without a controller.
    const AnimatorController* Controller() const { return controller_; }
    const AnimatorOverrideController* Override() const { return override_.get(); }

    // Ids are indices into the installed controller; kNone when absent. Any id that does not
    // fit the installed controller is ignored by the setters below.
    int ParamId(std::string_view name) const;
    int StateId(std::string_view name) const;
    bool HasParameter(std::string_view name, AnimatorParamType type) const;

    // Setters ignore names that are not a parameter of that type. A trigger stays set until a
    // transition consumes it, ResetTrigger or Rebind.
    void SetTrigger(std::string_view name) { SetTrigger(ParamId(name)); }
    void SetTrigger(int param);
    void ResetTrigger(std::string_view name) { ResetTrigger(ParamId(name)); }
    void ResetTrigger(int param);
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(ParamId(name)); }
    bool IsTriggerSet(int param) const;
    void SetBool(std::string_view name, bool value) { SetBool(ParamId(name), value); }
    void SetBool(int param, bool value);
    bool GetBool(std::string_view name) const { return GetBool(ParamId(name)); }
    bool GetBool(int param) const;
    void SetFloat(std::string_view name, float value) { SetFloat(ParamId(name), value); }
    void SetFloat(int param, float value);
    float GetFloat(std::string_view name) const { return GetFloat(ParamId(name)); }
    float GetFloat(int param) const;

    // Multiplies time. 0 freezes: no time passes and no event fires, but transitions whose
    // conditions hold are still taken. Negative or NaN reads as 0.
    float Speed() const { return speed_; }
    void SetSpeed(float speed);

    // Takes the transitions that hold now, then advances dt * speed seconds, firing events and
    // exit-time transitions in time order; leftover time carries into the next state.
    // Update(0) only re-evaluates transitions. Does not allocate.
    void Update(float dt);

    // Enters a state at once (cancelling any cross-fade); parameters are kept. False for an
    // unknown state.
    bool Play(std::string_view state, float normalizedTime = 0) {
        return Play(StateId(state), normalizedTime);
    }
    bool Play(int state, float normalizedTime = 0);
    // Back to the default state at time 0 with every parameter at its default.
    void Rebind();

    int CurrentState() const { return current_; }
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view name) const;
    bool IsInState(int state) const { return controller_ && state == current_ && state >= 0; }
    // Loops counted in the integer part; a non-looping state keeps counting past 1.
    float CurrentStateNormalizedTime() const;
    // Pose time in [0, 1]: the position in the current loop, or clamped for a one-shot.
    float CurrentStatePhase() const;
    float CurrentStateLength() const;  // seconds per pass, 0 without a controller
    const std::string& CurrentClip() const;

    // During a cross-fade the current state is already the destination and fades in from the
    // source, which keeps playing (without events) until the fade ends.
    bool IsInTransition() const { return fadeFrom_ != kNone; }
    int TransitionSourceState() const { return fadeFrom_; }
    const std::string& TransitionSourceClip() const;
    float TransitionSourcePhase() const;
    float TransitionWeight() const;  // weight of the current state: 0 at fade start, 1 after

    // Callbacks may set parameters, Play, Rebind or change the controller (the rest of that
    // Update is then dropped); they must not destroy the animator.
    void SetEventCallback(EventCallback callback);
    void SetStateEnteredCallback(StateCallback callback);

  private:
    static constexpr double kNoStop = -1;

    void Install(std::shared_ptr<const AnimatorController> base,
                 std::shared_ptr<const AnimatorOverrideController> override);
    bool ParamIs(int param, AnimatorParamType type) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    bool ExitTimeReached(const AnimatorTransition& t, double stopPoint) const;
    const AnimatorTransition* FindTransition(double stopPoint) const;
    // Takes transitions while one holds, up to the per-update budget. False when a callback
    // reset the animator.
    bool TakeTransitions(double stopPoint, int& budget, uint32_t epoch);
    void Enter(int state, double normalizedTime);
    void AdvanceFade(double seconds);
    double NextExitPoint(double from, double to, bool closed) const;
    bool FireEvents(const AnimatorState& s, double from, double to, bool closed, uint32_t epoch);
    bool NotifyStateEntered(uint32_t epoch);
    void ResetToDefault();

    std::shared_ptr<const AnimatorController> base_;
    std::shared_ptr<const AnimatorOverrideController> override_;
    const AnimatorController* controller_ = nullptr;
    std::vector<float, ArenaAllocator<float>>
        values_;  // per parameter: bool/trigger as 0/1, or the float

    int current_ = kNone;
    int64_t loops_ = 0;        // completed passes of a looping state
    double phase_ = 0;         // in [0, 1] when looping (1 until the next pass starts), else >= 0
    bool closedStart_ = true;  // the point at phase_ has not been played yet (events there due)
    float speed_ = 1;

    int fadeFrom_ = kNone;
    double fadeFromPhase_ = 0;
    double fadeElapsed_ = 0;
    double fadeDuration_ = 0;

    uint32_t epoch_ = 0;  // bumped by Play, Rebind and controller changes
    // Held by shared_ptr so a callback that replaces itself keeps running safely.
    std::shared_ptr<const EventCallback> onEvent_;
    std::shared_ptr<const StateCallback> onStateEntered_;
};

}  // namespace engine
