// Whole matches on the match scene's board, card supply and combat, played by injected pointer
// input only: buying from the shop and the tray, merging, pressing FIGHT.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "game/economy/building_interactable.h"
#include "game/economy/building_loader.h"
#include "game/economy/ui_gear_option.h"
#include "game/economy/ui_gear_purchase.h"
#include "shop_fixture.h"

using namespace game;
using game::testing::EconomyMatch;

namespace {

class FullMatch : public EconomyMatch {
  protected:
    void SetUp() override {
        EconomyMatch::SetUp();
        auto loaded = CombatContent::Load(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(loaded) << loaded.Error();
        combat = *loaded;
        enemyBuilds = true;
    }

    BuildingInteractable* TrayButton(BuildingType type) const {
        for (const auto& ref : tray()->ActiveTroopCards())
            if (BuildingInteractable* b = ref.Get())
                if (b->BuildingData() && b->BuildingData()->type == type) return b;
        return nullptr;
    }
    GridHolder* FreePlayerCell() const {
        for (const auto& ref : board.playerGrid->gridHolders)
            if (GridHolder* c = ref.Get())
                if (!c->isLocked && !c->isFilled && !c->AttachedCard) return c;
        return nullptr;
    }
    glm::vec2 At(const engine::Transform& t) const { return ScreenOf(t.position()); }
    void PressFight() {
        Click(ScreenOf(*eco.shop.fightButton->gameObject().GetComponent<engine::RectTransform>()));
    }

    // Plays until the match ends or the time runs out, pressing FIGHT again each time the
    // match comes back to arranging between waves; true when it ended.
    bool PlayOut(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0) && !gm->gameOver; ++i) {
            if (gm->state == GameState::CardsArrange &&
                eco.shop.fightButton->gameObject().activeInHierarchy())
                PressFight();
            rt.Step();
        }
        return gm->gameOver;
    }

    struct Outcome {
        bool over = false;
        double time = 0;
        int bestLevel = 0;
    };

    // The player's plan: buy every shop card it can afford onto the grid, spend build points
    // on sworders from the tray, merge equal cards, then fight.
    Outcome PlayToWin(const WaveManager::Schedule* schedule = nullptr) {
        BuildMatch(schedule);
        StepSeconds(40.0);  // build points accrue while arranging
        for (int round = 0; round < 3; ++round)
            for (UIGearOption* option : eco.shop.options) {
                FortInstance* card = option->cardHolder->AttachedCard.Get();
                GridHolder* cell = FreePlayerCell();
                if (!card || !cell || coins()->coins < static_cast<float>(card->cardPrice))
                    continue;
                DragScreen(At(card->transform()), At(cell->transform()));
            }
        while (BuildingInteractable* b = TrayButton(BuildingType::Sworder)) {
            if (tray()->MeatCount < b->Cost) break;
            GridHolder* cell = FreePlayerCell();
            if (!cell) break;
            DragScreen(ScreenOf(*b->rectTransform), At(cell->transform()));
        }
        MergeEqualCards();
        Outcome o;
        for (const auto& ref : board.playerGrid->gridHolders)
            if (FortInstance* c = ref->AttachedCard.Get())
                o.bestLevel = std::max(o.bestLevel, c->cardLevel);
        PressFight();
        o.over = PlayOut(schedule ? 600.0 : 240.0);
        o.time = rt.time.time();
        return o;
    }

    void MergeEqualCards() {
        for (bool merged = true; merged;) {
            merged = false;
            std::vector<FortInstance*> cards;
            for (const auto& ref : board.playerGrid->gridHolders)
                if (FortInstance* c = ref->AttachedCard.Get()) cards.push_back(c);
            for (size_t i = 0; i < cards.size() && !merged; ++i)
                for (size_t j = i + 1; j < cards.size() && !merged; ++j)
                    if (cards[i]->cardLevel == cards[j]->cardLevel) {
                        DragScreen(At(cards[j]->transform()),
                                   At(cards[i]->attachedHolder->transform()));
                        StepSeconds(0.4);  // the hammer, then the level-up
                        merged = true;
                    }
        }
    }
};

}  // namespace

TEST_F(FullMatch, BuyingMergingAndFightingWinsTheLevel) {
    const Outcome o = PlayToWin();
    EXPECT_GE(o.bestLevel, 3);  // merges happened
    ASSERT_TRUE(o.over) << "no end after " << o.time << " s";
    EXPECT_TRUE(troops->allEnemyTroops.empty());
    EXPECT_FALSE(troops->allPlayerTroops.empty());
}

TEST_F(FullMatch, FightingWithNothingBuiltFailsTheLevel) {
    gameData.defaultCoins = 120;  // a strong enemy side
    BuildMatch();
    StepSeconds(3.0);
    PressFight();
    ASSERT_EQ(gm->state, GameState::Combat);
    ASSERT_TRUE(PlayOut(240.0)) << "no end after " << rt.time.time() << " s";
    EXPECT_FALSE(troops->allEnemyTroops.empty());
    EXPECT_FALSE(combatScene.hero->IsCharacterAlive);
}

TEST_F(FullMatch, AWaveLevelPlaysToTheEndOfItsSchedule) {
    const engine::DataDir data(FORTMERGE_DATA_DIR);
    auto schedule = WaveManager::Schedule::Load(data, WaveScheduleFileForLevel(1),
                                                *content->buildings->troops());
    ASSERT_TRUE(schedule) << schedule.Error();
    const Outcome o = PlayToWin(&*schedule);
    ASSERT_TRUE(o.over) << "no end after " << o.time << " s";
    // Won by the end of the schedule, not by an enemy side that was empty between waves; one
    // fight per wave.
    EXPECT_TRUE(waves->AreAllWavesCompleted());
    EXPECT_EQ(loop->wavesFought(), static_cast<int>(schedule->waves.size()));
    int scheduled = 0;
    for (const auto& w : schedule->waves)
        for (const auto& sub : w.subwaves)
            for (const auto& e : sub.enemies)
                scheduled += std::max(0, e.count);
    EXPECT_GE(waves->netZombiesKilled, scheduled);
}
