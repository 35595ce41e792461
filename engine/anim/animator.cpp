/*
 * Runs one state machine over a shared, read-only controller: it keeps parameter values, the
 * current state and its normalised time, and moves them forward in Update. Update takes the
 * transitions that hold, then cuts the time left into segments that end at an exit time, the end
 * of a loop pass or the end of the time, and fires the events of a segment before the transition
 * at its end. Install, Rebind and Play change the state from outside, also from within a callback.
 * They bump epoch_, which Update compares with its own copy after a callback to learn that its
 * state is stale and it must stop.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

// Bounds per Update: state changes (zero-time cycles between states) and time segments (an
// absurd dt over a short looping state). Reaching either drops the rest of that Update.
constexpr int kMaxStateChangesPerUpdate = 64;
constexpr int kMaxSegmentsPerUpdate = 1 << 16;

// Gives the clip getters, which return references, something that outlives the call when there is
// no clip to name.
const std::string kEmptyString;

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

Animator::Animator(std::shared_ptr<const AnimatorOverrideController> controller) {
    SetController(std::move(controller));
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    Install(std::move(controller), nullptr);
}

void Animator::SetController(std::shared_ptr<const AnimatorOverrideController> controller) {
    if (!controller) {
        Install(nullptr, nullptr);
        return;
    }
    // The base is fetched in its own statement because the next line moves controller away, and
    // the order in which arguments are evaluated is not fixed.
    std::shared_ptr<const AnimatorController> base = controller->BasePtr();
    Install(std::move(base), std::move(controller));
}

void Animator::Install(std::shared_ptr<const AnimatorController> base,
                       std::shared_ptr<const AnimatorOverrideController> override) {
    // Logic is compared by address, so a second controller loaded from the same data counts as
    // different and starts afresh.
    const bool sameLogic = controller_ && base.get() == controller_;
    // Keep the old controller alive until the end: a callback may be running inside it.
    std::shared_ptr<const AnimatorController> previous = std::move(base_);
    base_ = std::move(base);
    override_ = std::move(override);
    controller_ = base_.get();
    // epoch_ is left alone here, so an Update whose callback only swapped clips carries on with
    // its segment.
    if (sameLogic) return;
    if (!controller_) {
        ++epoch_;
        values_.clear();
        current_ = kNone;
        loops_ = 0;
        phase_ = 0;
        fadeFrom_ = kNone;
        return;
    }
    ResetToDefault();
}

void Animator::Rebind() {
    if (controller_) ResetToDefault();
}

void Animator::ResetToDefault() {
    ++epoch_;
    values_.resize(controller_->ParamCount());
    for (int i = 0; i < controller_->ParamCount(); ++i) {
        const AnimatorParam& p = controller_->Param(i);
        // A trigger starts cleared whatever its defaultValue holds.
        values_[i] = p.type == AnimatorParamType::Trigger ? 0.f : p.defaultValue;
    }
    fadeFrom_ = kNone;
    Enter(controller_->DefaultState(), 0);
    NotifyStateEntered(epoch_);
}

int Animator::ParamId(std::string_view name) const {
    return controller_ ? controller_->ParamId(name) : kNone;
}

int Animator::StateId(std::string_view name) const {
    return controller_ ? controller_->StateId(name) : kNone;
}

bool Animator::ParamIs(int param, AnimatorParamType type) const {
    // The setters that take a name pass the result of ParamId straight on, so this range check is
    // also what absorbs unknown names.
    return controller_ && param >= 0 && param < controller_->ParamCount() &&
           controller_->Param(param).type == type;
}

bool Animator::HasParameter(std::string_view name, AnimatorParamType type) const {
    return ParamIs(ParamId(name), type);
}

void Animator::SetTrigger(int param) {
    if (ParamIs(param, AnimatorParamType::Trigger)) values_[param] = 1;
}

void Animator::ResetTrigger(int param) {
    if (ParamIs(param, AnimatorParamType::Trigger)) values_[param] = 0;
}

bool Animator::IsTriggerSet(int param) const {
    return ParamIs(param, AnimatorParamType::Trigger) && values_[param] != 0;
}

void Animator::SetBool(int param, bool value) {
    if (ParamIs(param, AnimatorParamType::Bool)) values_[param] = value ? 1.f : 0.f;
}

bool Animator::GetBool(int param) const {
    return ParamIs(param, AnimatorParamType::Bool) && values_[param] != 0;
}

void Animator::SetFloat(int param, float value) {
    // A NaN or infinite value is dropped and the previous one stays.
    if (ParamIs(param, AnimatorParamType::Float) && std::isfinite(value)) values_[param] = value;
}

float Animator::GetFloat(int param) const {
    return ParamIs(param, AnimatorParamType::Float) ? values_[param] : 0.f;
}

void Animator::SetSpeed(float speed) {
    // NaN fails the first comparison, and infinity is also stored as 0, so speed_ is finite and
    // never negative.
    speed_ = (speed > 0 && std::isfinite(speed)) ? speed : 0.f;
}

bool Animator::Play(int state, float normalizedTime) {
    if (!controller_ || state < 0 || state >= controller_->StateCount()) return false;
    ++epoch_;
    fadeFrom_ = kNone;
    // A negative, NaN or infinite start time becomes 0. The epoch is bumped before the callback
    // runs, so a nested Play inside it wins, and this call still returns true.
    Enter(state, (normalizedTime > 0 && std::isfinite(normalizedTime)) ? normalizedTime : 0.0);
    NotifyStateEntered(epoch_);
    return true;
}

// Splits the start time by kind of state: 2.25 gives a loop loops_ = 2 and phase_ = 0.25, while a
// one-shot keeps phase_ = 2.25. closedStart_ makes an event lying exactly on the start point due
// in the next segment.
void Animator::Enter(int state, double normalizedTime) {
    current_ = state;
    if (controller_->State(state).loop) {
        loops_ = static_cast<int64_t>(std::floor(normalizedTime));
        phase_ = normalizedTime - static_cast<double>(loops_);
    } else {
        loops_ = 0;
        phase_ = normalizedTime;
    }
    closedStart_ = true;
}

std::string_view Animator::CurrentStateName() const {
    return controller_ ? std::string_view(controller_->State(current_).name) : std::string_view();
}

bool Animator::IsInState(std::string_view name) const {
    return controller_ && controller_->State(current_).name == name;
}

float Animator::CurrentStateNormalizedTime() const {
    return controller_ ? static_cast<float>(static_cast<double>(loops_) + phase_) : 0.f;
}

float Animator::CurrentStatePhase() const {
    if (!controller_) return 0;
    // A one-shot's phase_ runs on past 1 so that late exit times can be reached, hence the clamp
    // for posing.
    return static_cast<float>(controller_->State(current_).loop ? phase_ : std::min(phase_, 1.0));
}

float Animator::CurrentStateLength() const {
    return controller_ ? controller_->State(current_).duration : 0.f;
}

const std::string& Animator::CurrentClip() const {
    if (!controller_) return kEmptyString;
    // An override is looked up with the same state index, because it shares the logic of its base.
    return override_ ? override_->StateClip(current_) : controller_->State(current_).clip;
}

const std::string& Animator::TransitionSourceClip() const {
    if (fadeFrom_ == kNone) return kEmptyString;
    return override_ ? override_->StateClip(fadeFrom_) : controller_->State(fadeFrom_).clip;
}

float Animator::TransitionSourcePhase() const {
    return fadeFrom_ == kNone ? 0.f : static_cast<float>(fadeFromPhase_);
}

float Animator::TransitionWeight() const {
    if (fadeFrom_ == kNone) return 1;
    // The division is sound because a fade only begins in TakeTransitions when the transition's
    // duration is above 0.
    return static_cast<float>(std::clamp(fadeElapsed_ / fadeDuration_, 0.0, 1.0));
}

void Animator::SetEventCallback(EventCallback callback) {
    // An empty function is stored as a null pointer, so testing the pointer is enough before a
    // call.
    onEvent_ = callback ? std::make_shared<const EventCallback>(std::move(callback)) : nullptr;
}

void Animator::SetStateEnteredCallback(StateCallback callback) {
    onStateEntered_ =
        callback ? std::make_shared<const StateCallback>(std::move(callback)) : nullptr;
}

bool Animator::NotifyStateEntered(uint32_t epoch) {
    if (onStateEntered_) {
        // The local copy keeps the function alive if the callback replaces itself while it runs.
        const std::shared_ptr<const StateCallback> cb = onStateEntered_;
        (*cb)(controller_->State(current_).name);
    }
    return epoch_ == epoch;
}

// Conditions are joined with "and", so an empty list holds, as a transition driven by exit time
// alone needs. Float tests are strict: a value of 0.5 satisfies neither greater 0.5 nor less 0.5.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const float v = values_[c.param];
        switch (c.kind) {
            case AnimatorConditionKind::Trigger:
                if (v == 0) return false;
                break;
            case AnimatorConditionKind::BoolEquals:
                if ((v != 0) != (c.value != 0)) return false;
                break;
            case AnimatorConditionKind::FloatGreater:
                if (!(v > c.value)) return false;
                break;
            case AnimatorConditionKind::FloatLess:
                if (!(v < c.value)) return false;
                break;
        }
    }
    return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double stopPoint) const {
    // A one-shot stays past its exit time; a loop only passes it at the crossing.
    if (!controller_->State(current_).loop) return phase_ >= t.exitTime;
    // Exact equality works because stopPoint is itself an exitTime, widened to double by
    // NextExitPoint.
    return stopPoint != kNoStop && stopPoint == static_cast<double>(t.exitTime);
}

// The first match wins, so the order within a group is its priority, and transitions from any
// state go before those of the current one.
const AnimatorTransition* Animator::FindTransition(double stopPoint) const {
    for (const AnimatorTransition& t : controller_->AnyStateTransitions()) {
        if (t.to == current_ && !t.canTransitionToSelf) continue;
        if (ConditionsHold(t)) return &t;
    }
    for (const AnimatorTransition& t : controller_->TransitionsFrom(current_)) {
        if (t.hasExitTime && !ExitTimeReached(t, stopPoint)) continue;
        if (ConditionsHold(t)) return &t;
    }
    return nullptr;
}

// The budget is shared by the whole Update. True is also returned when it runs out, so callers
// test it separately.
bool Animator::TakeTransitions(double stopPoint, int& budget, uint32_t epoch) {
    while (budget > 0) {
        const AnimatorTransition* t = FindTransition(stopPoint);
        if (!t) return true;
        --budget;
        // Only triggers named by the taken transition are cleared, and before the callback, which
        // may set them again.
        for (const AnimatorCondition& c : t->conditions) {
            if (c.kind == AnimatorConditionKind::Trigger) values_[c.param] = 0;
        }
        if (t->duration > 0) {
            // The source's phase and index must be read before Enter overwrites them. A fade
            // already running is replaced, and its older source is dropped.
            fadeFromPhase_ = CurrentStatePhase();
            fadeFrom_ = current_;
            fadeElapsed_ = 0;
            fadeDuration_ = t->duration;
        } else {
            fadeFrom_ = kNone;
        }
        Enter(t->to, 0);
        stopPoint = kNoStop;  // the new state is at its start: only conditions can fire now
        if (!NotifyStateEntered(epoch)) return false;
    }
    return true;
}

void Animator::AdvanceFade(double seconds) {
    if (fadeFrom_ == kNone) return;
    fadeElapsed_ += seconds;
    if (fadeElapsed_ >= fadeDuration_) {
        fadeFrom_ = kNone;
        return;
    }
    const AnimatorState& from = controller_->State(fadeFrom_);
    // A zero-length source would divide by zero below, so it is held at its end.
    if (from.duration <= 0) {
        fadeFromPhase_ = 1;
        return;
    }
    // A looping source of 2 s at phase 0.9 that plays 0.5 s goes to 1.15 and wraps to 0.15; a
    // one-shot would stop at 1.
    fadeFromPhase_ += seconds / from.duration;
    fadeFromPhase_ =
        from.loop ? fadeFromPhase_ - std::floor(fadeFromPhase_) : std::min(fadeFromPhase_, 1.0);
}

// Finds the earliest exit time after from and up to to, with from itself included only when
// closed. For exit times 0.25 and 0.5 and the range 0.25 to 1, the answer is 0.25 if closed,
// otherwise 0.5. Leaving out a point already played lets Update move past an exit whose conditions
// failed.
double Animator::NextExitPoint(double from, double to, bool closed) const {
    double best = kNoStop;
    for (const AnimatorTransition& t : controller_->TransitionsFrom(current_)) {
        if (!t.hasExitTime) continue;
        const double e = t.exitTime;
        if ((closed ? e >= from : e > from) && e <= to && (best == kNoStop || e < best)) best = e;
    }
    return best;
}

bool Animator::FireEvents(const AnimatorState& s, double from, double to, bool closed,
                          uint32_t epoch) {
    if (!onEvent_) return true;
    for (const AnimatorEvent& ev : s.events) {
        const double t = ev.time;
        // Events are sorted by time, so the first one beyond the segment ends the search.
        if (t > to) break;
        if (closed ? t < from : t <= from) continue;
        const std::shared_ptr<const EventCallback> cb = onEvent_;
        phase_ = t;  // the callback sees the time the event belongs to
        (*cb)(ev.name);
        // phase_ must not be restored here: it now belongs to whatever state the callback set up.
        if (epoch_ != epoch) return false;
        phase_ = to;
        if (!onEvent_) return true;
    }
    return true;
}

void Animator::Update(float dt) {
    if (!controller_) return;
    const std::shared_ptr<const AnimatorController> keep = base_;  // callbacks may swap it
    const uint32_t epoch = epoch_;
    int budget = kMaxStateChangesPerUpdate;
    if (!TakeTransitions(kNoStop, budget, epoch) || budget == 0) return;

    // Read after the first transitions, so a speed set by their callbacks applies to the whole dt.
    float usedSpeed = speed_;
    double remaining = (dt > 0 && std::isfinite(dt)) ? static_cast<double>(dt) * speed_ : 0.0;
    for (int segment = 0; remaining > 0 && segment < kMaxSegmentsPerUpdate; ++segment) {
        const AnimatorState& s = controller_->State(current_);
        const double duration = s.duration;
        // The wrap waits until there is time for the next pass, so an Update ending exactly on the
        // boundary leaves phase_ at 1. Reopening the start makes events at time 0 fire again in
        // the new pass.
        if (s.loop && phase_ >= 1) {
            ++loops_;
            phase_ = 0;
            closedStart_ = true;
        }
        const double a = phase_;
        if (s.loop && !controller_->HasTimedStops(current_)) {
            // Nothing can happen inside these passes: skip them in one step.
            const double total = a + remaining / duration;
            const double whole = std::floor(total);
            loops_ += static_cast<int64_t>(whole);
            phase_ = total - whole;
            closedStart_ = false;
            AdvanceFade(remaining);
            return;
        }
        // The target is the phase that all the remaining time would reach. For a loop of 2 s at
        // phase 0.5 with 2 s left it is 1.5, so this segment stops at 1 and spends 1 s, and the
        // next pass plays the other second up to 0.5.
        const double target = duration > 0 ? a + remaining / duration : std::max(a, 1.0);
        const double stop = s.loop ? std::min(target, 1.0) : target;
        const bool closed = closedStart_;
        const double exitPoint = NextExitPoint(a, stop, closed);
        const bool atExit = exitPoint != kNoStop;
        const double b = atExit ? exitPoint : stop;
        double spent = 0;
        if (duration <= 0) {
            // No time passes inside a zero-length state; once at its end it rests there.
            if (b >= 1 && !atExit) std::swap(spent, remaining);
        } else if (b >= target) {
            std::swap(spent, remaining);
        } else {
            // Phase is turned back into seconds; the clamp below absorbs rounding that would leave
            // slightly less than zero.
            spent = (b - a) * duration;
            remaining = std::max(0.0, remaining - spent);
        }
        phase_ = b;
        closedStart_ = false;
        AdvanceFade(spent);
        // Events up to and including the exit point fire before the transition there is taken,
        // while s is still the current state.
        if (!FireEvents(s, a, b, closed, epoch)) return;
        if (atExit && (!TakeTransitions(b, budget, epoch) || budget == 0)) return;
        if (speed_ != usedSpeed) {  // a callback changed the speed: the rest runs at the new one
            // The remaining time is already scaled by speed: 0.6 left at speed 2 is 0.3 s of real
            // time, which becomes 0.15 at speed 0.5. A new speed of 0 ends the loop.
            remaining = usedSpeed > 0 ? remaining * speed_ / usedSpeed : 0;
            usedSpeed = speed_;
        }
    }
}

}  // namespace engine
