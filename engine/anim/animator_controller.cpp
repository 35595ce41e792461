/*
 * Builds an AnimatorController from JSON and answers its lookups by name. FromFile parses a file
 * and hands it to FromJson, which runs a loader that checks the input field by field and throws
 * AnimatorDataError, with file, field path and problem, at the first mistake. Names are resolved
 * to indices while loading, so parameters and states must be read before the default state, and
 * that before the transitions that refer to them. A last pass groups the transitions by source and
 * builds the sorted tables that ParamId and StateId search.
 */
#include "engine/anim/animator_controller.h"

#include "engine/data/json_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {

// Sane bounds of authored numbers: times in seconds, parameter values.
constexpr float kMaxSeconds = 600.0f;
constexpr float kMaxValue = 1.0e6f;

// These two words stand in for state names in a transition's "from" and "to", which is why
// LoadStates refuses them as names.
constexpr std::string_view kAny = "any";
constexpr std::string_view kExit = "exit";

// Uses the same spelling as the "type" field, so error messages show the words an author would
// write.
const char* TypeName(AnimatorParamType t) {
    switch (t) {
        case AnimatorParamType::Trigger:
            return "trigger";
        case AnimatorParamType::Bool:
            return "bool";
        case AnimatorParamType::Float:
            return "float";
    }
    return "?";
}

// Binary search over indices ordered by the names they stand for. With states "run" and "idle" the
// table is {1, 0}, and looking up "idle" returns 1. The search yields the first name that is not
// less than the wanted one, so equality has to be checked afterwards.
template <typename Index>
int FindByName(const std::vector<int>& sorted, std::string_view name, Index nameOf) {
    auto it = std::lower_bound(sorted.begin(), sorted.end(), name,
                               [&](int i, std::string_view n) { return nameOf(i) < n; });
    if (it == sorted.end() || nameOf(*it) != name) return AnimatorController::kNone;
    return *it;
}

}  // namespace

// Walks the JSON with the current field path so every error can say where it is.
class AnimatorControllerLoader {
  public:
    // The file name goes into the controller first, since Fail reads it from there.
    explicit AnimatorControllerLoader(std::string fileName) { c_.fileName_ = std::move(fileName); }

    // The steps depend on each other and cannot be reordered: conditions need the parameters, the
    // default state needs the states, and "exit" needs the default state. The result is moved out
    // at the end, so a loader serves for one Load.
    AnimatorController Load(const json& root) {
        if (!root.is_object()) Fail("(root)", "must be an object");
        CheckKeys(root, "", {"parameters", "states", "defaultState", "transitions"});
        LoadParams(root);
        LoadStates(root);
        LoadDefaultState(root);
        LoadTransitions(root);
        BuildIndex();
        return std::move(c_);
    }

  private:
    // Produces messages of the form "file: states[2].duration: missing".
    [[noreturn]] void Fail(const std::string& field, std::string_view problem) const {
        throw AnimatorDataError(fmt::format("{}: {}: {}", c_.fileName_, field, problem));
    }

    // An empty path means the root object, whose fields are named without a leading dot.
    static std::string Join(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : fmt::format("{}.{}", path, key);
    }
    static std::string At(const std::string& path, size_t i) {
        return fmt::format("{}[{}]", path, i);
    }

    // Rejects any field not in the list. Optional fields fall back silently when absent, so
    // without this check a misspelt one would simply lose its effect. A similar known name is
    // suggested if NearestName finds one, otherwise the known names are listed.
    void CheckKeys(const json& obj, const std::string& path,
                   std::initializer_list<std::string_view> allowed) const {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
                const std::span<const std::string_view> known(allowed.begin(), allowed.size());
                if (auto near = NearestName(it.key(), known))
                    Fail(Join(path, it.key()),
                         fmt::format("unknown field (did you mean \"{}\"?)", *near));
                Fail(Join(path, it.key()),
                     "unknown field (known fields: " + JoinNames(known) + ")");
            }
        }
    }

    const json& Object(const json& v, const std::string& path) const {
        if (!v.is_object()) Fail(path, "must be an object");
        return v;
    }
    // Returns a reference into the document, or to a shared empty array when an optional list is
    // absent, so callers can loop without a special case.
    const json& Array(const json& obj, std::string_view key, const std::string& path,
                      bool required) const {
        static const json kEmpty = json::array();
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) Fail(Join(path, key), "missing");
            return kEmpty;
        }
        if (!it->is_array()) Fail(Join(path, key), "must be an array");
        return *it;
    }
    std::string String(const json& obj, std::string_view key, const std::string& path) const {
        auto it = obj.find(key);
        if (it == obj.end()) Fail(Join(path, key), "missing");
        if (!it->is_string()) Fail(Join(path, key), "must be a string");
        return it->get<std::string>();
    }
    // Like String but refuses "", for names that other parts of the data refer to. A clip is read
    // with String and may be empty.
    std::string Name(const json& obj, std::string_view key, const std::string& path) const {
        std::string s = String(obj, key, path);
        if (s.empty()) Fail(Join(path, key), "must not be empty");
        return s;
    }
    bool Bool(const json& obj, std::string_view key, const std::string& path, bool fallback) const {
        auto it = obj.find(key);
        // Only an absent field gives the fallback; a field present with null is an error, as it is
        // in Number.
        if (it == obj.end()) return fallback;
        if (!it->is_boolean()) Fail(Join(path, key), "must be true or false");
        return it->get<bool>();
    }
    // The limits are inclusive and apply to the authored value only, so the caller must pass a
    // fallback that already fits them.
    float Number(const json& obj, std::string_view key, const std::string& path, float fallback,
                 float min, float max) const {
        auto it = obj.find(key);
        if (it == obj.end()) return fallback;
        if (!it->is_number()) Fail(Join(path, key), "must be a number");
        const double v = it->get<double>();
        // A json value made in code can hold NaN, which would slip through the range test below
        // because both comparisons are false.
        if (!std::isfinite(v)) Fail(Join(path, key), "must be finite");
        if (v < min || v > max) {
            // Below the minimum of a field with a wide range, only the lower limit is worth
            // naming: a duration of -1 reports "at least", while an event time of 1.5 reports the
            // range from 0 to 1.
            if (max == HUGE_VALF || (v < min && max >= kMaxSeconds))
                Fail(Join(path, key), fmt::format("must be at least {} (got {})", min, v));
            Fail(Join(path, key), fmt::format("must be between {} and {} (got {})", min, max, v));
        }
        return static_cast<float>(v);
    }

    void LoadParams(const json& root) {
        const json& list = Array(root, "parameters", "", false);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = At("parameters", i);
            const json& p = Object(list[i], path);
            CheckKeys(p, path, {"name", "type", "default"});
            AnimatorParam param;
            param.name = Name(p, "name", path);
            const std::string type = String(p, "type", path);
            if (type == "trigger") {
                param.type = AnimatorParamType::Trigger;
                // Refused because the animator starts triggers cleared and would ignore the value.
                if (p.contains("default")) Fail(Join(path, "default"), "a trigger has no default");
            } else if (type == "bool") {
                param.type = AnimatorParamType::Bool;
                // Bools are kept as 1 or 0 because the animator stores all parameters in one array
                // of floats.
                param.defaultValue = Bool(p, "default", path, false) ? 1.f : 0.f;
            } else if (type == "float") {
                param.type = AnimatorParamType::Float;
                param.defaultValue = Number(p, "default", path, 0, -kMaxValue, kMaxValue);
            } else {
                Fail(Join(path, "type"),
                     fmt::format("must be \"trigger\", \"bool\" or \"float\" (got \"{}\")", type));
            }
            // Names must be unique, or the search by name could return either of two parameters.
            // The plain scan is used since the sorted table does not exist yet.
            for (const AnimatorParam& other : c_.params_) {
                if (other.name == param.name)
                    Fail(Join(path, "name"), fmt::format("duplicate parameter \"{}\"", param.name));
            }
            c_.params_.push_back(std::move(param));
        }
    }

    void LoadStates(const json& root) {
        const json& list = Array(root, "states", "", true);
        if (list.empty()) Fail("states", "needs at least one state");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = At("states", i);
            const json& s = Object(list[i], path);
            CheckKeys(s, path, {"name", "clip", "duration", "loop", "events", "exitToDefault"});
            AnimatorState state;
            state.name = Name(s, "name", path);
            if (state.name == kAny || state.name == kExit)
                Fail(Join(path, "name"), fmt::format("\"{}\" is reserved", state.name));
            for (const AnimatorState& other : c_.states_) {
                if (other.name == state.name)
                    Fail(Join(path, "name"), fmt::format("duplicate state \"{}\"", state.name));
            }
            if (s.contains("clip")) state.clip = String(s, "clip", path);
            // Checked separately because Number would quietly turn a missing duration into its
            // fallback of 0, which is a legal length for a one-shot.
            if (!s.contains("duration")) Fail(Join(path, "duration"), "missing");
            state.duration = Number(s, "duration", path, 0, 0, kMaxSeconds);
            state.loop = Bool(s, "loop", path, false);
            // The animator divides by the duration of a loop, and a pass of no length would never
            // use up any time.
            if (state.loop && state.duration <= 0)
                Fail(Join(path, "duration"), "a looping state needs a positive duration");

            const std::string eventsPath = Join(path, "events");
            const json& events = Array(s, "events", path, false);
            for (size_t e = 0; e < events.size(); ++e) {
                const std::string ePath = At(eventsPath, e);
                const json& ev = Object(events[e], ePath);
                CheckKeys(ev, ePath, {"name", "time"});
                AnimatorEvent event;
                event.name = Name(ev, "name", ePath);
                if (!ev.contains("time")) Fail(Join(ePath, "time"), "missing");
                // Event times are fractions of a pass, not seconds: 0.5 in a state of 2 s fires
                // after 1 s.
                event.time = Number(ev, "time", ePath, 0, 0, 1);
                state.events.push_back(std::move(event));
            }
            // FireEvents stops at the first event past its segment and so relies on this order.
            // The stable sort keeps events with equal times in authored order.
            std::stable_sort(
                state.events.begin(), state.events.end(),
                [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
            // Only noted for now, at the same index as the state, because the default state is not
            // known until all states are read.
            exitToDefault_.push_back(Bool(s, "exitToDefault", path, false));
            c_.states_.push_back(std::move(state));
        }
    }

    // Scans linearly because the sorted table behind StateId is only built in BuildIndex;
    // ParamByName does the same for parameters.
    int StateByName(std::string_view name) const {
        for (size_t i = 0; i < c_.states_.size(); ++i) {
            if (c_.states_[i].name == name) return static_cast<int>(i);
        }
        return AnimatorController::kNone;
    }
    int ParamByName(std::string_view name) const {
        for (size_t i = 0; i < c_.params_.size(); ++i) {
            if (c_.params_[i].name == name) return static_cast<int>(i);
        }
        return AnimatorController::kNone;
    }

    void LoadDefaultState(const json& root) {
        if (!root.contains("defaultState")) return;  // the first state
        const std::string name = String(root, "defaultState", "");
        const int id = StateByName(name);
        if (id == AnimatorController::kNone)
            Fail("defaultState", fmt::format("no state named \"{}\"", name));
        c_.defaultState_ = id;
    }

    // Reads one condition. The kind follows from which of the three keys is present, and the
    // allowed fields are checked per kind, so "equals" beside a trigger is an error and not
    // ignored.
    AnimatorCondition LoadCondition(const json& c, const std::string& path) const {
        // Called for its check alone; the returned reference is not needed.
        Object(c, path);
        const bool isTrigger = c.contains("trigger");
        const bool isBool = c.contains("bool");
        const bool isFloat = c.contains("float");
        if (int(isTrigger) + int(isBool) + int(isFloat) != 1)
            Fail(path, "needs exactly one of \"trigger\", \"bool\" or \"float\"");
        const std::string_view key = isTrigger ? "trigger" : isBool ? "bool" : "float";
        const AnimatorParamType type = isTrigger ? AnimatorParamType::Trigger
                                       : isBool  ? AnimatorParamType::Bool
                                                 : AnimatorParamType::Float;
        const std::string name = Name(c, key, path);
        AnimatorCondition cond;
        cond.param = ParamByName(name);
        if (cond.param == AnimatorController::kNone)
            Fail(Join(path, key), fmt::format("no parameter named \"{}\"", name));
        // Parameter values carry no type at run time, so a trigger condition on a float would go
        // unnoticed if it were not stopped here.
        if (c_.params_[cond.param].type != type)
            Fail(Join(path, key),
                 fmt::format("parameter \"{}\" is a {}, not a {}", name,
                             TypeName(c_.params_[cond.param].type), TypeName(type)));
        if (isTrigger) {
            CheckKeys(c, path, {"trigger"});
            cond.kind = AnimatorConditionKind::Trigger;
        } else if (isBool) {
            CheckKeys(c, path, {"bool", "equals"});
            cond.kind = AnimatorConditionKind::BoolEquals;
            // "equals" defaults to true, so naming just the bool means "while it is set".
            cond.value = Bool(c, "equals", path, true) ? 1.f : 0.f;
        } else {
            CheckKeys(c, path, {"float", "greater", "less"});
            const bool greater = c.contains("greater");
            // The two flags are equal when both fields are present or both are absent, and either
            // case is an error.
            if (greater == c.contains("less"))
                Fail(path, "a float condition needs exactly one of \"greater\" or \"less\"");
            cond.kind =
                greater ? AnimatorConditionKind::FloatGreater : AnimatorConditionKind::FloatLess;
            cond.value = Number(c, greater ? "greater" : "less", path, 0, -kMaxValue, kMaxValue);
        }
        return cond;
    }

    void LoadTransitions(const json& root) {
        const json& list = Array(root, "transitions", "", false);
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = At("transitions", i);
            const json& t = Object(list[i], path);
            CheckKeys(t, path,
                      {"from", "to", "conditions", "hasExitTime", "exitTime", "duration",
                       "canTransitionToSelf"});
            AnimatorTransition tr;
            const std::string from = Name(t, "from", path);
            if (from == kAny) {
                tr.from = AnimatorController::kAnyState;
            } else {
                tr.from = StateByName(from);
                if (tr.from == AnimatorController::kNone)
                    Fail(Join(path, "from"),
                         fmt::format("no state named \"{}\" (or \"any\")", from));
            }
            const std::string to = Name(t, "to", path);
            // "exit" is replaced by the default state's index here, so it needs no handling when
            // the animator runs.
            tr.to = to == kExit ? c_.defaultState_ : StateByName(to);
            if (tr.to == AnimatorController::kNone)
                Fail(Join(path, "to"), fmt::format("no state named \"{}\" (or \"exit\")", to));

            const json& conds = Array(t, "conditions", path, false);
            for (size_t k = 0; k < conds.size(); ++k)
                tr.conditions.push_back(LoadCondition(conds[k], At(Join(path, "conditions"), k)));

            tr.hasExitTime = Bool(t, "hasExitTime", path, false);
            // Without the flag the time would have no effect, so it is reported.
            if (t.contains("exitTime") && !tr.hasExitTime)
                Fail(Join(path, "exitTime"), "needs \"hasExitTime\": true");
            // FindTransition tests only conditions for transitions from any state, so an exit time
            // there would never be honoured.
            if (tr.hasExitTime && tr.from == AnimatorController::kAnyState)
                Fail(Join(path, "hasExitTime"), "not allowed on a transition from \"any\"");
            // The first test keeps kAnyState, which is not a state's index, from being used to
            // index states_.
            const bool loopingSource =
                tr.from != AnimatorController::kAnyState && c_.states_[tr.from].loop;
            // A loop's phase stays within 0 to 1, so a later exit time could never be reached. A
            // one-shot counts on past its end: 2.5 on a state of 2 s means 5 s after its start.
            // The default of 1 is the end of the pass.
            tr.exitTime = Number(t, "exitTime", path, 1, 0, loopingSource ? 1.f : kMaxSeconds);
            tr.duration = Number(t, "duration", path, 0, 0, kMaxSeconds);
            tr.canTransitionToSelf = Bool(t, "canTransitionToSelf", path, true);
            // An empty condition list always holds, so such a transition would fire as soon as its
            // source was entered.
            if (!tr.hasExitTime && tr.conditions.empty())
                Fail(path, "needs conditions or \"hasExitTime\": true");
            c_.transitions_.push_back(std::move(tr));
        }
        // These are appended after the authored transitions, so when both hold at the same point
        // the authored one from that state is found first.
        for (size_t s = 0; s < exitToDefault_.size(); ++s) {
            if (!exitToDefault_[s]) continue;
            AnimatorTransition tr;
            tr.from = static_cast<int>(s);
            tr.to = c_.defaultState_;
            tr.hasExitTime = true;
            c_.transitions_.push_back(std::move(tr));
        }
    }

    void BuildIndex() {
        const int n = c_.StateCount();
        // Group by source (any first) keeping authored order within a group.
        std::stable_sort(c_.transitions_.begin(), c_.transitions_.end(),
                         [](const AnimatorTransition& a, const AnimatorTransition& b) {
                             // Stability matters here because FindTransition takes the first
                             // match, which makes authored order the priority.
                             return a.from < b.from;
                         });
        // Counts go two slots up so that, after the running sum, the transitions of state s lie
        // from groupStart_[s + 1] to groupStart_[s + 2]. With two states and sources 0, 0, 1 the
        // counts {0, 0, 2, 1} become {0, 0, 2, 3}: state 0 has 0 to 2 and state 1 has 2 to 3.
        c_.groupStart_.assign(n + 2, 0);
        for (const AnimatorTransition& t : c_.transitions_)
            ++c_.groupStart_[t.from + 2];
        for (int g = 1; g < n + 2; ++g)
            c_.groupStart_[g] += c_.groupStart_[g - 1];

        // Marks states in which something can happen at a set time: an event or an exit-time
        // transition of their own. The animator skips whole passes of a loop that is not marked,
        // so a new kind of timed action must be counted here too.
        c_.timedStops_.assign(n, 0);
        for (int s = 0; s < n; ++s) {
            bool stops = !c_.states_[s].events.empty();
            for (const AnimatorTransition& t : c_.TransitionsFrom(s))
                stops |= t.hasExitTime;
            c_.timedStops_[s] = stops ? 1 : 0;
        }

        // Sorts indices and leaves the elements in place, since conditions and transitions already
        // refer to parameters and states by position.
        auto sortedBy = [](int count, auto nameOf) {
            std::vector<int> v(count);
            for (int i = 0; i < count; ++i)
                v[i] = i;
            std::sort(v.begin(), v.end(), [&](int a, int b) { return nameOf(a) < nameOf(b); });
            return v;
        };
        c_.paramsByName_ = sortedBy(
            c_.ParamCount(), [&](int i) -> const std::string& { return c_.params_[i].name; });
        c_.statesByName_ =
            sortedBy(n, [&](int i) -> const std::string& { return c_.states_[i].name; });
    }

    AnimatorController c_;
    std::vector<bool> exitToDefault_;
};

AnimatorController AnimatorController::FromJson(const json& json, std::string fileName) {
    return AnimatorControllerLoader(std::move(fileName)).Load(json);
}

// A file that cannot be opened and malformed JSON are both reported as AnimatorDataError, the type
// the loader throws, with the path in front.
AnimatorController AnimatorController::FromFile(const std::filesystem::path& path) {
    const std::string name = path.string();
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AnimatorDataError(fmt::format("{}: cannot open the file", name));
    json root;
    try {
        root = json::parse(in);
    } catch (const json::parse_error& e) {
        throw AnimatorDataError(fmt::format("{}: invalid JSON: {}", name, e.what()));
    }
    return FromJson(root, name);
}

// The id is a position in this controller's own list, so it must not be carried over to a
// controller with different logic.
int AnimatorController::ParamId(std::string_view name) const {
    return FindByName(paramsByName_, name,
                      [this](int i) -> std::string_view { return params_[i].name; });
}

int AnimatorController::StateId(std::string_view name) const {
    return FindByName(statesByName_, name,
                      [this](int i) -> std::string_view { return states_[i].name; });
}

}  // namespace engine
