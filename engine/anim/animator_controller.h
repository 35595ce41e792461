// Animator controllers as data: parameters, timed states with events, and the transitions
// between them. Immutable once loaded, so one controller serves every animator that uses it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Bad controller data. The message reads "FILE: FIELD: problem".
class AnimatorDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class AnimatorParamType : uint8_t { Trigger, Bool, Float };

struct AnimatorParam {
    std::string name;
    AnimatorParamType type = AnimatorParamType::Trigger;
    float defaultValue = 0;  // bools: 0 or 1; triggers always start unset
};

struct AnimatorEvent {
    std::string name;
    float time = 0;  // normalised, in [0, 1]
};

struct AnimatorState {
    std::string name;
    std::string clip;    // what the renderer poses; an override controller may swap it
    float duration = 0;  // seconds for normalised time 0 -> 1; 0 only for non-looping states
    bool loop = false;
    std::vector<AnimatorEvent> events;  // sorted by time, authored order among equal times
};

enum class AnimatorConditionKind : uint8_t { Trigger, BoolEquals, FloatGreater, FloatLess };

struct AnimatorCondition {
    AnimatorConditionKind kind = AnimatorConditionKind::Trigger;
    int param = -1;
    float value = 0;  // the bool compared against (0/1) or the float threshold
};

struct AnimatorTransition {
    int from = -1;  // kAnyState for transitions that apply whatever the current state
    int to = -1;    // "exit" is resolved to the default state at load
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    // Non-looping source: allowed once normalised time >= exitTime. Looping source: each pass
    // when the time crosses exitTime (in [0, 1]).
    float exitTime = 1;
    float duration = 0;               // seconds of cross-fade; 0 switches at once
    bool canTransitionToSelf = true;  // only consulted for any-state transitions
};

class AnimatorController {
  public:
    static constexpr int kNone = -1;
    static constexpr int kAnyState = -1;

    // Throws AnimatorDataError naming fileName and the offending field.
    static AnimatorController FromJson(const nlohmann::json& json, std::string fileName);
    // Reads and parses a file; errors name the path as given.
    static AnimatorController FromFile(const std::filesystem::path& path);

    const std::string& FileName() const { return fileName_; }

    int ParamId(std::string_view name) const;  // kNone when absent
    int StateId(std::string_view name) const;  // kNone when absent
    int ParamCount() const { return static_cast<int>(params_.size()); }
    int StateCount() const { return static_cast<int>(states_.size()); }
    const AnimatorParam& Param(int id) const { return params_[id]; }
    const AnimatorState& State(int id) const { return states_[id]; }
    int DefaultState() const { return defaultState_; }

    // Evaluation order: any-state transitions first, then those of the state, each in
    // authored order; the first whose conditions hold is taken.
    std::span<const AnimatorTransition> AnyStateTransitions() const { return Group(0); }
    std::span<const AnimatorTransition> TransitionsFrom(int state) const {
        return Group(state + 1);
    }
    // True when the state has events or exit-time transitions, i.e. a loop pass cannot be
    // skipped arithmetically.
    bool HasTimedStops(int state) const { return timedStops_[state] != 0; }

  private:
    AnimatorController() = default;
    std::span<const AnimatorTransition> Group(int g) const {
        return {transitions_.data() + groupStart_[g],
                static_cast<size_t>(groupStart_[g + 1] - groupStart_[g])};
    }
    friend class AnimatorControllerLoader;

    std::string fileName_;
    std::vector<AnimatorParam> params_;
    std::vector<AnimatorState> states_;
    int defaultState_ = 0;
    // Grouped: any-state ones, then state 0's, state 1's, ...; authored order within a group.
    std::vector<AnimatorTransition> transitions_;
    std::vector<int> groupStart_;  // StateCount() + 2 offsets: any, state 0, state 1, ..., end
    std::vector<uint8_t> timedStops_;
    std::vector<int> paramsByName_;  // indices sorted by name, for allocation-free lookup
    std::vector<int> statesByName_;
};

}  // namespace engine
