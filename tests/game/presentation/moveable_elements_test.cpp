// The battlefield advance: the match is in Transitioning for the scroll and arranges again at
// its end, the scenery moves back by one advance while the hero walks to its post, copies that
// left the screen behind go to the front of the strip (mirrored against their new neighbour),
// and a copy counts as gone only when it lies wholly past the screen's trailing edge.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/match/match_fixture.h"
#include "game/presentation/moveable_elements.h"

namespace game::testing {
namespace {

class Advance : public MatchFixture {
  protected:
    engine::Camera* cam = nullptr;
    MoveableElements* strip = nullptr;
    std::vector<engine::Transform*> tiles;
    engine::GameObject* heroObject = nullptr;

    void SetUp() override {
        rt.AddSystem(std::make_unique<engine::TweenSystem>());
        MatchFixture::SetUp();
        engine::GameObject* camObject = scene->CreateObject("Camera");
        camObject->transform().localPosition = {0.0f, 0.0f, -10.0f};
        cam = camObject->AddComponent<engine::Camera>();
        cam->orthographicSize = 9.0f;  // the screen shows y from -9 to 9
        cam->SetAspect(0.5f);
        engine::GameObject* root = scene->CreateObject("Scenery");
        strip = root->AddComponent<MoveableElements>();
        strip->mainCam = cam;
        strip->axis = {0.0f, 1.0f};
        strip->DeltaX = 20.0f;
        strip->BackgroundWidthDifference = 20.0f;
        strip->duration = 1.8f;
        strip->scrollingBackgrounds = {{"ground", "strip"}};
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* tile = engine::CreateObject("Tile", &root->transform());
            tile->transform().localPosition = {0.0f, 20.0f * static_cast<float>(i), 0.0f};
            auto* ground = tile->AddComponent<engine::SpriteRenderer>();
            ground->sprite = "ground";
            ground->size = {10.0f, 20.0f};
            strip->Backgrounds.emplace_back(&tile->transform());
            strip->grounds.emplace_back(ground);
            tiles.push_back(&tile->transform());
        }
        heroObject = scene->CreateObject("Hero");
        heroObject->transform().localPosition = {0.0f, -5.0f, 0.0f};
        strip->hero = &heroObject->transform();
        StartMatch(false);
    }
    engine::SpriteRenderer* Ground(engine::Transform* t) {
        return t->gameObject().GetComponent<engine::SpriteRenderer>();
    }
};

TEST_F(Advance, TheScenerysScrollIsTheTransitionAndEndsInArranging) {
    ASSERT_EQ(gm->state, GameState::CardsArrange);
    heroObject->transform().localPosition = {4.0f, 3.0f, 0.0f};  // it chased an enemy
    std::vector<GameState> phases;
    gm->onGameStateChanged.Subscribe([&](GameState s) { phases.push_back(s); });
    strip->MoveForward();
    EXPECT_TRUE(strip->moving());
    EXPECT_EQ(gm->state, GameState::Transitioning);
    strip->MoveForward();  // one advance at a time
    rt.StepSeconds(1.0);
    EXPECT_EQ(gm->state, GameState::Transitioning);
    rt.StepSeconds(0.9);
    EXPECT_EQ(gm->state, GameState::CardsArrange);
    EXPECT_EQ(phases, (std::vector<GameState>{GameState::Transitioning, GameState::CardsArrange}));
    EXPECT_FLOAT_EQ(strip->transform().position().y, -20.0f);
    EXPECT_FLOAT_EQ(strip->travelled(), 20.0f);
    // The hero is back at its post.
    EXPECT_NEAR(heroObject->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(heroObject->transform().position().y, -5.0f, 1e-4f);
    // The grounds took the theme's strip, every other one mirrored.
    EXPECT_EQ(Ground(tiles[1])->sprite, "strip");
    EXPECT_TRUE(Ground(tiles[1])->flipY);
    EXPECT_FALSE(Ground(tiles[2])->flipY);
    // The first copy (now from y -30 to -10) left the screen: it went to the front, past the
    // last one, mirrored against it.
    EXPECT_EQ(strip->Backgrounds.back().Get(), tiles[0]);
    EXPECT_FLOAT_EQ(tiles[0]->position().y, 40.0f);
    EXPECT_TRUE(Ground(tiles[0])->flipY);
    EXPECT_EQ(strip->grounds.back().Get(), Ground(tiles[0]));
}

TEST_F(Advance, ACopyIsGoneOnlyWhollyPastTheTrailingEdge) {
    // Its far edge exactly on the screen's lower edge: still visible.
    tiles[0]->SetPosition({0.0f, -19.0f, 0.0f});
    EXPECT_TRUE(strip->IsVisibleByCamera(*tiles[0]));
    tiles[0]->SetPosition({0.0f, -19.01f, 0.0f});
    EXPECT_FALSE(strip->IsVisibleByCamera(*tiles[0]));
    // Along x the left edge is the trailing one (x from -4.5 to 4.5 at this aspect).
    strip->axis = {1.0f, 0.0f};
    tiles[1]->SetPosition({-9.5f, 0.0f, 0.0f});
    EXPECT_TRUE(strip->IsVisibleByCamera(*tiles[1]));
    tiles[1]->SetPosition({-9.6f, 0.0f, 0.0f});
    EXPECT_FALSE(strip->IsVisibleByCamera(*tiles[1]));
    // Without anything drawn it never counts as gone.
    engine::GameObject* empty = scene->CreateObject("Empty");
    empty->transform().SetPosition({0.0f, -500.0f, 0.0f});
    EXPECT_TRUE(strip->IsVisibleByCamera(empty->transform()));
}

TEST_F(Advance, AMatchThatEndsMeanwhileDoesNotArrangeAgain) {
    strip->MoveForward();
    gm->OnWin();
    rt.StepSeconds(2.0);
    EXPECT_EQ(gm->state, GameState::Transitioning);
    strip->MoveForward();
    EXPECT_FALSE(strip->moving());
}

}  // namespace
}  // namespace game::testing
