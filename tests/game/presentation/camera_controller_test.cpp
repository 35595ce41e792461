/*
 * Checks how the camera picks its size and position for each phase and keeps the view the same
 * across window shapes. The size formula is tested on a bare controller, without a scene. The
 * other tests run a match with one made-up preset per state, change the phase through the game
 * manager and read the camera after the move.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "../match/match_fixture.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "game/presentation/camera_controller.h"

using namespace game;
using game::testing::MatchFixture;

namespace {

class CameraTest : public MatchFixture {
  protected:
    CameraController* controller = nullptr;
    engine::Camera* cam = nullptr;
    void SetUp() override {
        MatchFixture::SetUp();
        cam = Add<engine::Camera>("Camera");
        cam->transform().localPosition = {0, 0, -10};
        controller = Add<CameraController>("CameraController");
        controller->cam = cam;
        controller->cameraTransform = &cam->transform();
        // Both numbers grow with the state's index, so a result names its preset: state 1 gives y
        // = 10 and size 30.5.
        for (int i = 0; i < kGameStateCount; ++i)
            controller->cameraDatas.push_back(
                {CameraController::LabelFor(i), glm::vec2(0, 10.0f * i), 29.5f + i});
    }
};

}  // namespace

TEST(CameraAspect, PresetSizeOnANineBySixteenScreen) {
    CameraController c;
    // 29.5 * 1.7777 / 0.5625 is about 93.23, where 0.5625 is the screen's width over its height.
    EXPECT_NEAR(c.AspectCorrectedSize(29.5f, 1080, 1920), 93.23f, 0.01f);
    EXPECT_FLOAT_EQ(c.AspectCorrectedSize(29.5f, 1080, 0), 29.5f);  // degenerate screen
    EXPECT_EQ(CameraController::LabelFor(1), "CardsArrange");
    EXPECT_EQ(CameraController::LabelFor(6), "State 6");
}

// The screen canvas keeps its 9:16 reference, letterboxed and centred: the world seen through
// its area must be the same on any window, or wide windows cut the board at the sides.
TEST(CameraAspect, TheCanvasAreaShowsTheSameWorldOnEveryWindow) {
    CameraController c;
    const float reference = c.AspectCorrectedSize(29.5f, 1080, 1920);
    const float refW = engine::Canvas::kReferenceWidth, refH = engine::Canvas::kReferenceHeight;
    const struct {
        float width, height;
    } windows[] = {{540, 960},  {540, 1200},  {720, 1600}, {960, 960},
                   {1280, 960}, {1920, 1080}, {3000, 100}};
    for (auto [w, h] : windows) {
        const float size = c.AspectCorrectedSize(29.5f, w, h);
        // The tighter side sets the scale. At 540x1200 the width does: the canvas is 960 pixels
        // high, so the camera size must be 1200 / 960 = 1.25 times the reference for the canvas to
        // show the same world.
        const float scale = std::min(w / refW, h / refH);  // pixels per canvas unit
        const float worldPerPixel = 2.0f * size / h;
        EXPECT_NEAR(refH * scale * worldPerPixel, 2.0f * reference, 0.01f) << w << "x" << h;
        EXPECT_NEAR(refW * scale * worldPerPixel, 2.0f * reference * refW / refH, 0.01f)
            << w << "x" << h;
    }
}

TEST_F(CameraTest, FollowsThePhasePresetsOverTheTransitionTime) {
    StartMatch();
    rt.StepSeconds(1.1);
    EXPECT_NEAR(cam->orthographicSize, 30.5f * 1.7777f / 0.5625f, 0.01f);
    EXPECT_NEAR(cam->transform().localPosition.y, 10.0f, 1e-4f);
    // Presets move the camera in x and y only; its depth has to stay.
    EXPECT_FLOAT_EQ(cam->transform().localPosition.z, -10.0f);
    AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    gm->OnWaveStart();
    rt.StepSeconds(0.5);
    // Halfway through, y must still be above the combat preset's 0, which shows a gradual move and
    // not a jump.
    EXPECT_GT(cam->transform().localPosition.y, 0.0f);  // on its way
    rt.StepSeconds(0.6);
    EXPECT_NEAR(cam->transform().localPosition.y, 0.0f, 1e-4f);
    EXPECT_NEAR(cam->orthographicSize, 29.5f * 1.7777f / 0.5625f, 0.01f);
}

TEST_F(CameraTest, PhaseWithoutAPresetIsIgnored) {
    // Only the presets for states 0 and 1 remain, so the switch below finds none.
    controller->cameraDatas.resize(2);
    // Without animation a wrong change would show at once, before any step.
    controller->animate = false;
    StartMatch();
    float size = cam->orthographicSize;
    gm->SwitchGameState(GameState::Transitioning);
    EXPECT_FLOAT_EQ(cam->orthographicSize, size);
    EXPECT_TRUE(log.Contains("[CameraController] no camera preset for state Transitioning"));
}
