/*
 * Checks that the onboarding hint appears once per save, hides on the first drag, and that the hub
 * stops listening when destroyed.
 */
#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "game/presentation/canvas_data.h"

using namespace game;
using game::testing::RuntimeFixture;

namespace {
class CanvasDataTest : public RuntimeFixture {};
}  // namespace

TEST_F(CanvasDataTest, OnboardingShowsOncePerInstallationAndTheFirstDragHidesIt) {
    engine::Event<> dragStarted;
    auto* hud = Add<CanvasData>("HUD");
    auto* hint = scene->CreateObject("Hint");
    hint->SetActive(false);
    hud->OboardingUI = hint;
    hud->dragStarted = &dragStarted;
    hud->CheckOnBoarding();
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(store->GetInt("OnBoardingShowed"), 1);
    dragStarted.Invoke();
    EXPECT_FALSE(hint->activeSelf());

    // The stored flag from the first call keeps the hint hidden.
    hud->CheckOnBoarding();  // already shown once
    EXPECT_FALSE(hint->activeSelf());
    engine::Destroy(&hud->gameObject());
    // The step lets the destruction complete before the event fires again.
    rt.Step();
    dragStarted.Invoke();  // the hub is gone: nothing to do
}
