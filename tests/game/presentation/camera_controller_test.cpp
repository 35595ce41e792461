#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "engine/render/camera.h"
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
        for (int i = 0; i < kGameStateCount; ++i)
            controller->cameraDatas.push_back(
                {CameraController::LabelFor(i), glm::vec2(0, 10.0f * i), 29.5f + i});
    }
};

}  // namespace

TEST(CameraAspect, PresetSizeOnANineBySixteenScreen) {
    CameraController c;
    EXPECT_NEAR(c.AspectCorrectedSize(29.5f, 1080, 1920), 93.23f, 0.01f);
    EXPECT_NEAR(c.AspectCorrectedSize(29.5f, 1920, 1080), 29.5f, 0.01f);
    EXPECT_FLOAT_EQ(c.AspectCorrectedSize(29.5f, 1080, 0), 29.5f);  // degenerate screen
    EXPECT_EQ(CameraController::LabelFor(1), "CardsArrange");
    EXPECT_EQ(CameraController::LabelFor(6), "State 6");
}

TEST_F(CameraTest, FollowsThePhasePresetsOverTheTransitionTime) {
    StartMatch();
    rt.StepSeconds(1.1);
    EXPECT_NEAR(cam->orthographicSize, 30.5f * 1.7777f / 0.5625f, 0.01f);
    EXPECT_NEAR(cam->transform().localPosition.y, 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cam->transform().localPosition.z, -10.0f);
    AddCombatant(CharacterTeam::Enemy);
    rt.Step();
    gm->OnWaveStart();
    rt.StepSeconds(0.5);
    EXPECT_GT(cam->transform().localPosition.y, 0.0f);  // on its way
    rt.StepSeconds(0.6);
    EXPECT_NEAR(cam->transform().localPosition.y, 0.0f, 1e-4f);
    EXPECT_NEAR(cam->orthographicSize, 29.5f * 1.7777f / 0.5625f, 0.01f);
}

TEST_F(CameraTest, PhaseWithoutAPresetIsIgnored) {
    controller->cameraDatas.resize(2);
    controller->animate = false;
    StartMatch();
    float size = cam->orthographicSize;
    gm->SwitchGameState(GameState::Transitioning);
    EXPECT_FLOAT_EQ(cam->orthographicSize, size);
    EXPECT_TRUE(log.Contains("[CameraController] no camera preset for state Transitioning"));
}
