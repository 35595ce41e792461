/*
 * Checks how animator controllers and the override controllers layered on them are built from
 * JSON, and how bad data is reported. The good cases load a shared fixture or a short inline text,
 * then look states and parameters up by name to get ids and read the resolved data through those
 * ids. The bad cases feed small broken documents and compare the text of the AnimatorDataError,
 * which gives the file, the path of the field and the problem. An override controller takes an
 * already loaded base and replaces clip names while the states stay those of the base.
 */
#include "engine/anim/animator_controller.h"

#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "anim_test_util.h"
#include "engine/anim/animator_override_controller.h"

namespace engine {
namespace {

using anim_test::UnitController;

TEST(AnimatorControllerTest, FixtureLoadsWithSortedEventsAndResolvedExits) {
    const auto c = UnitController();
    EXPECT_EQ(c->State(c->DefaultState()).name, "Idle");
    // An unknown name gives kNone instead of throwing, so the id is checked before it is used to
    // fetch the state further down.
    ASSERT_NE(c->StateId("Walk"), AnimatorController::kNone);
    // Lookup is case-sensitive: "Walk" exists and "walk" does not.
    EXPECT_EQ(c->StateId("walk"), AnimatorController::kNone);
    EXPECT_EQ(c->ParamId("Nope"), AnimatorController::kNone);
    EXPECT_EQ(c->Param(c->ParamId("Walk")).type, AnimatorParamType::Bool);
    EXPECT_EQ(c->Param(c->ParamId("Death")).type, AnimatorParamType::Trigger);

    // This is a reference into the controller, valid because c keeps the controller alive for the
    // whole test.
    const AnimatorState& walk = c->State(c->StateId("Walk"));
    ASSERT_EQ(walk.events.size(), 2u);
    EXPECT_FLOAT_EQ(walk.events[0].time, 0.25f);  // authored out of order
    EXPECT_FLOAT_EQ(walk.events[1].time, 0.75f);

    // exitToDefault becomes an exit-time transition to the default state, after authored ones.
    const auto attack = c->TransitionsFrom(c->StateId("Attack"));
    // One entry also shows that the transition from "any" to Death is not copied into each state's
    // own list; it is kept in AnyStateTransitions. Code looking for every way out of a state has
    // to read both.
    ASSERT_EQ(attack.size(), 1u);
    EXPECT_TRUE(attack[0].hasExitTime);
    // Exit times run from 0 to 1 whatever the state's duration, so 1 means the end of the state.
    EXPECT_FLOAT_EQ(attack[0].exitTime, 1.f);
    EXPECT_EQ(attack[0].to, c->StateId("Idle"));
    // "to": "exit" also means the default state.
    EXPECT_EQ(c->TransitionsFrom(c->StateId("Death"))[0].to, c->StateId("Idle"));
    ASSERT_EQ(c->AnyStateTransitions().size(), 1u);
    EXPECT_EQ(c->AnyStateTransitions()[0].to, c->StateId("Death"));
}

TEST(AnimatorControllerTest, DefaultStateIsTheFirstWhenNotNamed) {
    // "B" comes first in the file but second in the alphabet, so the check tells file order from
    // sorted order.
    const auto c = anim_test::Controller(
        R"({"states": [{"name": "B", "duration": 1}, {"name": "A", "duration": 1}]})");
    EXPECT_EQ(c->State(c->DefaultState()).name, "B");
}

TEST(AnimatorControllerTest, BadDataNamesFileFieldAndProblem) {
    // Both fragments lack the outer braces so that rows can join them with other fields. They are
    // valid in themselves, which leaves the added part as the only thing to complain about.
    const std::string ok = R"("states": [{"name": "A", "duration": 1, "loop": true}])";
    const std::string params = R"("parameters": [{"name": "Attack", "type": "trigger"}])";
    struct Case {
        std::string json;
        std::string message;
    };
    // Messages are compared whole, so rewording one in the loader means changing its row here.
    // Indexes count from 0: the second of two states named "A" is reported as states[1].name. A
    // duration of 0 is within the range and is refused only together with "loop", and a negative
    // one gets "at least 0" where 700 gets the full range. "any" is reserved in lower case only,
    // so "Any" is looked up as an ordinary state name and not found.
    const Case cases[] = {
        {"[]", "unit.json: (root): must be an object"},
        {"{}", "unit.json: states: missing"},
        {R"({"states": []})", "unit.json: states: needs at least one state"},
        {R"({"states": {}})", "unit.json: states: must be an array"},
        {R"({"state": []})", "unit.json: state: unknown field (did you mean \"states\"?)"},
        {R"({"states": [{"name": "A"}]})", "unit.json: states[0].duration: missing"},
        {R"({"states": [{"name": "A", "duration": "1"}]})",
         "unit.json: states[0].duration: must be a number"},
        {R"({"states": [{"name": "A", "duration": -1}]})",
         "unit.json: states[0].duration: must be at least 0 (got -1)"},
        {R"({"states": [{"name": "A", "duration": 1, "loops": true}]})",
         "unit.json: states[0].loops: unknown field (did you mean \"loop\"?)"},
        {R"({"states": [{"name": "A", "duration": 700}]})",
         "unit.json: states[0].duration: must be between 0 and 600 (got 700)"},
        {R"({"states": [{"name": "A", "duration": 0, "loop": true}]})",
         "unit.json: states[0].duration: a looping state needs a positive duration"},
        {R"({"states": [{"name": "A", "duration": 1, "events": [{"name": "Fire", "time": 1.5}]}]})",
         "unit.json: states[0].events[0].time: must be between 0 and 1 (got 1.5)"},
        {R"({"states": [{"name": "A", "duration": 1, "events": [{"time": 0.5}]}]})",
         "unit.json: states[0].events[0].name: missing"},
        {R"({"states": [{"name": "A", "duration": 1}, {"name": "A", "duration": 2}]})",
         "unit.json: states[1].name: duplicate state \"A\""},
        {R"({"states": [{"name": "any", "duration": 1}]})",
         "unit.json: states[0].name: \"any\" is reserved"},
        {R"({"parameters": [{"name": "N", "type": "int"}], )" + ok + "}",
         "unit.json: parameters[0].type: must be \"trigger\", \"bool\" or \"float\" (got \"int\")"},
        {R"({"parameters": [{"name": "T", "type": "trigger", "default": true}], )" + ok + "}",
         "unit.json: parameters[0].default: a trigger has no default"},
        {R"({"defaultState": "Nope", )" + ok + "}",
         "unit.json: defaultState: no state named \"Nope\""},
        {"{" + ok + R"(, "transitions": [{"from": "A", "to": "Atack", "hasExitTime": true}]})",
         "unit.json: transitions[0].to: no state named \"Atack\" (or \"exit\")"},
        {"{" + ok + R"(, "transitions": [{"from": "Any", "to": "A", "hasExitTime": true}]})",
         "unit.json: transitions[0].from: no state named \"Any\" (or \"any\")"},
        {"{" + params + ", " + ok +
             R"(, "transitions": [{"from": "A", "to": "A", "conditions": [{"trigger": "Atack"}]}]})",
         "unit.json: transitions[0].conditions[0].trigger: no parameter named \"Atack\""},
        {"{" + params + ", " + ok +
             R"(, "transitions": [{"from": "A", "to": "A", "conditions": [{"bool": "Attack"}]}]})",
         "unit.json: transitions[0].conditions[0].bool: parameter \"Attack\" is a trigger, not a "
         "bool"},
        {"{" + params + ", " + ok +
             R"(, "transitions": [{"from": "A", "to": "A", "conditions": [{}]}]})",
         "unit.json: transitions[0].conditions[0]: needs exactly one of \"trigger\", \"bool\" or "
         "\"float\""},
        {"{" + ok + R"(, "transitions": [{"from": "A", "to": "A"}]})",
         "unit.json: transitions[0]: needs conditions or \"hasExitTime\": true"},
        {"{" + ok + R"(, "transitions": [{"from": "any", "to": "A", "hasExitTime": true}]})",
         "unit.json: transitions[0].hasExitTime: not allowed on a transition from \"any\""},
        {"{" + ok + R"(, "transitions": [{"from": "A", "to": "A", "exitTime": 0.5}]})",
         "unit.json: transitions[0].exitTime: needs \"hasExitTime\": true"},
        {"{" + ok +
             R"(, "transitions": [{"from": "A", "to": "A", "hasExitTime": true, "exitTime": 1.5}]})",
         "unit.json: transitions[0].exitTime: must be between 0 and 1 (got 1.5)"},
        {"{" + ok +
             R"(, "transitions": [{"from": "A", "to": "A", "hasExitTime": true, "duration": -0.1}]})",
         "unit.json: transitions[0].duration: must be at least 0 (got -0.1)"},
    };
    for (const Case& c : cases) {
        // Adds the row's JSON to any failure below, since the rows have no names.
        SCOPED_TRACE(c.json);
        try {
            // Each row must be well-formed JSON: a syntax error would throw the JSON library's own
            // exception, which the handler below does not catch.
            AnimatorController::FromJson(nlohmann::json::parse(c.json), "unit.json");
            // Reached only if the loader took the bad data. It records a failure without throwing,
            // so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const AnimatorDataError& e) {
            // Made into a std::string so that the characters are compared and not two pointers.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(AnimatorControllerTest, FromFileReportsUnreadableAndMalformedFiles) {
    // TempDir ends with a path separator, so the file name can be appended directly.
    const std::string missing = testing::TempDir() + "anim_missing.json";
    try {
        AnimatorController::FromFile(missing);
        ADD_FAILURE() << "accepted";
    } catch (const AnimatorDataError& e) {
        EXPECT_EQ(std::string(e.what()), missing + ": cannot open the file");
    }
    const std::string broken = testing::TempDir() + "anim_broken.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before FromFile opens it. The text stops inside the array, so it cannot parse.
    std::ofstream(broken) << R"({"states": [)";
    try {
        AnimatorController::FromFile(broken);
        ADD_FAILURE() << "accepted";
    } catch (const AnimatorDataError& e) {
        // Only the start is compared, because what follows "invalid JSON: " is detail about the
        // syntax error and not a fixed text of this test.
        EXPECT_EQ(std::string(e.what()).rfind(broken + ": invalid JSON: ", 0), 0u) << e.what();
    }
}

TEST(AnimatorOverrideControllerTest, SwapsClipsPerStateAndKeepsTheRest) {
    const auto base = UnitController();
    // The "clips" keys are clip names of the base, not state names: "unit_attack" is replaced
    // wherever a state uses it. The base is passed in already loaded; the "controller" text comes
    // back unchanged from BaseName.
    const auto skin = AnimatorOverrideController::FromJson(nlohmann::json::parse(
                                                               R"({"controller": "units/unit.json",
                "clips": {"unit_attack": "orc_attack", "unit_idle": "orc_idle"}})"),
                                                           "orc.json", base);
    // Comparing addresses shows that the override refers to the very controller it was given and
    // not to a copy.
    EXPECT_EQ(&skin.Base(), base.get());
    EXPECT_EQ(skin.BaseName(), "units/unit.json");
    EXPECT_EQ(skin.StateClip(base->StateId("Attack")), "orc_attack");
    EXPECT_EQ(skin.StateClip(base->StateId("Idle")), "orc_idle");
    // Walk's clip has no entry in "clips", so the base's own clip name comes back.
    EXPECT_EQ(skin.StateClip(base->StateId("Walk")), "unit_walk");
    // StateClip starts from a state id and ClipFor from a base clip name; both fall back to the
    // base's clip when nothing replaces it.
    EXPECT_EQ(skin.ClipFor("unit_attack"), "orc_attack");
    EXPECT_EQ(skin.ClipFor("unit_death"), "unit_death");
}

TEST(AnimatorOverrideControllerTest, RejectsClipsTheBaseDoesNotUse) {
    const auto base = UnitController();
    struct Case {
        std::string json;
        std::string message;
    };
    // The misspelt "unit_atack" must be an error, since ignoring it would leave the base clip in
    // place unnoticed. Its message also names the base's file, taken from the fixture because that
    // path depends on where the tests live.
    const Case cases[] = {
        {R"({"clips": {"unit_atack": "orc_attack"}})",
         "orc.json: clips.unit_atack: no state of " + base->FileName() + " uses this clip"},
        {R"({"clips": {"unit_attack": 3}})", "orc.json: clips.unit_attack: must be a string"},
        {R"({"clips": {"unit_attack": ""}})", "orc.json: clips.unit_attack: must not be empty"},
        {R"({"clip": {}})", "orc.json: clip: unknown field (did you mean \"clips\"?)"},
        {R"({})", "orc.json: clips: missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AnimatorOverrideController::FromJson(nlohmann::json::parse(c.json), "orc.json", base);
            ADD_FAILURE() << "accepted";
        } catch (const AnimatorDataError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    // Calls the constructor directly, so the check for a null base has to hold there too and not
    // just when loading from JSON.
    EXPECT_THROW(AnimatorOverrideController(nullptr, {}), AnimatorDataError);
}

}  // namespace
}  // namespace engine
