// Fort cards in the match scene: initialisation, troop production, the armour pool, merging,
// death and registry membership.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/content/buffs_and_params.h"
#include "game/core/character_handler_pool.h"
#include "game/core/pool_manager.h"
#include "game/core/pooled_unit.h"

using namespace game;
using game::testing::MatchBoardTest;

namespace {

// A unit with a stat block, built from its definition when the pool hands it out.
class StatUnit : public PooledUnit, public IStatBlockOwner {
  public:
    BuffsAndParams stats;
    // Rebuilds the whole block from the definition and level, so values scaled during an earlier
    // use of a pooled unit are overwritten.
    void InitializeState(const ItemData* data, int level) override {
        stats = BuffsAndParams(data, level);
    }
    BuffsAndParams& StatBlock() override { return stats; }
};

class FortCard : public MatchBoardTest {
  protected:
    void SetUp() override {
        // The hook is stored before the base SetUp runs, so it is in place while the match is
        // built. It swaps the unit factory for one that adds a StatUnit, the type Troops() looks
        // for.
        extraHook = [](MatchBuildContext& c) {
            c.unitPool.UnifiedCH = [](engine::Transform* parent) {
                engine::GameObject* go = engine::CreateObject("Unit", parent);
                go->AddComponent<StatUnit>();
                return go;
            };
        };
        MatchBoardTest::SetUp();
    }

    // A copy of the player's Sworder the test may change; it outlives the cards that use it.
    BuildingData& Custom() {
        // Copying keeps a test's edits out of the original definition. Call this before
        // PutCustom(), which hands the address of `custom` to the card.
        custom = *Def(BuildingType::Sworder);
        return custom;
    }
    FortInstance* PutCustom(GridHolder* cell) {
        FortInstance* card = Put(cell);
        card->InitBuilding(&custom);
        return card;
    }
    int Troops(CharacterTeam team) {
        int n = 0;
        // The registry also holds fort cards, so the cast leaves out whatever is not a StatUnit.
        for (const auto& r : TroopManager::Instance()->GetAllTroops(team))
            n += dynamic_cast<StatUnit*>(r.Get()) != nullptr;
        return n;
    }
    BuildingData custom;
};

}  // namespace

TEST_F(FortCard, InitialisationTakesTheDefinitionAndStartsAtLevelOneAtLeast) {
    BuildingData& d = Custom();
    // A starting level of 0 is raised to 1 by the initialisation.
    d.startingLevel = 0;
    d.buildingCost = 17;
    FortInstance* card = PutCustom(Player(0));
    EXPECT_EQ(card->cardLevel, 1);
    EXPECT_EQ(card->cardPrice, 17);
    EXPECT_TRUE(card->isAlive());
    EXPECT_FLOAT_EQ(card->currentHealth, d.health);
    EXPECT_TRUE(card->isRegisteredWithTroopHandler);  // already placed

    // `d` refers to `custom`, so initialising again with the same object must pick up level 3 and
    // recompute total health.
    d.startingLevel = 3;
    card->InitBuilding(&custom);
    EXPECT_EQ(card->cardLevel, 3);
    EXPECT_FLOAT_EQ(card->totalHealth, d.GetHealthAtLevel(3));

    // Without a definition the card becomes empty: it is no longer alive and is taken out of the
    // troop registry, though nothing damaged it.
    card->InitBuilding();
    EXPECT_FALSE(card->isAlive());
    EXPECT_EQ(card->buildingData, nullptr);
    EXPECT_FALSE(card->isRegisteredWithTroopHandler);
    EXPECT_FALSE(TroopManager::Instance()->Contains(card, CharacterTeam::Player));
}

TEST_F(FortCard, ALongFrameProducesEveryTroopItCoversAndKeepsTheRest) {
    BuildingData& d = Custom();
    d.rateOfSpawn = 0.5f;
    FortInstance* card = PutCustom(Player(0));
    Put(Enemy(0), 1, BuildingType::Sworder, true, CharacterTeam::Enemy);
    Settle();
    gm().SwitchGameState(GameState::Combat);
    ASSERT_FALSE(gm().gameOver);
    EXPECT_EQ(Troops(CharacterTeam::Player), 0);
    // One frame of 1.2 s spans two periods of 0.5 s, so two troops appear and 0.2 s stays on the
    // timer. The image shows the started period: 0.2 / 0.5 = 0.4.
    rt.Step(1.2);
    EXPECT_EQ(Troops(CharacterTeam::Player), 2);
    EXPECT_NEAR(card->troopSpawnTimer, 0.2f, 1e-4f);
    EXPECT_NEAR(card->filledImage->fillAmount, 0.4f, 1e-3f);
    // Troops stand at the player spawn point of the card.
    for (const auto& r : TroopManager::Instance()->GetAllTroops(CharacterTeam::Player))
        if (auto* u = dynamic_cast<StatUnit*>(r.Get())) {
            EXPECT_EQ(u->characterTeam, CharacterTeam::Player);
            EXPECT_NEAR(u->transform().position().y, card->playerTroopSpawnPoint->position().y,
                        1e-4f);
        }
}

TEST_F(FortCard, NothingIsProducedOutsideCombatOrWithNobodyToFight) {
    BuildingData& d = Custom();
    d.rateOfSpawn = 0.5f;
    FortInstance* card = PutCustom(Player(0));
    FortInstance* offer = board.dealer->OfferCard();
    // The offer gets the same producing definition, so its idleness further down comes from
    // standing on a shop slot and not from its data.
    offer->InitBuilding(&custom);
    // Three seconds would cover six periods of 0.5 s, but outside combat the timer does not
    // advance and the image stays full.
    rt.StepSeconds(3);
    EXPECT_EQ(Troops(CharacterTeam::Player), 0);
    EXPECT_FLOAT_EQ(card->filledImage->fillAmount, 1.0f);
    EXPECT_EQ(card->troopSpawnTimer, 0);

    // The enemy registry is empty: the fight is won at once and nothing is produced.
    gm().SwitchGameState(GameState::Combat);
    rt.StepSeconds(3);
    EXPECT_EQ(Troops(CharacterTeam::Player), 0);
    EXPECT_FLOAT_EQ(card->filledImage->fillAmount, 1.0f);
    // A card on a shop slot is no combatant and never produces.
    EXPECT_FALSE(offer->isRegisteredWithTroopHandler);
    EXPECT_FALSE(offer->CanProduceTroops());
    EXPECT_FALSE(offer->IsTargetable());
}

TEST_F(FortCard, ProducedTroopsTakeTheLevelMultipliersOfTheCard) {
    BuildingData& d = Custom();
    d.rateOfSpawn = 1.0f;
    // The assertions below tie 2.0 to damage, 1.5 to health and 2.2 to critical damage.
    d.upgrades = {BuildingLevelUpgrade{1, 1, 2.0f, 1.5f, 1, 2.2f}};
    FortInstance* card = PutCustom(Player(0));
    // The level is set directly, without a merge. At level 2 the first upgrade entry applies, and
    // the troop is built at level 2 as well.
    card->cardLevel = 2;
    Put(Enemy(0), 1, BuildingType::Sworder, true, CharacterTeam::Enemy);
    gm().SwitchGameState(GameState::Combat);
    rt.Step(1.0);
    StatUnit* troop = nullptr;
    for (const auto& r : TroopManager::Instance()->GetAllTroops(CharacterTeam::Player))
        if (auto* u = dynamic_cast<StatUnit*>(r.Get())) troop = u;
    ASSERT_NE(troop, nullptr);
    const BuffsAndParams base(d.spawnedItem, 2);
    EXPECT_EQ(troop->stats.level, 2);
    EXPECT_FLOAT_EQ(troop->stats.AttacksDamage, base.AttacksDamage * 2.0f);
    EXPECT_FLOAT_EQ(troop->stats.TotalHealth, base.TotalHealth * 1.5f);
    EXPECT_FLOAT_EQ(troop->stats.Health, base.Health * 1.5f);
    // With a base of zero the product check after it would hold for any multiplier.
    ASSERT_GT(base.CriticalDamage, 0.0f);
    EXPECT_FLOAT_EQ(troop->stats.CriticalDamage, base.CriticalDamage * 2.2f);
}

TEST_F(FortCard, ArmourAbsorbsWholeHitsBeforeHealth) {
    FortInstance* card = Put(Player(0));
    const float full = card->currentHealth;
    // With 10 armour, a hit of 6 leaves 4; 2.5 leaves 8, since armour is a whole number, and costs
    // no health; 15 uses up all 10 and passes 5 on to health; 10 empties the armour exactly.
    const struct {
        float hit;
        int armourLeft;
        float healthLost;
    } cases[] = {{6, 4, 0}, {2.5f, 8, 0}, {15, 0, 5}, {10, 0, 0}};
    for (const auto& c : cases) {
        card->armour = 10;
        card->currentHealth = full;
        card->TakeDamage(c.hit, nullptr, false);
        EXPECT_EQ(card->armour, c.armourLeft) << c.hit;
        EXPECT_FLOAT_EQ(card->currentHealth, full - c.healthLost) << c.hit;
    }
    // Friendly hits are ignored.
    FortInstance* friendAttacker = Put(Player(1));
    // The last case left armour at 0 and health full, so a friendly hit that got through would
    // show up in health.
    card->TakeDamage(50, friendAttacker, false);
    EXPECT_FLOAT_EQ(card->currentHealth, full);
    card->Heal(1000);
    EXPECT_FLOAT_EQ(card->currentHealth, full);
}

TEST_F(FortCard, DeathLeavesTheRegistryButNotTheCell) {
    FortInstance* card = Put(Player(0));
    Put(Enemy(0), 1, BuildingType::Sworder, true, CharacterTeam::Enemy);
    int deaths = 0;
    card->SubscribeOnDied([&](IDamagable* d) {
        EXPECT_EQ(d, card);
        ++deaths;
    });
    card->TakeDamage(card->currentHealth + 1, nullptr, false);
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(card->isAlive());
    EXPECT_FALSE(card->gameObject().activeSelf());
    EXPECT_FALSE(TroopManager::Instance()->Contains(card, CharacterTeam::Player));
    // The cell keeps its reference to the dead card, so an attached card is not proof of a living
    // one.
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    card->TakeDamage(5, nullptr, false);  // not targetable any more
    card->ForceDeath(true);
    EXPECT_EQ(deaths, 1);
}

TEST_F(FortCard, AMergeRaisesCurrentHealthByTheGainInTotalHealth) {
    BuildingData& d = Custom();
    d.health = 100;
    d.upgrades = {BuildingLevelUpgrade{1.5f, 1, 1, 1, 1}};
    FortInstance* card = PutCustom(Player(0));
    // Total health goes from 100 to 150, and the gain of 50 is added to the current 40, giving 90.
    // The card is neither refilled to 150 nor scaled to 60.
    card->currentHealth = 40;
    FortInstance* other = Put(Player(1));
    Player(1)->RemoveFill();
    ASSERT_TRUE(card->UpgradeLevel(other));
    // The level changes when the hammer's 0.2 s are over: not yet at 0.19 s, but by 0.22 s.
    rt.StepSeconds(0.19);
    EXPECT_EQ(card->cardLevel, 1);
    rt.StepSeconds(0.03);
    EXPECT_EQ(card->cardLevel, 2);
    EXPECT_FLOAT_EQ(card->totalHealth, 150);
    EXPECT_FLOAT_EQ(card->currentHealth, 90);
    EXPECT_EQ(card->cardPrice, d.buildingCost);
}

// A card rising from a merge takes no second card until it has risen: both would be consumed
// for one level. The second card goes back, and the rising card cannot be picked meanwhile.
TEST_F(FortCard, ACardRisingFromAMergeTakesNoSecondCardAndCannotBeLifted) {
    FortInstance* card = Put(Player(0));
    FortInstance* b = Put(Player(1));
    FortInstance* c = Put(Player(2));
    Settle();
    Player(1)->RemoveFill();
    ASSERT_TRUE(card->UpgradeLevel(b));
    EXPECT_TRUE(card->LevelUpPending());
    EXPECT_FALSE(card->CanBeMergeTarget());
    EXPECT_FALSE(card->UpgradeLevel(c));
    EXPECT_TRUE(c->gameObject().activeSelf());

    // By the pointer, within the hammer's 0.2 s: the drop returns the card to its cell.
    Press(Screen(Player(2)));
    Move(Screen(Player(0)), 3);
    EXPECT_FALSE(c->draggableItem->upgradable);
    Release(Screen(Player(0)));
    EXPECT_EQ(Player(2)->AttachedCard.Get(), c);
    EXPECT_TRUE(c->gameObject().activeSelf());
    Press(Screen(Player(0)));
    EXPECT_FALSE(drag().isDragging);
    Release(Screen(Player(0)));

    rt.StepSeconds(0.3);
    EXPECT_FALSE(card->LevelUpPending());
    EXPECT_EQ(card->cardLevel, 2);
    EXPECT_EQ(c->cardLevel, 1);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FALSE(card->hammerObj->activeSelf());
    // No merge is pending any more, so these refusals come from the argument itself: null, or the
    // card given to itself.
    EXPECT_FALSE(card->UpgradeLevel(nullptr));
    EXPECT_FALSE(card->UpgradeLevel(card));
}

TEST_F(FortCard, ARemovedCardShrinksBackIntoThePool) {
    FortInstance* card = Put(Player(0));
    Settle();
    // The cell and the registry are free at once, without a frame passing. The object itself is
    // given time to shrink, and by 0.45 s it is inactive and idle in the pool.
    Player(0)->DestroyCard();
    EXPECT_FALSE(Player(0)->isFilled);
    EXPECT_FALSE(TroopManager::Instance()->Contains(card, CharacterTeam::Player));
    rt.StepSeconds(0.45);
    EXPECT_FALSE(card->gameObject().activeSelf());
    EXPECT_TRUE(PoolManager::Instance()->GenericCardPool->IsIdle(&card->gameObject()));
    EXPECT_EQ(card->GetMultiplier(), 2);
}
