/*
 * Drives an Animator through Play, parameter setters and Update, then compares its state, its time
 * and a log of callbacks with values worked out by hand. One group of tests shares the unit
 * controller through a fixture; the others build a small controller from JSON to isolate a rule.
 * The recorder logs a state entry as ">Name" and an event by its bare name, and Take hands over
 * the log and empties it, so a check covers what happened since the last Take. Update(0) takes due
 * transitions without moving time. Normalized time counts passes, 1 being the full length of the
 * state.
 */
#include "engine/anim/animator.h"

#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim_test_util.h"

namespace engine {
namespace {

using anim_test::Controller;
using anim_test::Recorder;
using anim_test::UnitController;
using Log = std::vector<std::string>;

class UnitAnimatorTest : public testing::Test {
  protected:
    void SetUp() override {
        anim.SetController(UnitController());
        // Attached after the controller is set, so the initial entry into Idle is not in the log
        // and a test's first entry is the one it causes itself.
        rec.Attach(anim);
    }
    void Steps(int n, float dt) {
        for (int i = 0; i < n; ++i)
            anim.Update(dt);
    }

    Animator anim;
    Recorder rec;
};

TEST_F(UnitAnimatorTest, LoopEventsFireOncePerPassInOrderWhateverTheStep) {
    // Walk is 0.8 s with Step at 0.25 and 0.75; 2.8 s is 3.5 passes, so seven steps.
    anim.SetBool("Walk", true);
    // The steps run from 168 small updates down to a single one of 2.8 s. At 1.4 s an update
    // covers 1.75 passes, so one call has to fire several events, across the loop point too.
    for (float step : {1 / 60.f, 0.1f, 0.7f, 1.4f, 2.8f}) {
        SCOPED_TRACE(step);
        // Play puts the time back to zero for each step size, and Take then drops the ">Walk" it
        // logged, leaving nothing but steps to count.
        anim.Play("Walk");
        rec.Take();
        // The added half rounds to the nearest count; plain truncation could lose an update when
        // the division lands just below a whole number.
        Steps(static_cast<int>(2.8f / step + 0.5f), step);
        // Three whole passes give six steps and the one at 3.25 makes seven; the run stops at 3.5,
        // short of 3.75.
        EXPECT_EQ(rec.Take(), Log(7, "Step"));
        EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 3.5f, 1e-4);
        EXPECT_NEAR(anim.CurrentStatePhase(), 0.5f, 1e-4);
    }
}

TEST_F(UnitAnimatorTest, OneShotEventFiresOnTheFrameThatCrossesIt) {
    // Fire at 0.5 of a 0.6 s attack: 0.3 s, crossed between frames 7 (0.28 s) and 8 (0.32 s).
    anim.Play("Attack");
    rec.Take();
    int fireFrame = -1;
    // 14 frames make 0.56 s, so the attack never reaches its end at 0.6 s and no other state gets
    // into the count.
    for (int frame = 1; frame <= 14; ++frame) {
        anim.Update(0.04f);
        for (const std::string& e : rec.Take()) {
            if (e == "Fire") {
                EXPECT_EQ(fireFrame, -1) << "fired twice";
                fireFrame = frame;
            }
        }
    }
    EXPECT_EQ(fireFrame, 8);
}

TEST_F(UnitAnimatorTest, CallbackSeesTheTimeOfItsEvent) {
    std::vector<float> times;
    // Reads the animator back from inside Update. The time must already stand at the event being
    // reported, not at the end of the step, or all three entries would be 1.5.
    anim.SetEventCallback(
        [&](std::string_view) { times.push_back(anim.CurrentStateNormalizedTime()); });
    anim.SetBool("Walk", true);
    anim.Play("Walk");
    anim.Update(1.2f);  // 1.5 passes
    // Exact comparison works because these three values have exact float forms.
    EXPECT_EQ(times, (std::vector<float>{0.25f, 0.75f, 1.25f}));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 1.5f, 1e-6);
}

// A pass owns its start and its end. An event fires when time arrives at it, but one at 0 waits
// until time moves on from the start of the pass, so at a loop point End comes first and Begin
// follows in the next pass.
TEST(AnimatorEventsTest, EventsAtZeroAndOneBelongToTheirOwnPass) {
    Animator anim(Controller(R"({"states": [{"name": "Spin", "duration": 1, "loop": true,
        "events": [{"name": "Begin", "time": 0}, {"name": "Mid", "time": 0.5},
                   {"name": "End", "time": 1}]}]})"));
    Recorder rec;
    rec.Attach(anim);
    anim.Update(0);  // no time passes: nothing plays yet
    EXPECT_EQ(rec.Take(), Log{});
    anim.Update(0.25f);
    EXPECT_EQ(rec.Take(), (Log{"Begin"}));
    // From 0.25 to 1.25: Mid at 0.5, End at 1, then Begin as the second pass gets under way.
    anim.Update(1.f);
    EXPECT_EQ(rec.Take(), (Log{"Mid", "End", "Begin"}));
    anim.Update(0.25f);  // lands exactly on Mid of the second pass
    EXPECT_EQ(rec.Take(), (Log{"Mid"}));
    // Time stops at exactly 2.0. Begin of the third pass is still due and comes with the next
    // update, however small.
    anim.Update(0.5f);  // lands exactly on the end of the pass
    EXPECT_EQ(rec.Take(), (Log{"End"}));
    anim.Update(0.001f);
    EXPECT_EQ(rec.Take(), (Log{"Begin"}));
}

TEST_F(UnitAnimatorTest, SpeedZeroFreezesTimeAndEventsButNotTransitions) {
    anim.SetBool("Walk", true);
    anim.Play("Walk");
    anim.Update(0.1f);
    rec.Take();
    anim.SetSpeed(0);
    anim.Update(5.f);
    EXPECT_EQ(rec.Take(), Log{});
    // 0.1 s of a 0.8 s walk is 0.125; the 5 s at speed zero added nothing.
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.125f, 1e-6);

    anim.SetTrigger("Attack");
    // Transitions are still evaluated at speed zero, but none of this second flows into the
    // attack, which stays at its start.
    anim.Update(1.f);
    EXPECT_EQ(rec.Take(), (Log{">Attack"}));
    EXPECT_EQ(anim.CurrentStateNormalizedTime(), 0.f);

    anim.SetSpeed(2);
    anim.Update(0.16f);  // 0.32 s of animation: past the firing point at 0.3 s
    EXPECT_EQ(rec.Take(), (Log{"Fire"}));
    // A negative speed is stored as zero; the animator does not play backwards.
    anim.SetSpeed(-1);
    EXPECT_EQ(anim.Speed(), 0.f);
}

// One update may run through several states, each taking what the one before left over. Idle uses
// up none of it, because Walk is already true when it is entered.
TEST_F(UnitAnimatorTest, LeftoverTimeCarriesThroughChainedStatesInOrder) {
    anim.SetBool("Walk", true);
    anim.Play("Attack");
    // 0.6 s finishes the attack; back to Idle, which walks at once; 0.4 s is half a walk pass.
    anim.Update(1.f);
    // The walk ends at 0.5, so its step at 0.25 fires and the one at 0.75 does not.
    EXPECT_EQ(rec.Take(), (Log{">Attack", "Fire", ">Idle", ">Walk", "Step"}));
    EXPECT_TRUE(anim.IsInState("Walk"));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.5f, 1e-5);
}

TEST_F(UnitAnimatorTest, UnknownOrMistypedParametersAreIgnored) {
    // Names are case-sensitive, so "attack" does not match the Attack trigger.
    for (const char* name : {"Nope", "", "attack", "Walk"}) {  // Walk is a bool
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(anim.SetTrigger(name));
        EXPECT_FALSE(anim.IsTriggerSet(name));
        // Evaluates the transitions, so a trigger accepted by mistake would show up as leaving
        // Idle.
        anim.Update(0);
        EXPECT_TRUE(anim.IsInState("Idle"));
    }
    anim.SetBool("Attack", true);  // a trigger is not set through SetBool
    anim.SetBool("Nope", true);
    // Had this write reached the bool, the next update would have moved Idle on to Walk.
    anim.SetFloat("Walk", 1);
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_FALSE(anim.GetBool("Nope"));
    // The id overloads must tolerate both the "not found" id and one past the parameters of this
    // controller.
    for (int id : {Animator::kNone, 999}) {
        anim.SetTrigger(id);
        anim.SetBool(id, true);
        EXPECT_FALSE(anim.GetBool(id));
    }
    // HasParameter needs the name and the type to match: Walk exists, but as a bool.
    EXPECT_TRUE(anim.HasParameter("Death", AnimatorParamType::Trigger));
    EXPECT_FALSE(anim.HasParameter("Walk", AnimatorParamType::Trigger));
    EXPECT_FALSE(anim.HasParameter("Arrow", AnimatorParamType::Trigger));
}

TEST(AnimatorWithoutControllerTest, EverythingIsANoOp) {
    Animator anim;
    anim.SetTrigger("Attack");
    anim.SetBool("Walk", true);
    anim.Update(1);
    anim.Rebind();
    EXPECT_FALSE(anim.Play("Idle"));
    EXPECT_FALSE(anim.HasController());
    EXPECT_EQ(anim.CurrentStateName(), "");
    EXPECT_FALSE(anim.IsInState(""));
    EXPECT_EQ(anim.CurrentClip(), "");
    EXPECT_EQ(anim.CurrentStateLength(), 0.f);
    anim.SetController(UnitController());
    // A null controller takes away the one just set, after which the animator answers as if it
    // never had one.
    anim.SetController(std::shared_ptr<const AnimatorController>());
    EXPECT_FALSE(anim.HasController());
    EXPECT_FALSE(anim.IsInState(0));
}

// Clearing the trigger belongs to taking the transition. The later 0.3 s of a 0.6 s attack gives
// 0.5, which shows that the state ran on without a restart.
TEST_F(UnitAnimatorTest, TakenTransitionConsumesItsTrigger) {
    const int attack = anim.ParamId("Attack");
    anim.SetTrigger(attack);
    EXPECT_TRUE(anim.IsTriggerSet(attack));
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Attack"));
    EXPECT_FALSE(anim.IsTriggerSet(attack));
    anim.Update(0.3f);  // not restarted by a lingering trigger
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.5f, 1e-6);
}

TEST_F(UnitAnimatorTest, UnusedTriggerWaitsUntilATransitionTakesIt) {
    anim.Play("Death");
    anim.SetTrigger("Attack");
    // Stays pending, since the transition to Death does not apply while already in Death.
    anim.SetTrigger("Death");  // Death cannot re-enter itself
    anim.Update(0.5f);
    EXPECT_TRUE(anim.IsInState("Death"));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.5f, 1e-6);
    EXPECT_TRUE(anim.IsTriggerSet("Attack"));
    // Without this reset the pending trigger would send the animator back to Death as soon as it
    // reached Idle, ahead of the waiting Attack.
    anim.ResetTrigger("Death");

    rec.Take();
    anim.SetTrigger("Exit");
    anim.Update(0);  // Death -> Idle, where the waiting Attack trigger applies at once
    EXPECT_EQ(rec.Take(), (Log{">Idle", ">Attack"}));
    EXPECT_FALSE(anim.IsTriggerSet("Attack"));

    // Set and reset between two updates leaves no trace, because triggers are looked at during
    // Update.
    anim.SetTrigger("Hit");
    anim.ResetTrigger("Hit");
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Attack"));
}

TEST_F(UnitAnimatorTest, AnyStateTransitionWinsFromEveryState) {
    for (const char* state : {"Idle", "Walk", "Attack", "Hit"}) {
        SCOPED_TRACE(state);
        // Play enters the state without evaluating transitions, so Walk can be entered here
        // although its bool is false.
        anim.Play(state);
        anim.SetTrigger("Death");
        anim.SetTrigger("Hit");  // the any-state transition is checked first
        anim.Update(0);
        EXPECT_TRUE(anim.IsInState("Death"));
        // Death was taken, so Hit was never consumed; clear it before the next state is tried.
        anim.ResetTrigger("Hit");
    }
}

TEST_F(UnitAnimatorTest, BoolTransitionsFollowTheValue) {
    anim.SetBool("Walk", true);
    EXPECT_TRUE(anim.GetBool("Walk"));
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Walk"));
    anim.Update(0.2f);
    EXPECT_TRUE(anim.IsInState("Walk"));  // the bool is not consumed
    anim.SetBool("Walk", false);
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Idle"));
}

// Comparisons are strict and all conditions of a transition must hold together. Between the two
// thresholds neither transition applies, so the state stays as it was.
TEST(AnimatorConditionsTest, FloatThresholdsAndCombinedConditions) {
    Animator anim(Controller(R"({
        "parameters": [{"name": "Speed", "type": "float", "default": 0.3},
                       {"name": "Angry", "type": "bool", "default": true}],
        "states": [{"name": "Stand", "duration": 1, "loop": true},
                   {"name": "Run", "duration": 1, "loop": true}],
        "transitions": [
            {"from": "Stand", "to": "Run",
             "conditions": [{"float": "Speed", "greater": 0.5}, {"bool": "Angry"}]},
            {"from": "Run", "to": "Stand", "conditions": [{"float": "Speed", "less": 0.2}]}]})"));
    struct Step {
        float speed;
        bool angry;
        const char* state;
    };
    // The rows build on each other, as the animator is not reset between them. 0.5 is not greater
    // than 0.5, 0.6 without Angry is not enough, 0.2 is not less than 0.2, and 0.1 finally goes
    // back to Stand.
    const Step steps[] = {{0.5f, true, "Stand"},
                          {0.6f, false, "Stand"},
                          {0.6f, true, "Run"},
                          {0.2f, true, "Run"},
                          {0.1f, true, "Stand"}};
    EXPECT_FLOAT_EQ(anim.GetFloat("Speed"), 0.3f);
    for (const Step& s : steps) {
        anim.SetFloat("Speed", s.speed);
        anim.SetBool("Angry", s.angry);
        anim.Update(0);
        EXPECT_TRUE(anim.IsInState(s.state)) << s.speed << " " << s.angry;
    }
}

TEST_F(UnitAnimatorTest, OneShotExitsAtItsEndWithTheRemainderInTheNextState) {
    anim.Play("Attack");
    anim.Update(0.59f);
    EXPECT_TRUE(anim.IsInState("Attack"));
    // 0.59 + 0.11 is 0.70 s: the attack ends at 0.6 and the last 0.1 s goes to Idle, which is one
    // second long.
    anim.Update(0.11f);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.1f, 1e-5);
}

// Both transitions wait for an exit time and for Go as well. Loop comes first and is where the
// animator starts; it meets its exit time anew in each pass, while Once goes through a single
// pass.
class ExitTimeTest : public testing::Test {
  protected:
    Animator anim{Controller(R"({
        "parameters": [{"name": "Go", "type": "bool"}],
        "states": [{"name": "Loop", "duration": 1, "loop": true},
                   {"name": "Once", "duration": 1},
                   {"name": "End", "duration": 1, "loop": true}],
        "transitions": [
            {"from": "Loop", "to": "End", "hasExitTime": true, "exitTime": 0.5,
             "conditions": [{"bool": "Go"}]},
            {"from": "Once", "to": "End", "hasExitTime": true, "conditions": [{"bool": "Go"}]}]})")};
};

TEST_F(ExitTimeTest, LoopingStateLeavesOnlyWhenItCrossesTheExitTime) {
    anim.Update(0.6f);  // crossed 0.5 while Go was false
    anim.SetBool("Go", true);
    // Now at 0.9 with Go true, yet past the exit point of this pass, so the state does not leave
    // at once.
    anim.Update(0.3f);
    anim.Update(0.5f);  // 1.4: the next crossing is at 1.5
    EXPECT_TRUE(anim.IsInState("Loop"));
    // From 1.4 to 1.6 crosses 1.5, and the 0.1 s beyond it is played in End.
    anim.Update(0.2f);
    EXPECT_TRUE(anim.IsInState("End"));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.1f, 1e-5);
}

TEST_F(ExitTimeTest, OneShotPastItsExitTimeLeavesAsSoonAsConditionsHold) {
    anim.Play("Once");
    anim.Update(1.5f);
    EXPECT_TRUE(anim.IsInState("Once"));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 1.5f, 1e-6);  // keeps counting past the end
    // Phase is held at 1 for a finished one-shot while the normalized time runs on.
    EXPECT_FLOAT_EQ(anim.CurrentStatePhase(), 1.f);
    anim.SetBool("Go", true);
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("End"));
    // The half second spent waiting past the end is not handed on; End starts at zero because this
    // update brought no time.
    EXPECT_EQ(anim.CurrentStateNormalizedTime(), 0.f);
}

// A state without length holds through Update(0) although its exit time has no distance to cover.
// Once time moves it fires its event, uses up nothing, and the whole 0.5 s goes to the next state.
TEST(AnimatorZeroLengthTest, ZeroLengthStatePassesThroughOnceTimeMoves) {
    Animator anim(Controller(R"({
        "states": [{"name": "Empty", "duration": 0, "events": [{"name": "Go", "time": 0.5}]},
                   {"name": "Idle", "duration": 1, "loop": true}],
        "transitions": [{"from": "Empty", "to": "Idle", "hasExitTime": true}]})"));
    Recorder rec;
    rec.Attach(anim);
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Empty"));
    EXPECT_EQ(anim.CurrentStateLength(), 0.f);
    anim.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{"Go", ">Idle"}));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.5f, 1e-6);
}

TEST_F(UnitAnimatorTest, PlayRestartsAStateFromItsStartOrAGivenTime) {
    anim.Play("Attack");
    anim.Update(0.4f);
    EXPECT_EQ(rec.Take(), (Log{">Attack", "Fire"}));
    // Playing the current state again is a real restart: the entry is logged again and Fire,
    // already passed at 0.3 s, fires a second time.
    EXPECT_TRUE(anim.Play("Attack"));
    EXPECT_EQ(anim.CurrentStateNormalizedTime(), 0.f);
    anim.Update(0.4f);
    EXPECT_EQ(rec.Take(), (Log{">Attack", "Fire"}));

    EXPECT_FALSE(anim.Play("Nope"));
    EXPECT_TRUE(anim.IsInState("Attack"));

    anim.SetBool("Walk", true);
    // The second argument is normalized time, not seconds. 0.24 s of a 0.8 s walk adds 0.3, giving
    // 0.8; the step at 0.25 was skipped by the start and is not made up for.
    anim.Play("Walk", 0.5f);  // starts past the first step
    anim.Update(0.24f);       // to 0.8
    EXPECT_EQ(rec.Take(), (Log{">Walk", "Step"}));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.8f, 1e-6);
    anim.Play(anim.StateId("Walk"), 2.25f);  // a looping state counts whole passes
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 2.25f, 1e-6);
    EXPECT_NEAR(anim.CurrentStatePhase(), 0.25f, 1e-6);
}

// Rebind enters the default state anew, which is logged, and puts the parameters back to their
// defaults. Speed is a setting of the animator and not of the controller, so it survives.
TEST_F(UnitAnimatorTest, RebindReturnsToDefaultsButKeepsSpeed) {
    anim.Play("Death");
    anim.SetBool("Walk", true);
    anim.SetTrigger("Attack");
    anim.SetSpeed(0.5f);
    anim.Update(0.3f);
    rec.Take();
    anim.Rebind();
    EXPECT_EQ(rec.Take(), (Log{">Idle"}));
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_EQ(anim.CurrentStateNormalizedTime(), 0.f);
    EXPECT_FALSE(anim.GetBool("Walk"));
    EXPECT_FALSE(anim.IsTriggerSet("Attack"));
    EXPECT_EQ(anim.Speed(), 0.5f);
    // A leftover Walk or Attack would take effect here and leave Idle.
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Idle"));
}

TEST_F(UnitAnimatorTest, OverrideSwapsClipsWithoutDisturbingTheStateMachine) {
    const auto base = UnitController();
    // Replaces two clips by name; a clip it does not list, such as unit_walk, still comes from the
    // base controller.
    const auto skin = std::make_shared<const AnimatorOverrideController>(
        base, std::vector<std::pair<std::string, std::string>>{{"unit_attack", "orc_attack"},
                                                               {"unit_idle", "orc_idle"}});
    anim.SetBool("Walk", true);
    anim.SetTrigger("Attack");
    anim.Update(0.2f);
    rec.Take();
    EXPECT_EQ(anim.CurrentClip(), "unit_attack");

    anim.SetController(skin);  // same logic: state, time and parameters carry on
    EXPECT_EQ(anim.Override(), skin.get());
    EXPECT_EQ(anim.Controller(), base.get());
    EXPECT_TRUE(anim.IsInState("Attack"));
    EXPECT_NEAR(anim.CurrentStateNormalizedTime(), 0.2f / 0.6f, 1e-6);
    EXPECT_EQ(anim.CurrentClip(), "orc_attack");
    EXPECT_TRUE(anim.GetBool("Walk"));
    EXPECT_EQ(rec.Take(), Log{});

    // Cleared first, or Idle would move straight on to Walk and the log would hold another entry.
    anim.SetBool("Walk", false);
    // From 0.2 to 0.7 s passes Fire at 0.3 and the end at 0.6, so events and exits come from the
    // base logic with the skin on.
    anim.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{"Fire", ">Idle"}));
    EXPECT_EQ(anim.CurrentClip(), "orc_idle");
    anim.Play("Walk");
    EXPECT_EQ(anim.CurrentClip(), "unit_walk");

    anim.SetController(base);  // back to the plain look, still the same logic
    EXPECT_TRUE(anim.IsInState("Walk"));
    EXPECT_EQ(anim.Override(), nullptr);

    // Different logic starts afresh in its default state.
    anim.SetController(Controller(R"({"states": [{"name": "Other", "duration": 1}]})"));
    EXPECT_TRUE(anim.IsInState("Other"));
    // Parameter names are looked up in the controller now set, so ids obtained earlier must be
    // looked up again after such a change.
    EXPECT_EQ(anim.ParamId("Walk"), Animator::kNone);
}

// The target becomes the current state as soon as the transition is taken; the source is kept
// beside it just for blending. Its phase goes on advancing, but its events stay silent.
TEST(AnimatorCrossFadeTest, FadeKeepsTheSourcePlayingSilentlyUntilItEnds) {
    Animator anim(Controller(R"({
        "parameters": [{"name": "Go", "type": "trigger"}],
        "states": [{"name": "A", "clip": "a", "duration": 1, "loop": true,
                    "events": [{"name": "FromA", "time": 0.4}]},
                   {"name": "B", "clip": "b", "duration": 2, "loop": true}],
        "transitions": [{"from": "A", "to": "B", "duration": 0.5,
                         "conditions": [{"trigger": "Go"}]}]})"));
    Recorder rec;
    rec.Attach(anim);
    anim.Update(0.25f);
    EXPECT_FALSE(anim.IsInTransition());
    // Outside a fade the current state has full weight.
    EXPECT_EQ(anim.TransitionWeight(), 1.f);

    anim.SetTrigger("Go");
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("B"));
    EXPECT_TRUE(anim.IsInTransition());
    EXPECT_EQ(anim.TransitionSourceState(), anim.StateId("A"));
    EXPECT_EQ(anim.TransitionSourceClip(), "a");
    EXPECT_FLOAT_EQ(anim.TransitionSourcePhase(), 0.25f);
    EXPECT_EQ(anim.TransitionWeight(), 0.f);

    // Three clocks move by the same 0.25 s: the 0.5 s fade reaches weight 0.5, A goes from 0.25 to
    // 0.5, and B, two seconds long, reaches 0.125.
    anim.Update(0.25f);
    EXPECT_FLOAT_EQ(anim.TransitionWeight(), 0.5f);
    EXPECT_FLOAT_EQ(anim.TransitionSourcePhase(), 0.5f);
    EXPECT_FLOAT_EQ(anim.CurrentStateNormalizedTime(), 0.125f);
    anim.Update(0.25f);
    EXPECT_FALSE(anim.IsInTransition());
    EXPECT_EQ(anim.TransitionSourceClip(), "");
    EXPECT_EQ(rec.Take(), (Log{">B"}));  // A's event at 0.4 was passed after A was left
}

TEST_F(UnitAnimatorTest, CallbacksMayRestartOrReplaceThemselves) {
    // Play from an event drops the rest of that update.
    anim.SetEventCallback([this](std::string_view e) {
        rec.log.emplace_back(e);
        // The event fires at 0.3 s of a 0.5 s update. Hit starts at zero because the remaining 0.2
        // s is dropped instead of being carried into it.
        if (e == "Fire") anim.Play("Hit");
    });
    anim.Play("Attack");
    anim.Update(0.5f);
    EXPECT_EQ(rec.Take(), (Log{">Attack", "Fire", ">Hit"}));
    EXPECT_TRUE(anim.IsInState("Hit"));
    EXPECT_EQ(anim.CurrentStateNormalizedTime(), 0.f);

    // A callback that removes itself is not called again, and stays safe while it runs.
    anim.SetBool("Walk", true);
    int calls = 0;
    anim.SetEventCallback([&](std::string_view) {
        ++calls;
        // Replaces the function that is running at this moment. The 0.8 s update below crosses two
        // steps, so a second call would be counted.
        anim.SetEventCallback(nullptr);
    });
    anim.Play("Walk");
    anim.Update(0.8f);
    EXPECT_EQ(calls, 1);

    // A trigger set on entering a state applies from the next update.
    anim.SetStateEnteredCallback([this](std::string_view s) {
        if (s == "Walk") anim.SetTrigger("Attack");
    });
    anim.Play("Walk");
    EXPECT_TRUE(anim.IsInState("Walk"));
    anim.Update(0);
    EXPECT_TRUE(anim.IsInState("Attack"));
}

TEST_F(UnitAnimatorTest, AbsurdStepIsBoundedAndKeepsTheAnimatorUsable) {
    anim.SetBool("Walk", true);
    anim.Play("Walk");
    rec.Take();
    // About 1.25 billion passes with two steps each. The work of one update has to be limited,
    // though some events must still be delivered.
    anim.Update(1e9f);
    EXPECT_TRUE(anim.IsInState("Walk"));
    EXPECT_FALSE(rec.log.empty());
    anim.SetBool("Walk", false);
    anim.Play("Idle");  // nothing timed: passes are skipped arithmetically
    anim.Update(1e9f);
    EXPECT_TRUE(anim.IsInState("Idle"));
    EXPECT_GE(anim.CurrentStatePhase(), 0.f);
    EXPECT_LT(anim.CurrentStatePhase(), 1.f);
    for (float bad :
         {-1.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        const float before = anim.CurrentStateNormalizedTime();
        anim.Update(bad);
        // NaN is not equal to itself, so this also proves that no bad step got into the stored
        // time.
        EXPECT_EQ(anim.CurrentStateNormalizedTime(), before);
    }
}

}  // namespace
}  // namespace engine
