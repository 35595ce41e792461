/*
 * Checks the ease curves, the punch curve and SmoothDamp against known numbers. One table pairs
 * each ease with its name and expected values, and both the curve test and the name test walk it,
 * so a new row is covered by both. The SmoothDamp tests loop over steps of 1/60 s, passing the
 * returned position and the same velocity variable into the next call.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/tween/ease.h"
#include "engine/tween/smooth_damp.h"

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    // Expected results at t = 0, 0.25, 0.5 and 1. An Out curve mirrors its In curve, so OutQuad at
    // 0.25 is 1 - 0.75 * 0.75 = 0.4375. Values may leave 0..1 on the way: InBack is at -0.0877
    // halfway.
    float at0, at25, at50, at100;
};

// Values worked out from the published formulas, independently of the code under test.
constexpr EaseCase kCases[] = {
    {Ease::Linear, "Linear", 0.0f, 0.25f, 0.5f, 1.0f},
    {Ease::InQuad, "InQuad", 0.0f, 0.0625f, 0.25f, 1.0f},
    {Ease::OutQuad, "OutQuad", 0.0f, 0.4375f, 0.75f, 1.0f},
    {Ease::InOutQuad, "InOutQuad", 0.0f, 0.125f, 0.5f, 1.0f},
    {Ease::InCubic, "InCubic", 0.0f, 0.015625f, 0.125f, 1.0f},
    {Ease::OutCubic, "OutCubic", 0.0f, 0.578125f, 0.875f, 1.0f},
    {Ease::InOutCubic, "InOutCubic", 0.0f, 0.0625f, 0.5f, 1.0f},
    {Ease::InSine, "InSine", 0.0f, 0.0761205f, 0.2928932f, 1.0f},
    {Ease::OutSine, "OutSine", 0.0f, 0.3826834f, 0.7071068f, 1.0f},
    {Ease::InOutSine, "InOutSine", 0.0f, 0.1464466f, 0.5f, 1.0f},
    {Ease::InCirc, "InCirc", 0.0f, 0.0317542f, 0.1339746f, 1.0f},
    {Ease::OutCirc, "OutCirc", 0.0f, 0.6614378f, 0.8660254f, 1.0f},
    {Ease::InOutCirc, "InOutCirc", 0.0f, 0.0669873f, 0.5f, 1.0f},
    {Ease::InBack, "InBack", 0.0f, -0.0641366f, -0.0876975f, 1.0f},
    {Ease::OutBack, "OutBack", 0.0f, 0.8174097f, 1.0876975f, 1.0f},
    {Ease::InOutBack, "InOutBack", 0.0f, -0.0996818f, 0.5f, 1.0f},
    {Ease::OutBounce, "OutBounce", 0.0f, 0.4726562f, 0.765625f, 1.0f},
    {Ease::OutElastic, "OutElastic", 0.0f, 0.9116117f, 1.015625f, 1.0f},
};

}  // namespace

TEST(EaseTest, CurvesMatchTheirFormulas) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), c.at0, 1e-6f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 2e-6f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at50, 2e-6f);
        EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), c.at100, 1e-6f);
    }
}

TEST(EaseTest, NamesRoundTrip) {
    for (const auto& c : kCases) {
        EXPECT_STREQ(EaseName(c.ease), c.name);
        // The lookup returns an optional, so a name it does not know compares unequal here and
        // fails the check.
        EXPECT_EQ(EaseFromName(c.name), c.ease);
    }
    EXPECT_FALSE(EaseFromName("OutSideways").has_value());
    // Lookup is case-sensitive: "OutBack" is in the table, "outback" is not a match.
    EXPECT_FALSE(EaseFromName("outback").has_value());
}

TEST(EaseTest, PunchCurveStartsAndEndsAtZeroAndHonoursElasticity) {
    EXPECT_EQ(PunchCurve(0.0f, 10, 1.0f), 0.0f);
    EXPECT_EQ(PunchCurve(1.0f, 10, 1.0f), 0.0f);
    // Both extremes begin at the curve's start value, so lowest stays exactly 0 unless some sample
    // dips below it.
    float lowest = 0.0f, highest = 0.0f;
    for (int i = 1; i < 1000; ++i) {
        const float v = PunchCurve(i / 1000.0f, 10, 0.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, 0.0f);  // no swing past the start without elasticity
    EXPECT_GT(highest, 0.9f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(PunchCurve(0.15f, 10, 1.0f), -0.5f);  // the second half-swing goes the other way
}

// ---- SmoothDamp

TEST(SmoothDampTest, FloatConvergesWithoutOvershoot) {
    float x = 0.0f, v = 0.0f;
    float previous = x;
    // 120 steps are 2 s, more than six times the smoothing time of 0.3 s, which leaves room to
    // settle within 0.01.
    for (int i = 0; i < 120; ++i) {
        x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        ASSERT_GE(x, previous) << "step " << i;
        ASSERT_LE(x, 10.0f) << "step " << i;
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);
    // From above, with a head start toward the target.
    x = 5.0f;
    v = -40.0f;
    for (int i = 0; i < 120; ++i) {
        x = SmoothDamp(x, 1.0f, v, 0.1f, 1.0f / 60.0f);
        ASSERT_GE(x, 1.0f) << "step " << i;
    }
    EXPECT_NEAR(x, 1.0f, 1e-3f);
}

TEST(SmoothDampTest, VectorsConvergeAlongTheLineWithoutOvershoot) {
    const glm::vec3 target(3.0f, -4.0f, 0.0f);
    glm::vec3 p(0.0f), v(0.0f);
    float distance = glm::length(target - p);
    for (int i = 0; i < 60; ++i) {
        p = SmoothDamp(p, target, v, 0.03f * 4, 1.0f / 60.0f);
        const float d = std::sqrt(glm::dot(target - p, target - p));
        ASSERT_LE(d, distance + 1e-6f) << "step " << i;
        // The dot product is the remaining distance along the line times 5, the target's length,
        // and turns negative once p is past the target. The distance check alone would miss a hop
        // from 0.1 before it to 0.05 beyond.
        ASSERT_GE(glm::dot(target - p, target), -1e-5f) << "passed the target at step " << i;
        distance = d;
    }
    EXPECT_NEAR(distance, 0.0f, 1e-3f);

    glm::vec2 q(10.0f, 0.0f), w(0.0f);
    for (int i = 0; i < 120; ++i)
        q = SmoothDamp(q, glm::vec2(0.0f), w, 0.2f, 1.0f / 60.0f);
    EXPECT_NEAR(q.x, 0.0f, 1e-3f);
    EXPECT_GE(q.x, 0.0f);
}

TEST(SmoothDampTest, MaxSpeedCapsTheStepAndZeroDeltaChangesNothing) {
    float x = 0.0f, v = 0.0f;
    for (int i = 0; i < 30; ++i) {
        const float before = x;
        x = SmoothDamp(x, 100.0f, v, 0.1f, 1.0f / 60.0f, 6.0f);
        // A cap of 6 units a second allows 0.1 per step, so 30 steps cover about 3.0 of the 100 at
        // most.
        EXPECT_LE(x - before, 6.0f / 60.0f + 1e-4f);
    }
    EXPECT_LT(x, 3.1f);

    // The velocities start away from zero so that a call which reset them would be noticed.
    float vel = 2.0f;
    EXPECT_EQ(SmoothDamp(1.0f, 5.0f, vel, 0.3f, 0.0f), 1.0f);
    EXPECT_EQ(vel, 2.0f);
    glm::vec3 vv(1.0f);
    EXPECT_EQ(SmoothDamp(glm::vec3(1.0f), glm::vec3(5.0f), vv, 0.3f, 0.0f), glm::vec3(1.0f));
    EXPECT_EQ(vv, glm::vec3(1.0f));
}
