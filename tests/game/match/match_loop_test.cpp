// The match as a loop of waves: the phases it runs through, the reward each cleared wave opens
// (the building popup after the first, the powerup panel after later ones, nothing when the
// popup has no free cell), the one fight button that works in every arranging phase and in no
// other, the coins kills and cleared waves pay, and the banner and counter of the waves fought.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/graphic.h"
#include "game/content/game_data.h"
#include "game/content/item_data.h"
#include "game/core/character_handler_pool.h"
#include "game/core/coins_manager.h"
#include "game/match/match_fixture.h"
#include "game/match/match_loop.h"
#include "game/match/wave_manager.h"
#include "game/powerups/power_up_container.h"
#include "game/powerups/powerup_popup.h"

using namespace game;

namespace game::testing {
namespace {

struct LoopUnit : PooledUnit {
    void Kill() {
        IsCharacterAlive = false;
        RaiseDied();
        UnregisterWithTroopManager();
    }
};

class Loop : public MatchFixture {
  protected:
    ItemData goblin;
    GameData gameData;
    CharacterHandlerPool* units = nullptr;
    CoinsManager* coins = nullptr;
    WaveManager* waves = nullptr;
    MatchLoop* loop = nullptr;
    PowerupsManager* offers = nullptr;
    PowerUpContainer* panel = nullptr;
    PowerupDummy* dummy = nullptr;
    PowerupPopupManager* popup = nullptr;
    std::vector<bool> cellHasCard = {false, false};
    std::vector<LoopUnit*> spawned;
    std::vector<GameState> phases;
    float factor = 1.0f;

    void SetUp() override {
        rt.AddSystem(std::make_unique<engine::TweenSystem>());
        MatchFixture::SetUp();
        engine::Random::Seed(5);
        goblin.id = "goblin";
        gameData.coinsPerKill = 1;
        gameData.waveReward = 10;
        coins = Add<CoinsManager>("Coins");
        units = Add<CharacterHandlerPool>("Units");
        units->UnifiedCH = [](engine::Transform* parent) {
            engine::GameObject* go = engine::CreateObject("Unit", parent);
            go->AddComponent<LoopUnit>();
            return go;
        };
        AddCombatant(CharacterTeam::Enemy);  // an enemy fort: only the schedule ends the match
        waves = Add<WaveManager>("Waves");
        waves->characterHandlerPool = units;
        waves->entryMoveTime = 0.1f;
        waves->unitControls.forceFlip = [this](PooledUnit& u, float) {
            spawned.push_back(static_cast<LoopUnit*>(&u));
        };
        waves->unitControls.setWalkSpeed = [](PooledUnit&, float) {};
        waves->unitControls.setAgentEnabled = [](PooledUnit&, bool) {};
        for (int i = 0; i < 3; ++i) {
            WaveManager::Wave w;
            w.SpawnRate = 0.1f;
            w.subwaves.push_back({{{&goblin, 2}}});
            waves->waves.push_back(w);
        }

        // The powerup panel (no cards needed to open and close it) and the building popup.
        offers = Add<PowerupsManager>("Offers");
        PowerupDefinition d;
        d.name = "armour";
        d.upgradeType = UpgradeType::Armor;
        d.valueIncrease = 1;
        offers->Configure({d});
        engine::GameObject* panelHolder = scene->CreateObject("Panel");
        panel = panelHolder->AddComponent<PowerUpContainer>();
        panel->powerupManager = offers;
        panel->panelRoot = engine::CreateObject("PanelRoot", &panelHolder->transform());
        panel->panelRoot->SetActive(false);
        engine::GameObject* popupHolder = scene->CreateObject("Popup");
        dummy = popupHolder->AddComponent<PowerupDummy>();
        popup = popupHolder->AddComponent<PowerupPopupManager>();
        popup->dummy = dummy;
        popup->root = engine::CreateObject("PopupRoot", &popupHolder->transform());
        popup->root->SetActive(false);
        dummy->powerupManager = popup;
        PowerupSpec spec;
        spec.name = "card";
        dummy->powerupOptions = {spec, spec};
        PowerupDummy::CellPort port;
        port.count = 2;
        port.hasCard = [this](int i) { return static_cast<bool>(cellHasCard[i]); };
        port.spawnAndAttach = [this](int i, const PowerupSpec&) {
            cellHasCard[i] = true;
            dummy->OnCardAttachedChanged(true, i);
            return true;
        };
        dummy->cells = port;

        loop = Add<MatchLoop>("Loop");
        loop->waves = waves;
        loop->powerupPanel = panel;
        loop->buildingPopup = dummy;
        loop->gamedata = &gameData;
        loop->coinFactor = [this] { return factor; };
        StartMatch();
        gm->onGameStateChanged.Subscribe([this](GameState s) { phases.push_back(s); });
    }

    void Run(double seconds) { rt.StepFrames(static_cast<int>(std::lround(seconds * 60.0))); }
    // Lets the running wave spawn, then kills what it spawned.
    void ClearWave() {
        Run(0.6);
        for (LoopUnit* u : spawned)
            if (u->IsCharacterAlive) u->Kill();
    }
};

TEST_F(Loop, ThreeWavesPlayThroughTwoRewardsAndTwoAdvancesToAWin) {
    ASSERT_EQ(gm->state, GameState::CardsArrange);
    loop->OnFightPressed();
    EXPECT_EQ(gm->state, GameState::Combat);
    ClearWave();
    // After the first wave: the building popup.
    EXPECT_EQ(gm->state, GameState::Powerups);
    EXPECT_FALSE(gm->fight);  // the troops stop
    EXPECT_EQ(loop->pendingReward(), MatchLoop::Reward::BuildingPopup);
    ASSERT_TRUE(popup->isOpen());
    popup->OnHolderClicked(dummy->powerupOptions[0]);
    EXPECT_TRUE(cellHasCard[0]);
    EXPECT_EQ(gm->state, GameState::Transitioning);
    Run(2.0);
    EXPECT_EQ(gm->state, GameState::CardsArrange);
    loop->OnFightPressed();
    EXPECT_EQ(waves->GetCurrentWaveIndex(), 1);
    ClearWave();
    // After a later wave: the powerup panel, left with Skip.
    EXPECT_EQ(loop->pendingReward(), MatchLoop::Reward::PowerupPanel);
    ASSERT_TRUE(panel->isOpen());
    panel->Skip();
    EXPECT_EQ(gm->state, GameState::Transitioning);
    Run(2.0);
    loop->OnFightPressed();
    ClearWave();
    EXPECT_TRUE(gm->gameOver);
    EXPECT_FALSE(panel->isOpen());
    using G = GameState;
    const std::vector<G> expected = {G::Combat,        G::Powerups,     G::Transitioning,
                                     G::CardsArrange,  G::Combat,       G::Powerups,
                                     G::Transitioning, G::CardsArrange, G::Combat};
    std::vector<G> seen;
    for (G s : phases)
        if (seen.empty() || seen.back() != s) seen.push_back(s);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(loop->wavesFought(), 3);
}

// A shot in flight can still end the match after its wave was cleared: the open reward goes, so
// the end panel is what the player sees and taps, and nothing advances the battlefield.
TEST_F(Loop, AMatchWonWhileThePopupIsOpenClosesThePopup) {
    loop->OnFightPressed();
    ClearWave();
    ASSERT_TRUE(popup->isOpen());
    gm->OnWin();
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(loop->pendingReward(), MatchLoop::Reward::None);
    Run(2.0);
    EXPECT_EQ(gm->state, GameState::Powerups);  // no advance after the end
}

TEST_F(Loop, AMatchLostWhileThePowerupPanelIsOpenClosesThePanel) {
    loop->OnFightPressed();
    ClearWave();
    popup->OnHolderClicked(dummy->powerupOptions[0]);
    Run(2.0);
    loop->OnFightPressed();
    ClearWave();
    ASSERT_TRUE(panel->isOpen());
    gm->OnFail(nullptr);
    EXPECT_FALSE(panel->isOpen());
    EXPECT_EQ(loop->pendingReward(), MatchLoop::Reward::None);
    Run(2.0);
    EXPECT_EQ(gm->state, GameState::Powerups);
}

TEST_F(Loop, TheFightButtonWorksInEveryArrangingPhaseAndOnlyThere) {
    for (int wave = 0; wave < 2; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        ASSERT_EQ(gm->state, GameState::CardsArrange);
        loop->OnFightPressed();
        ASSERT_EQ(gm->state, GameState::Combat);
        loop->OnFightPressed();  // a second press while the wave runs
        EXPECT_EQ(loop->wavesFought(), wave + 1);
        EXPECT_EQ(waves->GetCurrentWaveIndex(), wave);
        ClearWave();
        ASSERT_EQ(gm->state, GameState::Powerups);
        loop->OnFightPressed();  // nothing starts while the reward is open
        EXPECT_EQ(gm->state, GameState::Powerups);
        if (popup->isOpen()) popup->OnHolderClicked(dummy->powerupOptions[0]);
        if (panel->isOpen()) panel->Skip();
        ASSERT_EQ(gm->state, GameState::Transitioning);
        loop->OnFightPressed();
        EXPECT_EQ(gm->state, GameState::Transitioning);
        Run(2.0);
    }
    EXPECT_EQ(loop->wavesFought(), 2);
}

TEST_F(Loop, WithoutAFreeCellTheFirstRewardIsSkipped) {
    cellHasCard = {true, true};
    dummy->RebuildFromCells();
    loop->OnFightPressed();
    ClearWave();
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(loop->pendingReward(), MatchLoop::Reward::None);
    EXPECT_EQ(gm->state, GameState::Transitioning);
    Run(2.0);
    EXPECT_EQ(gm->state, GameState::CardsArrange);
}

TEST_F(Loop, KillsAndClearedWavesPayCoinsByTheLevelsFactor) {
    factor = 1.5f;
    const float start = coins->coins;
    loop->OnFightPressed();
    Run(0.6);
    ASSERT_EQ(spawned.size(), 2u);
    spawned[0]->Kill();
    EXPECT_FLOAT_EQ(coins->coins, start + 1);  // 1.5: one whole coin now, half kept
    spawned[1]->Kill();
    // 1.5 for the kill, 15 for the wave: 18 in all.
    EXPECT_FLOAT_EQ(coins->coins, start + 18);
    EXPECT_FLOAT_EQ(loop->coinsEarned(), 18);
    // Deaths on the player's side and of forts pay nothing.
    StandInCombatant* mine = AddCombatant(CharacterTeam::Player);
    rt.Step();
    mine->Kill();
    EXPECT_FLOAT_EQ(coins->coins, start + 18);
}

TEST_F(Loop, TheBannerShowsTheWaveAndTheCounterTheWavesFought) {
    gm->turnTypeText = engine::CreateUiObject("Title", nullptr)->AddComponent<engine::Text>();
    gm->turnAmountText = engine::CreateUiObject("Amount", nullptr)->AddComponent<engine::Text>();
    gm->UpdateTurnUI();
    EXPECT_EQ(gm->turnAmountText->text, "0");
    loop->OnFightPressed();
    gm->IsPlayerTurn = false;
    gm->UpdateTurnUI();
    EXPECT_EQ(gm->turnTypeText->text, "Wave 1/3");
    EXPECT_EQ(gm->turnAmountText->text, "1");
    ClearWave();
    popup->OnHolderClicked(dummy->powerupOptions[0]);
    Run(2.0);
    EXPECT_EQ(waves->DisplayedWaveNumber(), 2);
    loop->OnFightPressed();
    gm->UpdateTurnUI();
    EXPECT_EQ(gm->turnTypeText->text, "Wave 2/3");
    EXPECT_EQ(gm->turnAmountText->text, "2");
}

}  // namespace
}  // namespace game::testing
