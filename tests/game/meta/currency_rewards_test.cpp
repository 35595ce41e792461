// Reward presentations: flying coin sprites from a fixed set and the rotating "+N$" pop-ups.
#include <gtest/gtest.h>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "game/meta/money_count_panel.h"
#include "game/meta/money_sprites.h"
#include "game/meta/play_money.h"

using namespace game;

namespace {

// Gives each test a fresh runtime with one loaded scene and a main camera in it. The objects a
// test creates belong to that scene.
class Rewards : public ::testing::Test {
  protected:
    engine::Runtime rt;
    engine::Scene* scene = nullptr;
    void SetUp() override {
        rt.scenes.Register(0, "S", nullptr);
        rt.scenes.LoadScene(0);
        // The load is followed by one step before the scene is read, so that activeScene() has
        // something to return.
        rt.Step();
        scene = rt.scenes.activeScene();
        engine::GameObject* cam = scene->CreateObject("Camera");
        cam->tag = engine::Camera::kMainCameraTag;
        cam->transform().localPosition = {0, 0, -10};
        cam->AddComponent<engine::Camera>();
    }
};

}  // namespace

TEST_F(Rewards, CoinSpritesFlyToTheCounterAndARequestWithNoneIdleIsDropped) {
    engine::GameObject* target = scene->CreateObject("Counter");
    target->transform().localPosition = {3, 4, 0};
    engine::GameObject* sprite = scene->CreateObject("Coin");
    auto* play = scene->CreateObject("Play")->AddComponent<PlayMoney>();
    play->target = &target->transform();
    // With one sprite in the set, a single flight leaves nothing idle. The target and the set are
    // filled in before the first step because starting the component puts the sprites in the
    // queue.
    play->moneysprites = {&sprite->transform()};
    rt.Step();  // starts: the sprite idles
    EXPECT_FALSE(sprite->activeSelf());
    ASSERT_EQ(play->MoneySpritesQueue.size(), 1u);

    play->Playmoney({-2, -1, 0}, true);
    EXPECT_TRUE(sprite->activeSelf());
    EXPECT_NEAR(sprite->transform().position().x, -2, 1e-3f);
    EXPECT_NEAR(sprite->transform().position().y, -1, 1e-3f);
    play->Playmoney({5, 5, 0}, true);  // none idle: dropped, nothing queued for later
    // 0.55 s covers the whole flight. The sprite then hides at the counter's x of 3 and is back in
    // the queue. Had the second request been kept, the sprite would be in use again.
    rt.StepSeconds(0.55);
    EXPECT_FALSE(sprite->activeSelf());
    EXPECT_NEAR(sprite->transform().position().x, 3, 1e-3f);
    EXPECT_EQ(play->MoneySpritesQueue.size(), 1u);
}

TEST_F(Rewards, PopupsTakeTurnsAndShowTheAmount) {
    MoneyCountPanel::bonusQueue queue;
    std::vector<Bonus*> bonuses;
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* go = scene->CreateObject("Bonus");
        auto* b = go->AddComponent<Bonus>();
        b->bonustext = scene->CreateObject("Text")->AddComponent<engine::Text>();
        b->parent = &scene->CreateObject("Anchor")->transform();
        bonuses.push_back(b);
        // The set is filled before init(), which prepares the turns that playbonus() takes.
        queue.bonuses.emplace_back(b);
    }
    queue.init();
    queue.playbonus(5, {0, 0, 0}, true);
    queue.playbonus(2.5f, {0, 0, 0});
    // Two pop-ups serve three requests, so the third wraps round to the first and replaces its
    // "+5$".
    queue.playbonus(12, {0, 0, 0}, true);
    EXPECT_EQ(bonuses[0]->bonustext->text, "+12$");
    EXPECT_EQ(bonuses[1]->bonustext->text, "+2.5$");
    // Playing rotates the entries without using them up: two remain after three requests.
    EXPECT_EQ(queue.bonusUIs.size(), 2u);

    auto* label = scene->CreateObject("Amount")->AddComponent<engine::Text>();
    auto* sprites = scene->CreateObject("MoneySprites")->AddComponent<MoneySprites>();
    sprites->AmountText = label;
    sprites->Moneyplay("x3 1.2K");
    EXPECT_EQ(label->text, "x3 1.2K");
}
