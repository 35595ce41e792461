/*
 * Drives the tween system through a real Runtime, one frame at a time, where 60 frames make one
 * second of tween time. Tests build tweens or sequences on local variables or scene objects,
 * advance a set number of frames, then compare values, handle states and a log of callbacks. The
 * log entries carry the frame number they fired on, so one comparison checks both order and
 * timing. Only frames advanced through the fixture's own stepping method count towards that
 * number.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"

using namespace engine;

namespace {

struct TweenFixture : ::testing::Test {
    Runtime rt;
    // The runtime owns the system and this is a plain pointer into it. rt has to stay declared
    // above this member, because the initializer already uses it.
    TweenSystem* tweens = rt.AddSystem(std::make_unique<TweenSystem>());
    std::vector<std::string> events;
    int step = 0;

    void SetUp() override {
        // Both scenes have empty builders, so a test sees just the objects it makes itself. The
        // extra frame after the load is not counted in step, which makes the first frame of a test
        // number 1.
        rt.scenes.Register(0, "First", [](Scene&) {});
        rt.scenes.Register(1, "Second", [](Scene&) {});
        rt.scenes.LoadScene(0);
        rt.Step();
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the frame runs, so a callback fired during the first frame is logged
            // as "@1". Calling rt.Step or rt.StepFrames directly leaves the count behind.
            ++step;
            rt.Step();
        }
    }
    GameObject* Make(const char* name) { return CreateObject(name); }
    std::function<void()> Note(std::string what) {
        // The label is copied into the callback, while step is read when the callback fires, not
        // when it is made.
        return [this, what] { events.push_back(what + "@" + std::to_string(step)); };
    }
};

}  // namespace

// ---- Timing and values

TEST_F(TweenFixture, OneSecondTweenLandsExactlyOnItsEndOnStep60) {
    for (Ease ease : {Ease::Linear, Ease::OutBack, Ease::InOutSine, Ease::OutElastic}) {
        SCOPED_TRACE(EaseName(ease));
        float x = 0.7f;  // 0.7 + (0.1 - 0.7) is not 0.1 in floats: the end is set exactly
        // The tween writes through the address of x, so it has to be over before x goes out of
        // scope at the end of the pass.
        TweenHandle h = tweens->To(&x, 0.1f, 1.0f).SetEase(ease);
        rt.StepFrames(59);
        EXPECT_NE(x, 0.1f);
        EXPECT_TRUE(h.IsActive());
        rt.Step();
        EXPECT_EQ(x, 0.1f);
        // The frame that writes the end value also retires the handle; there is no further frame
        // in which it is finished but still active.
        EXPECT_FALSE(h.IsActive());
    }
}

TEST_F(TweenFixture, EasedValueAtTheMidpointAndCallbackOrder) {
    float x = 0.0f;
    TweenHandle h = tweens->To(&x, 8.0f, 1.0f)
                        .SetEase(Ease::InQuad)
                        .OnStart(Note("start"))
                        .OnComplete(Note("complete"))
                        .OnKill(Note("kill"));
    int updates = 0;
    // Callbacks can still be attached through the handle after the chain has ended, as long as the
    // tween has not run past them.
    h.OnUpdate([&] { ++updates; });
    Steps(30);
    // InQuad at half time gives 0.5 * 0.5 = 0.25, and 0.25 * 8 = 2.
    EXPECT_NEAR(x, 2.0f, 1e-4f);
    EXPECT_NEAR(h.Elapsed(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(h.Duration(), 1.0f);
    Steps(40);
    // 70 frames ran but only 60 updates arrived: the last frame of the tween still counts as an
    // update, and the ten after it do not. The kill callback follows a normal completion too,
    // after the complete callback.
    EXPECT_EQ(updates, 60);
    EXPECT_EQ(events, (std::vector<std::string>{"start@1", "complete@60", "kill@60"}));
}

TEST_F(TweenFixture, DelayedTweenTakesItsStartValueWhenItStarts) {
    float x = 0.0f;
    tweens->To(&x, 10.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Note("start"));
    Steps(10);
    x = 4.0f;  // someone else moves it during the delay
    Steps(19);
    EXPECT_EQ(x, 4.0f);
    EXPECT_TRUE(events.empty());
    // The delay of 0.5 s ends on frame 30. That frame reads the start value, now 4, and fires the
    // start callback with no progress made yet. Halfway through, 15 frames later, the value is 4 +
    // (10 - 4) * 0.5 = 7.
    Steps(1);
    EXPECT_EQ(events, std::vector<std::string>{"start@30"});
    EXPECT_NEAR(x, 4.0f, 1e-4f);
    Steps(15);
    EXPECT_NEAR(x, 7.0f, 1e-3f);
    Steps(15);
    EXPECT_EQ(x, 10.0f);
}

TEST_F(TweenFixture, ZeroDurationCompletesOnItsFirstUpdate) {
    float x = 1.0f;
    int completed = 0;
    TweenHandle h = tweens->To(&x, 5.0f, 0.0f).OnComplete([&] { ++completed; });
    // Even with no duration, creating the tween writes nothing; the value changes in the next
    // frame. This leaves time to chain options and callbacks onto it.
    EXPECT_EQ(x, 1.0f);
    Steps(1);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(h.IsActive());
    Steps(3);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, RelativeAndFromValues) {
    GameObject* go = Make("card");
    go->transform().localPosition = {2.0f, 1.0f, 0.0f};
    // A relative end is added to the start value: 2 + 5 = 7. The y of 1 has to survive, since this
    // tween drives x alone.
    tweens->LocalMoveX(go->transform(), 5.0f, 0.5f).SetRelative();
    Steps(30);
    EXPECT_EQ(go->transform().localPosition, glm::vec3(7.0f, 1.0f, 0.0f));

    // From applies at once, before the first step.
    tweens->LocalMoveY(go->transform(), 0.0f, 0.2f).From(500.0f).SetEase(Ease::OutBack);
    EXPECT_EQ(go->transform().localPosition, glm::vec3(7.0f, 500.0f, 0.0f));
    Steps(12);
    EXPECT_EQ(go->transform().localPosition, glm::vec3(7.0f, 0.0f, 0.0f));

    float alpha = 0.3f;
    tweens->Fade([&] { return alpha; }, [&](float a) { alpha = a; }, 1.0f, 0.25f).From(0.0f);
    // The setter has already been called by From, before any frame has run.
    EXPECT_EQ(alpha, 0.0f);
    Steps(15);
    EXPECT_EQ(alpha, 1.0f);
}

TEST_F(TweenFixture, TransformTweensReachTheirTargets) {
    GameObject* parent = Make("parent");
    GameObject* child = Make("child");
    // The child is attached while the parent is still at its defaults, and the parent is moved and
    // scaled afterwards, so the world and local positions of the child really differ when the
    // tween starts.
    child->transform().SetParent(&parent->transform(), false);
    parent->transform().localPosition = {10.0f, 0.0f, 0.0f};
    parent->transform().localScale = glm::vec3(2.0f);
    GameObject* spinner = Make("spinner");

    tweens->Move(child->transform(), {0.0f, 4.0f, 0.0f}, 0.5f);
    tweens->Scale(spinner->transform(), 3.0f, 0.5f).SetEase(Ease::OutBack);
    tweens->RotateZ(spinner->transform(), 90.0f, 0.5f);
    glm::vec4 colour(1.0f);
    tweens->Color([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, {1, 0, 0, 0.5f}, 0.5f);
    glm::vec2 anchored(0.0f);
    tweens->AnchorMove([&] { return anchored; }, [&](glm::vec2 p) { anchored = p; }, {0, 25}, 0.5f);
    // Two single-axis tweens on one transform do not fight over the other axis.
    GameObject* cam = Make("camera");
    tweens->MoveX(cam->transform(), 3.0f, 0.5f);
    // This one ends on frame 15 while the x tween runs on to frame 30. If the x tween wrote back a
    // whole position taken at its start, y would not stay at -2.
    tweens->MoveY(cam->transform(), -2.0f, 0.25f);
    Steps(30);

    const glm::vec3 world = child->transform().position();
    EXPECT_NEAR(world.x, 0.0f, 1e-4f);
    EXPECT_NEAR(world.y, 4.0f, 1e-4f);
    // Move works in world space. World x 0 under a parent at x 10 with scale 2 is (0 - 10) / 2 =
    // -5 locally.
    EXPECT_NEAR(child->transform().localPosition.x, -5.0f, 1e-4f);  // in the parent's units
    EXPECT_EQ(spinner->transform().localScale, glm::vec3(3.0f));
    EXPECT_NEAR(spinner->transform().localEulerAngles().z, 90.0f, 1e-3f);
    EXPECT_EQ(colour, glm::vec4(1, 0, 0, 0.5f));
    EXPECT_EQ(anchored, glm::vec2(0, 25));
    EXPECT_EQ(cam->transform().localPosition, glm::vec3(3.0f, -2.0f, 0.0f));
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenFixture, VirtualTweenDrivesOnlyItsCallback) {
    std::vector<float> seen;
    tweens->Virtual(0.0f, 1.0f, 0.5f, [&](float t) { seen.push_back(t); }).SetEase(Ease::Linear);
    Steps(40);
    // 0.5 s gives 30 calls, one per frame, with none at creation and none in the ten frames after
    // the end. Index 14 is the 15th call, so its value is 15 / 30 = 0.5.
    ASSERT_EQ(seen.size(), 30u);
    EXPECT_NEAR(seen[14], 0.5f, 1e-5f);
    EXPECT_EQ(seen.back(), 1.0f);
}

// ---- Loops

TEST_F(TweenFixture, YoyoPlaysBackAndEndsAtTheStart) {
    float x = 0.0f;
    int completed = 0;
    // Each direction takes a full 0.5 s, so two loops last 60 frames. The complete callback waits
    // for the last loop; reaching 10 on frame 30 does not fire it.
    tweens->To(&x, 10.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    Steps(30);
    EXPECT_NEAR(x, 10.0f, 1e-4f);
    Steps(15);
    EXPECT_NEAR(x, 5.0f, 1e-3f);
    EXPECT_EQ(completed, 0);
    Steps(15);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenFixture, RestartIncrementalAndEndlessLoops) {
    float restart = 0.0f, incremental = 0.0f, endless = 0.0f;
    tweens->To(&restart, 10.0f, 0.5f).SetEase(Ease::Linear).SetLoops(3);
    tweens->To(&incremental, 10.0f, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Incremental);
    TweenHandle forever = tweens->To(&endless, 1.0f, 0.5f).SetLoops(-1, LoopType::Yoyo);
    // Frame 45 is halfway through the second loop. Restart is back at 0 + 5, while Incremental
    // builds on the first loop's end, 10 + 5. Their final values differ in the same way: 10 after
    // three restarts, 20 after two increments.
    Steps(45);
    EXPECT_NEAR(restart, 5.0f, 1e-3f);
    EXPECT_NEAR(incremental, 15.0f, 1e-3f);
    Steps(15);
    EXPECT_EQ(incremental, 20.0f);
    Steps(30);
    EXPECT_EQ(restart, 10.0f);
    Steps(600);
    EXPECT_TRUE(forever.IsPlaying());
    // Completing an endless tween ends its current loop.
    Steps(15);
    forever.Complete();
    EXPECT_FALSE(forever.IsActive());
    // A yoyo loop ends at 0 or at 1 depending on its direction, so either is accepted; a value in
    // between would mean that the tween was merely stopped.
    EXPECT_TRUE(endless == 0.0f || endless == 1.0f) << endless;
}

TEST_F(TweenFixture, UnscaledTweensIgnoreTimeScaleZero) {
    rt.time.SetTimeScale(0.0f);
    float scaled = 0.0f, unscaled = 0.0f;
    TweenHandle a = tweens->To(&scaled, 1.0f, 1.0f);
    // SetUpdate(true) puts this tween on unscaled time, so it finishes while the other one has not
    // moved.
    tweens->To(&unscaled, 1.0f, 1.0f).SetUpdate(true);
    Steps(60);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_TRUE(a.IsActive());
    EXPECT_EQ(unscaled, 1.0f);
    // At double speed the one-second tween needs 30 frames. The 60 frames spent at scale zero must
    // have added nothing to it, yet kept it alive.
    rt.time.SetTimeScale(2.0f);
    Steps(30);
    EXPECT_EQ(scaled, 1.0f);
}

TEST_F(TweenFixture, PauseHoldsAndPlayResumes) {
    float x = 0.0f;
    TweenHandle h = tweens->To(&x, 1.0f, 1.0f).SetEase(Ease::Linear);
    Steps(30);
    h.Pause();
    EXPECT_FALSE(h.IsPlaying());
    // Paused frames add no tween time, so the 60-frame tween takes 90 frames here in all.
    Steps(30);
    EXPECT_NEAR(x, 0.5f, 1e-4f);
    EXPECT_TRUE(h.IsActive());
    h.Play();
    Steps(30);
    EXPECT_EQ(x, 1.0f);
}

// ---- Sequences

TEST_F(TweenFixture, SequenceJoinRunsInParallelAndCallbackFiresOnItsStep) {
    float a = 0.0f, b = 0.0f, c = 0.0f;
    Sequence seq = tweens->NewSequence()
                       .Append(tweens->To(&a, 1.0f, 0.5f).SetEase(Ease::Linear))
                       .Join(tweens->To(&b, 2.0f, 0.5f).SetEase(Ease::Linear))
                       .AppendInterval(0.25f)
                       .AppendCallback(Note("callback"))
                       .Append(tweens->To(&c, 1.0f, 0.25f))
                       .OnComplete(Note("done"));
    // Join starts b together with a, so the pair takes 0.5 s and not 1 s. With the 0.25 s interval
    // and the 0.25 s for c that makes 1.0 s. The callback sits at 0.75 s, which is frame 45.
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
    Steps(15);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_NEAR(b, 1.0f, 1e-4f);
    Steps(15);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, 0.0f);
    Steps(15);
    EXPECT_EQ(events, std::vector<std::string>{"callback@45"});
    EXPECT_NEAR(c, 0.0f, 1e-4f);
    Steps(15);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"callback@45", "done@60"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, SequencedTweensTakeTheirStartWhenTheirTurnComes) {
    // The hit punch: up to 1.3 then back to 1, each 0.1 s; the second starts from 1.3.
    GameObject* rig = Make("rig");
    Transform& t = rig->transform();
    tweens->NewSequence()
        .Append(tweens->Scale(t, {1.3f, 1.3f, 1.3f}, 0.1f).SetEase(Ease::OutQuad))
        .Append(tweens->Scale(t, {1.0f, 1.0f, 1.0f}, 0.1f).SetEase(Ease::InQuad));
    Steps(6);
    EXPECT_NEAR(t.localScale.x, 1.3f, 1e-5f);
    EXPECT_EQ(t.localScale.x, t.localScale.z);
    // One frame into the second tween, progress is 1/6 and InQuad gives 1/36, so the scale is 1.3
    // - 0.3 / 36 = 1.292. Had the start value been read when the tween was created, it would be 1
    // and the scale would drop there at once.
    Steps(1);
    EXPECT_GT(t.localScale.x, 1.25f);
    EXPECT_LT(t.localScale.x, 1.3f);
    Steps(5);
    EXPECT_EQ(t.localScale, glm::vec3(1.0f));
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenFixture, PrependIntervalAndInsertPlaceOnTheTimeline) {
    float x = 0.0f;
    tweens->NewSequence()
        .Append(tweens->To(&x, 1.0f, 0.25f))
        .InsertCallback(0.1f, Note("inserted"))
        .PrependInterval(0.5f)
        .Insert(0.0f, tweens->Virtual(0, 1, 0.1f, [](float) {}).OnComplete(Note("early")));
    // Order of building matters. PrependInterval shifts what is already placed: x moves to
    // 0.5..0.75 s and the callback from 0.1 to 0.6 s, frame 36. The later Insert at 0 is not
    // shifted, so its 0.1 s tween ends on frame 6, and its own complete callback fires inside the
    // sequence.
    Steps(30);
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    Steps(15);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"early@6", "inserted@36"}));
}

// Callbacks at the same time fire in the order they were added, wherever they were inserted;
// a sequence taking the slot of a killed one starts with nothing of it.
TEST_F(TweenFixture, EqualTimesKeepTheirOrderAndAReusedSlotStartsEmpty) {
    Sequence old = tweens->NewSequence().InsertCallback(0.05f, Note("old")).AppendInterval(1.0f);
    old.Kill();
    // One frame passes before the new sequence is made, so its 0.1 s and 0.2 s callbacks land on
    // frames 1 + 6 = 7 and 1 + 12 = 13. A leftover "old" callback at 0.05 s would show up around
    // frame 4.
    Steps(1);
    tweens->NewSequence()
        .InsertCallback(0.2f, Note("b1"))
        .InsertCallback(0.1f, Note("a"))
        .InsertCallback(0.2f, Note("b2"))
        .InsertCallback(0.1f, Note("a2"))
        .InsertCallback(0.2f, Note("b3"));
    Steps(30);
    EXPECT_EQ(events, (std::vector<std::string>{"a@7", "a2@7", "b1@13", "b2@13", "b3@13"}));
}

TEST_F(TweenFixture, LoopingSequencesRestartOrPlayBackwards) {
    float x = 0.0f, y = 0.0f;
    int calls = 0;
    tweens->NewSequence()
        .Append(tweens->To(&x, 10.0f, 0.5f).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .SetLoops(3);
    tweens->NewSequence()
        .Append(tweens->To(&y, 10.0f, 0.5f).SetEase(Ease::Linear))
        .SetLoops(2, LoopType::Yoyo);
    Steps(31);
    // The callback sits at the very end of the loop and has to fire once per pass, without being
    // skipped or repeated when the loop wraps between frames 30 and 31.
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(x, 10.0f / 30.0f, 1e-3f);  // back at the start and one step in
    Steps(14);
    // The yoyo sequence plays its child backwards: frame 45 is halfway back down from 10, and
    // frame 60 puts it exactly on the start value.
    EXPECT_NEAR(y, 5.0f, 1e-3f);
    Steps(15);
    EXPECT_EQ(y, 0.0f);
    Steps(30);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenFixture, NestedSequencePlaysInsideItsParent) {
    float x = 0.0f, y = 0.0f;
    Sequence inner =
        tweens->NewSequence().AppendCallback(Note("inner")).Append(tweens->To(&x, 1.0f, 0.25f));
    // Join lines y up with the start of the nested sequence, not with the interval. The inner
    // callback is at the inner time 0, which is 0.25 s or frame 15 in the parent.
    tweens->NewSequence().AppendInterval(0.25f).Append(inner).Join(tweens->To(&y, 1.0f, 0.25f));
    Steps(15);
    EXPECT_EQ(events, std::vector<std::string>{"inner@15"});
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    Steps(15);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 1.0f);
}

TEST_F(TweenFixture, SequenceRefusesChangesOnceStartedAndControlGoesThroughIt) {
    // Capturing has to begin before the refused Append below, so that its message can be checked.
    LogCapture log;
    float x = 0.0f;
    TweenHandle child = tweens->To(&x, 1.0f, 1.0f).SetEase(Ease::Linear);
    Sequence seq = tweens->NewSequence().Append(child);
    EXPECT_TRUE(child.IsActive());
    // A tween handed to a sequence still reports as active but can't be killed by itself; Kill
    // returns false and leaves it running.
    EXPECT_FALSE(tweens->Kill(child));  // driven by the sequence
    Steps(1);
    float y = 0.0f;
    seq.Append(tweens->To(&y, 1.0f, 1.0f));
    EXPECT_TRUE(log.ContainsSubstring("cannot change once it has started"));
    // The refused tween runs on its own instead.
    Steps(59);
    EXPECT_EQ(x, 1.0f);
    // The refused tween was created after frame 1, so it has had 59 of its 60 frames and is not
    // quite at its end; hence the tolerance.
    EXPECT_NEAR(y, 1.0f, 1e-3f);
    EXPECT_FALSE(child.IsActive());
}

// ---- Kill and complete

TEST_F(TweenFixture, KillLeavesValuesAndCompleteJumpsToTheEnd) {
    float a = 0.0f, b = 0.0f, delayed = 3.0f;
    TweenHandle ka = tweens->To(&a, 1.0f, 1.0f)
                         .SetEase(Ease::Linear)
                         .OnComplete(Note("a complete"))
                         .OnKill(Note("a kill"));
    TweenHandle kb =
        tweens->To(&b, 1.0f, 1.0f).OnComplete(Note("b complete")).OnKill(Note("b kill"));
    TweenHandle kd = tweens->To(&delayed, 7.0f, 1.0f).SetDelay(5.0f);
    Steps(30);
    // Three ways to stop: Kill leaves the value where it is and fires only the kill callback,
    // Kill(true) jumps to the end and fires complete before kill, and Complete works even during
    // the delay, skipping the seconds still left of it.
    ka.Kill();
    kb.Kill(true);
    kd.Complete();
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(delayed, 7.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"a kill@30", "b complete@30", "b kill@30"}));
    EXPECT_FALSE(ka.IsActive());
    // Killing a tween that is already gone is harmless and reports false, with no second kill
    // callback.
    EXPECT_FALSE(tweens->Kill(ka));
    EXPECT_FALSE(tweens->IsActive(kb));
    Steps(30);
    EXPECT_NEAR(a, 0.5f, 1e-4f);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenFixture, CompletingASequenceFiresWhatItHadLeft) {
    float x = 0.0f, y = 0.0f;
    Sequence seq = tweens->NewSequence()
                       .Append(tweens->To(&x, 1.0f, 0.5f))
                       .AppendCallback(Note("middle"))
                       .Append(tweens->To(&y, 2.0f, 0.5f))
                       .OnComplete(Note("complete"))
                       .OnKill(Note("kill"));
    Steps(10);
    // All of this happens within one call between frames, so everything is logged at frame 10.
    // Callbacks not yet reached fire first, then the sequence's own complete, then kill.
    seq.Kill(true);
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 2.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"middle@10", "complete@10", "kill@10"}));
}

TEST_F(TweenFixture, KillTweensStopsEveryTweenOfItsTarget) {
    GameObject* card = Make("card");
    GameObject* other = Make("other");
    float alpha = 1.0f;
    tweens->Scale(card->transform(), 2.0f, 1.0f).OnComplete(Note("scale complete"));
    tweens->LocalMove(card->transform(), {1, 1, 0}, 1.0f);
    // A tween made from a getter and a setter knows no object, so it has to be tied to the card by
    // id to be found. The transform tweens above need no such call, which is why the count below
    // is 3.
    tweens->Fade([&] { return alpha; }, [&](float a) { alpha = a; }, 0.0f, 1.0f)
        .SetTarget(card->instanceId());
    tweens->Scale(other->transform(), 2.0f, 1.0f);
    Steps(10);
    EXPECT_EQ(tweens->KillTweens(card), 3);
    EXPECT_EQ(tweens->KillTweens(card), 0);
    const glm::vec3 frozen = card->transform().localScale;
    Steps(60);
    EXPECT_EQ(card->transform().localScale, frozen);
    EXPECT_EQ(other->transform().localScale, glm::vec3(2.0f));
    EXPECT_TRUE(events.empty());

    // Completing, and naming the target by its transform or a Ref.
    tweens->Scale(card->transform(), 4.0f, 1.0f).OnComplete(Note("scale complete"));
    tweens->LocalMove(card->transform(), {5, 5, 0}, 1.0f);
    Steps(1);
    EXPECT_EQ(tweens->KillTweens(&card->transform(), true), 2);
    EXPECT_EQ(card->transform().localScale, glm::vec3(4.0f));
    EXPECT_EQ(card->transform().localPosition, glm::vec3(5, 5, 0));
    // Frames so far are 10 + 60 + 1 = 71. Only the completing kill logs the event; the plain kill
    // of the first scale tween did not.
    EXPECT_EQ(events, std::vector<std::string>{"scale complete@71"});
    tweens->Scale(card->transform(), 1.0f, 1.0f);
    EXPECT_EQ(tweens->KillTweens(Ref<GameObject>(card)), 1);
}

TEST_F(TweenFixture, DestroyedTargetEndsItsTweensSilently) {
    GameObject* unit = Make("unit");
    struct Panel : Component {
        float alpha = 1.0f;
    };
    Panel* panel = unit->AddComponent<Panel>();
    int lastUpdate = 0;
    tweens->Move(unit->transform(), {5, 0, 0}, 1.0f)
        .OnComplete(Note("complete"))
        .OnKill(Note("kill"))
        .OnUpdate([&] { lastUpdate = step; });
    // Both lambdas hold a raw pointer to the component. SetTarget is what tells the system to stop
    // calling them once the panel is gone.
    auto getAlpha = [panel] { return panel->alpha; };
    auto setAlpha = [panel](float a) { panel->alpha = a; };
    TweenHandle fade = tweens->Fade(getAlpha, setAlpha, 0.0f, 1.0f)
                           .SetTarget(panel)
                           .OnComplete(Note("fade complete"));
    // A sequence owned elsewhere keeps going when one of its tweens loses its object.
    GameObject* keeper = Make("keeper");
    float x = 0.0f;
    Sequence seq = tweens->NewSequence()
                       .Append(tweens->Scale(unit->transform(), 3.0f, 0.5f))
                       .Join(tweens->To(&x, 1.0f, 0.5f))
                       .SetTarget(keeper);
    Steps(10);
    Destroy(unit);
    Steps(1);
    // Gone before its tween's next step: completing it must not write through the setter.
    fade.Complete();
    EXPECT_FALSE(fade.IsActive());
    Steps(4);
    EXPECT_EQ(lastUpdate, 11);  // it lives to the end of the frame it was destroyed in
    // Losing the target fires neither complete nor kill, unlike an explicit Kill.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(seq.IsActive());
    // The sequence counts as one; the child it is still driving is not counted separately.
    EXPECT_EQ(tweens->ActiveCount(), 1);
    Steps(30);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenFixture, CanvasGroupFadeEasesItsAlphaAndBelongsToTheGroup) {
    GameObject* panel = Make("panel");
    CanvasGroup* group = panel->AddComponent<CanvasGroup>();
    struct Case {
        std::optional<Ease> ease;
        // The fade runs from 1 to 0, so alpha is 1 minus the eased progress: InQuad gives 1 - 0.25
        // = 0.75. With no ease given, 0.25 means that progress was already 0.75, as OutQuad has
        // it.
        float midpoint;  // alpha after half the fade from 1 to 0
    };
    for (const Case& c :
         {Case{std::nullopt, 0.25f}, Case{Ease::InQuad, 0.75f}, Case{Ease::Linear, 0.5f}}) {
        SCOPED_TRACE(c.ease ? EaseName(*c.ease) : "default ease");
        group->alpha = 1.0f;
        TweenHandle h = tweens->Fade(*group, 0.0f, 1.0f, c.ease);
        rt.StepFrames(30);
        EXPECT_NEAR(group->alpha, c.midpoint, 1e-4f);
        rt.StepFrames(30);
        EXPECT_EQ(group->alpha, 0.0f);
        EXPECT_FALSE(h.IsActive());
    }

    // Found through its group, and over when the group goes.
    tweens->Fade(*group, 1.0f, 1.0f).OnComplete(Note("complete"));
    Steps(10);
    EXPECT_EQ(tweens->KillTweens(group), 1);
    const float frozen = group->alpha;
    Steps(10);
    EXPECT_EQ(group->alpha, frozen);
    TweenHandle h = tweens->Fade(*group, 0.0f, 1.0f).OnKill(Note("kill"));
    Steps(10);
    // Only the component is destroyed and the panel object stays, so the fade has to follow the
    // group's lifetime and not the object's.
    Destroy(group);
    Steps(1);
    h.Complete();  // must not write through to the destroyed group
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenFixture, SceneUnloadKillsItsTweensWithoutCallbacks) {
    GameObject* local = Make("local");
    GameObject* kept = Make("kept");
    rt.scenes.MarkKeepAlive(kept);
    tweens->Scale(local->transform(), 2.0f, 1.0f)
        .OnComplete(Note("local complete"))
        .OnKill(Note("local kill"));
    // The sequence holds no tween of an object, just an interval and a callback, so its explicit
    // target is what ties it to the scene.
    tweens->NewSequence().AppendInterval(1.0f).AppendCallback(Note("sequence")).SetTarget(local);
    TweenHandle survivor = tweens->Scale(kept->transform(), 2.0f, 1.0f).OnComplete(Note("kept"));
    Steps(10);
    rt.scenes.LoadScene(1);
    Steps(1);
    EXPECT_EQ(tweens->ActiveCount(), 1);
    EXPECT_TRUE(survivor.IsActive());
    Steps(60);
    // Created before frame 1 and finished on frame 60, so the survivor did not lose a frame to the
    // scene change.
    EXPECT_EQ(events, std::vector<std::string>{"kept@60"});
}

TEST_F(TweenFixture, PunchSwingsAndEndsOnItsStartValue) {
    GameObject* cell = Make("cell");
    Transform& t = cell->transform();
    t.localScale = glm::vec3(0.5f);
    tweens->PunchScale(t, glm::vec3(0.1f), 0.25f, 10, 1.0f);
    // The extremes start outside the expected range, so the first sample replaces both. The punch
    // of 0.1 around 0.5 has to stay within 0.4..0.6 and yet swing clearly to both sides.
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 14; ++i) {
        Steps(1);
        lowest = std::min(lowest, t.localScale.x);
        highest = std::max(highest, t.localScale.x);
    }
    EXPECT_GT(highest, 0.55f);
    EXPECT_LT(lowest, 0.47f);
    EXPECT_LE(highest, 0.6f);
    EXPECT_GE(lowest, 0.4f);
    // 0.25 s is 15 frames. The last one has to restore the start value exactly, or repeated
    // punches would let the scale drift.
    Steps(1);
    EXPECT_EQ(t.localScale, glm::vec3(0.5f));

    t.localPosition = {1, 2, 0};
    TweenHandle p = tweens->PunchPosition(t, {0.0f, 0.3f, 0.0f}, 0.3f, 6, 0.0f);
    for (int i = 0; i < 18; ++i) {
        Steps(1);
        EXPECT_GE(t.localPosition.y, 2.0f);  // no elasticity: never below the start
    }
    EXPECT_FALSE(p.IsActive());
    EXPECT_EQ(t.localPosition, glm::vec3(1, 2, 0));
}

// ---- Robustness

TEST_F(TweenFixture, CallbacksMayCreateAndKillTweens) {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    TweenHandle victim = tweens->To(&z, 1.0f, 1.0f).OnKill(Note("victim killed"));
    // Declared before it is assigned, because the callback below captures it by reference and uses
    // it to end its own tween in the middle of an update.
    TweenHandle self;
    self = tweens->To(&y, 1.0f, 1.0f).OnUpdate([&] {
        if (step == 5) self.Kill(true);
    });
    tweens->To(&x, 1.0f, 0.1f).OnComplete([&] {
        victim.Kill();
        // Enough new tweens to grow the table while this callback runs.
        for (int i = 0; i < 600; ++i)
            tweens->To(&z, 2.0f, 0.5f).SetDelay(1.0f);
        tweens->To(&x, 3.0f, 0.1f).OnComplete(Note("chained"));
    });
    Steps(20);
    EXPECT_EQ(y, 1.0f);
    EXPECT_EQ(x, 3.0f);
    // The 0.1 s tween completes on frame 6. The one chained from its callback gets its first
    // update on frame 7, not in the frame that created it, so its 6 frames end on 12.
    EXPECT_EQ(events, (std::vector<std::string>{"victim killed@6", "chained@12"}));
    // The 600 tweens are still in their 1 s delay after 20 frames, so they count as active without
    // having written to z.
    EXPECT_EQ(tweens->ActiveCount(), 600);
    EXPECT_EQ(tweens->KillAll(), 600);
    EXPECT_EQ(tweens->ActiveCount(), 0);
}

TEST_F(TweenFixture, StaleHandlesNeverReachANewTween) {
    float x = 0.0f, y = 0.0f;
    TweenHandle old = tweens->To(&x, 1.0f, 0.0f);
    Steps(2);
    TweenHandle fresh = tweens->To(&y, 1.0f, 1.0f);  // likely in the freed slot
    old.Kill();
    // Options set through a stale handle have no effect but can still be chained. If they reached
    // the reused slot, the new tween would be paused.
    old.SetEase(Ease::OutBack).Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_FALSE(TweenHandle().IsActive());
}

TEST(TweenSystemTest, GetAddsTheSystemToARuntimeOnFirstUse) {
    Runtime rt;
    // No fixture is used here, since it would add the system up front. Tweens() has to find the
    // current runtime and install the system there itself.
    EXPECT_EQ(rt.GetSystem<TweenSystem>(), nullptr);
    float x = 0.0f;
    TweenHandle h = Tweens().To(&x, 1.0f, 0.5f);
    ASSERT_NE(rt.GetSystem<TweenSystem>(), nullptr);
    EXPECT_EQ(&TweenSystem::Get(), rt.GetSystem<TweenSystem>());
    rt.StepFrames(30);
    EXPECT_EQ(x, 1.0f);
    EXPECT_FALSE(h.IsActive());
}

TEST(TweenSystemTest, HandlesFromAFinishedRuntimeAreInert) {
    TweenHandle old;
    float x = 0.0f, y = 0.0f;
    {
        // The first runtime is destroyed at the end of this block, before the second exists, while
        // the handle outlives it.
        Runtime first;
        old = Tweens().To(&x, 1.0f, 1.0f);
    }
    Runtime second;
    TweenHandle fresh = Tweens().To(&y, 1.0f, 1.0f);
    // The new tween may sit in the same slot of a fresh system, so the old handle has to be told
    // apart by more than its slot; otherwise this would kill it.
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
}
