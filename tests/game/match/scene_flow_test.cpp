// Whole program runs on the authored data: boot, fades, the match and the home screen.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/services/services.h"
#include "engine/ui/selectable.h"
#include "game/core/game_state_listener.h"
#include "game/core/pool_manager.h"
#include "game/match/game_initializer.h"
#include "game/meta/home_screen_manager.h"
#include "game/scenes/game_scenes.h"
#include "match_fixture.h"
#include "support/stand_ins.h"

using namespace game;

namespace {

class SceneFlowTest : public ::testing::Test {
  protected:
    // Belongs to the test and not to a runtime, so that a second runtime can start from what the
    // first one saved.
    std::unique_ptr<engine::KeyValueStore> store = game::testing::OpenMemoryStore();
    engine::LogCapture log;
    engine::ScopedRecordingServices services;

    // The binding is global and would otherwise still point at this test's store after it is
    // destroyed.
    void TearDown() override { BindSaveStore(nullptr); }

    // Registers the scenes and takes one step, which leaves the boot scene active with its fade
    // still to run. A failed ASSERT in here returns from Boot only, and the calling test carries
    // on.
    static void Boot(engine::Runtime& rt, engine::KeyValueStore& s) {
        auto content = RegisterScenes(rt, FORTMERGE_DATA_DIR, s, StandInHooks());
        ASSERT_TRUE(content) << content.Error();
        rt.scenes.LoadScene(kBootSceneIndex);
        rt.Step();
        ASSERT_EQ(rt.scenes.activeBuildIndex(), kBootSceneIndex);
    }

    // Gives null both when the object is missing and when it has no button, so callers check the
    // result before they press it.
    static engine::Button* FindButton(engine::Runtime& rt, const char* name) {
        engine::GameObject* go = rt.scenes.activeScene()->Find(name);
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }

    // Compares whole lines, so a longer message that merely contains the text is not counted.
    int LinesEqual(std::string_view text) const {
        int n = 0;
        for (const auto& l : log.Lines())
            n += l.text == text;
        return n;
    }
};

}  // namespace

TEST_F(SceneFlowTest, FirstRunPlaysLevelZeroAndTheNextRunOpensHome) {
    {
        // The inner block ends the first runtime before the second one starts, as closing and
        // reopening the program would; only the store carries over.
        engine::Runtime rt;
        Boot(rt, *store);
        rt.StepSeconds(0.2);
        EXPECT_EQ(rt.scenes.activeBuildIndex(), kBootSceneIndex);  // still fading
        // Half a second in all since boot, which is enough for the fade to end and the match scene
        // to open.
        rt.StepSeconds(0.3);
        ASSERT_EQ(rt.scenes.activeBuildIndex(), 2);
        rt.Step();
        EXPECT_EQ(store->GetInt("NewPlayer"), 1);
        EXPECT_EQ(LinesEqual("New player setup complete."), 2);
        EXPECT_TRUE(log.Contains("Map data loaded successfully."));

        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->state, GameState::CardsArrange);
        ASSERT_TRUE(gm->turnTypeText);
        EXPECT_EQ(gm->turnTypeText->text, "Your Turn");
        EXPECT_EQ(gm->turnTypeText->color, glm::vec4(0, 1, 0, 1));
        EXPECT_EQ(gm->turnAmountText->text, "1");

        // Level 0's battlefield is dressed.
        auto* dresser = rt.scenes.activeScene()->FindObjectOfType<GameInitializer>();
        ASSERT_TRUE(dresser);
        ASSERT_FALSE(dresser->BaseImageRenderers.empty());
        EXPECT_EQ(dresser->BaseImageRenderers[0]->sprite, "ground_meadow");

        engine::Button* fight = FindButton(rt, "Fight Button");
        ASSERT_NE(fight, nullptr);
        EXPECT_TRUE(fight->gameObject().activeSelf());
        fight->Press();
        EXPECT_EQ(gm->state, GameState::Combat);
        EXPECT_FALSE(fight->gameObject().activeSelf());
        // Only the hero stands on the field: the empty enemy side is beaten as the fight opens.
        EXPECT_TRUE(gm->gameOver);
        // Winning level 0 unlocks level 1 and selects it. The second run below depends on both
        // values being in the store.
        EXPECT_EQ(store->GetInt("LevelUnlocked"), 1);
        EXPECT_EQ(store->GetInt("currentLevelSelected"), 1);

        engine::Button* cont = FindButton(rt, "Win Panel Button");
        ASSERT_NE(cont, nullptr);
        cont->Press();
        cont->Press();  // one transition however often it is pressed
        rt.StepSeconds(0.4);
        EXPECT_EQ(rt.scenes.activeBuildIndex(), kHomeSceneIndex);
        // The home screen took the flag for its coin burst.
        EXPECT_FALSE(Init::instance()->PlayCoins);
        ASSERT_NE(HomeScreenManager::Instance(), nullptr);
        EXPECT_TRUE(HomeScreenManager::Instance()->burstPlaying());
    }
    // The counts below must cover the second run only; the first one logged the setup line twice.
    log.Clear();
    {
        engine::Runtime rt;
        Boot(rt, *store);
        rt.StepSeconds(0.5);
        ASSERT_EQ(rt.scenes.activeBuildIndex(), kHomeSceneIndex);
        EXPECT_EQ(LinesEqual("New player setup complete."), 0);
        rt.Step();
        engine::GameObject* name = rt.scenes.activeScene()->Find("Level Card Name");
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->GetComponent<engine::Text>()->text, "Dune Pass");
        engine::GameObject* number = rt.scenes.activeScene()->Find("Battle Banner Title");
        ASSERT_NE(number, nullptr);
        // Levels are stored from 0 and shown from 1, so the stored selection 1 reads as Level 2.
        EXPECT_EQ(number->GetComponent<engine::Text>()->text, "Level 2");
        engine::Button* play = FindButton(rt, "Play");
        ASSERT_NE(play, nullptr);
        play->Press();
        rt.StepSeconds(0.4);
        EXPECT_EQ(rt.scenes.activeBuildIndex(), 2);
    }
}

TEST_F(SceneFlowTest, FailPanelButtonGoesHome) {
    engine::Runtime rt;
    Boot(rt, *store);
    rt.StepSeconds(0.6);
    ASSERT_EQ(rt.scenes.activeBuildIndex(), 2);
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm->playerCH);
    static_cast<StandInCombatant*>(gm->playerCH.Get())->Kill();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_EQ(store->GetInt("FailedOnce"), 1);
    EXPECT_EQ(store->GetInt("GameSaved"), -1);
    engine::Button* cont = FindButton(rt, "Fail Panel Button");
    ASSERT_NE(cont, nullptr);
    // Checks the whole chain of parents, because a button that is active itself is still hidden
    // while a parent is inactive.
    EXPECT_TRUE(cont->gameObject().activeInHierarchy());
    cont->Press();
    rt.StepSeconds(0.4);
    EXPECT_EQ(rt.scenes.activeBuildIndex(), kHomeSceneIndex);
    // A lost match unlocks nothing, so the level stays at 0.
    EXPECT_EQ(store->GetInt("LevelUnlocked"), 0);
}

namespace {
// The list has to be set right after the component is added, since the callback writes through the
// pointer without a check.
struct PhaseLog : GameStateListener {
    std::vector<GameState>* seen = nullptr;
    void OnGameStateChanged(GameState s) override { seen->push_back(s); }
};
}  // namespace

TEST_F(SceneFlowTest, MatchHooksAddObjectsThatHearTheFirstPhase) {
    // Declared before the runtime and so destroyed after it: the listener in the scene keeps a
    // pointer to this list.
    std::vector<GameState> seen;
    SceneHooks hooks = StandInHooks();
    // The hook runs while the match scene is being built, early enough for its listener to hear
    // the first phase and for the card factory to be in place when the pools are filled.
    hooks.match.push_back([&seen](MatchBuildContext& ctx) {
        auto* l = ctx.scene.CreateObject("Listener", &ctx.world)->AddComponent<PhaseLog>();
        l->seen = &seen;
        ctx.poolManager.Card = [](engine::Transform* parent) {
            return engine::CreateObject("Card", parent);
        };
    });
    engine::Runtime rt;
    auto content = RegisterScenes(rt, FORTMERGE_DATA_DIR, *store, std::move(hooks));
    ASSERT_TRUE(content) << content.Error();
    rt.scenes.LoadScene(kBootSceneIndex);
    rt.StepSeconds(0.6);
    ASSERT_EQ(rt.scenes.activeBuildIndex(), 2);
    // Exactly one entry: the opening phase is announced once, and no earlier or repeated phase
    // reaches the listener.
    EXPECT_EQ(seen, std::vector<GameState>{GameState::CardsArrange});
    ASSERT_NE(PoolManager::Instance(), nullptr);
    // Five idle cards show that the factory from the hook was used; without a template the pool
    // would be empty.
    EXPECT_EQ(PoolManager::Instance()->GenericCardPool->IdleCount(), 5u);
}

TEST_F(SceneFlowTest, BadDataStopsWithOneLineNamingTheFile) {
    engine::Runtime rt;
    auto result = RegisterScenes(rt, FORTMERGE_TEST_FIXTURES "/bad_layout", *store);
    ASSERT_FALSE(result);
    // The whole message is compared: the file, the key in it, the value found and the range
    // allowed, so that whoever edits the data can find the mistake from this line alone.
    EXPECT_EQ(result.Error(), "game/boot.json: sceneMargin: 1 is out of range [2, 1000]");
    // The data is checked before any scene is registered, so a failure leaves the runtime with
    // none.
    EXPECT_EQ(rt.scenes.sceneCountInBuildSettings(), 0);
}
