// What a claimed powerup changes in combat: every kind the panel can offer reaches the hero or
// the player's troops through their stat blocks, a refresh never applies a bonus twice, troops
// made later take the bonuses too, and the one-wave boost goes when it is spent.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/combat/unit_fixture.h"
#include "game/powerups/powerups_manager.h"

namespace game::testing {
namespace {

// Each test gets a new parameter store holding a hero (120 health, 12 attack) and a shooter troop
// (8 attack). A test claims powerups into the store, then reads the result from the two units'
// live stat blocks, so it sees what combat would see. The two different base attacks show whether
// a bonus went to the hero, to the army or to both.
class PowerupEffects : public CombatFixture {
  public:  // the table's checks read the fixture
    UnifiedCharacterHandler* heroUnit = nullptr;
    UnifiedCharacterHandler* troop = nullptr;
    const ItemData* troopDef = nullptr;

    void SetUp() override {
        CombatFixture::SetUp();
        Fresh();
    }

    // A new parameter store (the current one from now on) with a hero and a shooter troop.
    void Fresh() {
        // The parameters are assigned afresh from the content, so nothing claimed into an earlier
        // store carries over. This lets one test call Fresh repeatedly.
        params = Add<ParametersManager>("Params");
        params->powerupParameters = content->parameters;
        UnitSetup h;
        h.health = 120;  // the data holder's MainPlayerHealth
        h.attack = 12;
        h.armour = 20;
        h.critDamage = 40;
        h.lifeSteal = 15;
        heroUnit = Spawn(h, {0, 0, 0});
        params->playerch = heroUnit;
        params->PlayerItemData = heroUnit->characterData;
        params->InitializeParameters();
        UnitSetup t;
        t.combat = CombatType::Shooter;
        t.weapon = WeaponType::Bullet;
        t.attack = 8;
        t.critDamage = 20;
        // The definition is kept so that a test can spawn a second troop from exactly the same
        // base stats. The base class must be named here, because this class's own Def, which
        // builds powerups, hides the inherited one.
        troopDef = CombatFixture::Def(t);
        troop = Spawn(troopDef, {5, 0, 0});
    }

    // The name is taken from the kind, so the table test can use it as the label of a failing row.
    // The value and the percentage are passed separately, and callers leave the unused one at 0.
    static PowerupDefinition Def(UpgradeType kind, PowerupType type, int value, int percent) {
        PowerupDefinition d;
        d.name = std::string(ToString(kind));
        d.upgradeType = kind;
        d.powertype = type;
        d.valueIncrease = value;
        d.percentIncrease = percent;
        return d;
    }
    // A failed assertion here returns only from this helper. The calling test records the failure
    // and carries on.
    void Claim(PowerupDefinition d) { ASSERT_TRUE(PowerupsManager::Claim(d, params)); }
    // This is a reference to the live stats, not a snapshot: a value read through it changes with
    // the next claim or refresh. Code that needs the old values must copy them first.
    const BuffsAndParams& H() const { return *heroUnit->buffsAndParams; }
    ParametersManager& Params() { return *params; }
    const BuffsAndParams& T() const { return *troop->buffsAndParams; }
};

// One row for each kind, holding the claim and the stats it must produce. The numbers start from
// the base stats set in Fresh.
TEST_F(PowerupEffects, EveryOfferableKindChangesWhatCombatReads) {
    struct Row {
        PowerupDefinition def;
        // The lambdas capture nothing and receive the fixture as an argument, so they read the
        // units that exist when the row runs, not those present when the table was built.
        std::function<void(PowerupEffects&)> check;
    };
    const Row rows[] = {
        {Def(UpgradeType::MaxHealth, PowerupType::PercentIncrement, 0, 25),
         [](PowerupEffects& f) {
             // 25 % of 120 is 30, and both the maximum and the current health gain it.
             EXPECT_FLOAT_EQ(f.H().TotalHealth, 150);  // the maximum rises, not only the health
             EXPECT_FLOAT_EQ(f.H().Health, 150);
         }},
        {Def(UpgradeType::AttackIncrease, PowerupType::PercentIncrement, 0, 50),
         [](PowerupEffects& f) {
             // 12 plus half of 12 is 18, while the troop keeps its 8.
             EXPECT_FLOAT_EQ(f.H().AttacksDamage, 18);
             EXPECT_FLOAT_EQ(f.T().AttacksDamage, 8);  // the hero's, not the army's
         }},
        {Def(UpgradeType::TemporaryAttackBoost, PowerupType::Temproary, 0, 50),
         [](PowerupEffects& f) {
             EXPECT_FLOAT_EQ(f.H().AttacksDamage, 18);
             // Each unit's share comes from its own base: half of 8 is 4, so the troop reaches 12
             // while the hero reaches 18.
             EXPECT_FLOAT_EQ(f.T().AttacksDamage, 12);  // the same half again for the army
         }},
        {Def(UpgradeType::Armor, PowerupType::ValueIncrement, 40, 0),
         [](PowerupEffects& f) { EXPECT_EQ(f.H().Armour, 60); }},
        {Def(UpgradeType::Lifesteal, PowerupType::ValueIncrement, 10, 0),
         [](PowerupEffects& f) {
             EXPECT_TRUE(f.heroUnit->healthSteal);
             // The claimed 10 points are added to the hero's own 15, not taken as a percentage of
             // them.
             EXPECT_FLOAT_EQ(f.H().HealthStealPercent, 25);
         }},
        {Def(UpgradeType::CritDamage, PowerupType::PercentIncrement, 0, 50),
         [](PowerupEffects& f) {
             // Both units gain half of their own base: 20 becomes 30 for the troop, 40 becomes 60
             // for the hero.
             EXPECT_FLOAT_EQ(f.T().CriticalDamage, 30);
             EXPECT_FLOAT_EQ(f.H().CriticalDamage, 60);
         }},
        {Def(UpgradeType::BonusProjectile, PowerupType::ValueIncrement, 1, 0),
         [](PowerupEffects& f) { EXPECT_EQ(f.T().ProjectileCount, 2); }},
        {Def(UpgradeType::DamageReduction, PowerupType::ValueIncrement, 20, 0),
         [](PowerupEffects& f) {
             EXPECT_FLOAT_EQ(f.H().DamageReductionPercent, 20);
             // Armour is cleared so that the reduction alone acts on the blow: 50 less 20 % is 40,
             // and 120 - 40 leaves 80.
             f.heroUnit->buffsAndParams->Armour = 0;
             f.heroUnit->TakeDamage(50, nullptr, false);
             EXPECT_FLOAT_EQ(f.H().Health, 80);
         }},
        {Def(UpgradeType::EnemyMissChance, PowerupType::ValueIncrement, 100, 0),
         [](PowerupEffects& f) {
             // A chance of 100 removes the luck from the check, so a single blow is enough to
             // prove it.
             EXPECT_FLOAT_EQ(f.T().EnemyMissChancePercent, 100);
             f.troop->TakeDamage(50, nullptr, false);
             EXPECT_FLOAT_EQ(f.T().Health, 100);  // every blow misses
         }},
        {Def(UpgradeType::CritChance, PowerupType::ValueIncrement, 97, 0),
         [](PowerupEffects& f) {
             EXPECT_EQ(f.Params().ShuffleChanceBasedPowerup(UpgradeType::CritChance), 100);
         }},
        {Def(UpgradeType::DoubleDamageOnLowHealth, PowerupType::ValueIncrement, 1, 0),
         [](PowerupEffects& f) {
             // At full health the damage stays at 12. At 50 of 120 the hero counts as low on
             // health and the same call returns double.
             EXPECT_FLOAT_EQ(f.heroUnit->AttackDamage(), 12);
             f.heroUnit->buffsAndParams->Health = 50;
             EXPECT_FLOAT_EQ(f.heroUnit->AttackDamage(), 24);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.def.name);
        // The units must be rebuilt before the claim, or the bonuses of earlier rows would add up
        // and spoil the expected numbers.
        Fresh();
        ASSERT_TRUE(IsOfferableKind(row.def.upgradeType));
        Claim(row.def);
        row.check(*this);
    }
}

TEST_F(PowerupEffects, RefreshingAgainChangesNothingAndLaterTroopsTakeTheArmysBonuses) {
    Claim(Def(UpgradeType::TemporaryAttackBoost, PowerupType::Temproary, 0, 50));
    Claim(Def(UpgradeType::BonusProjectile, PowerupType::ValueIncrement, 1, 0));
    Claim(Def(UpgradeType::MaxHealth, PowerupType::ValueIncrement, 30, 0));
    // A copy, since H() would otherwise follow the refreshes below and compare the stats with
    // themselves.
    const BuffsAndParams before = H();
    heroUnit->RefreshStats();
    heroUnit->RefreshStats();
    troop->RefreshStats();
    EXPECT_FLOAT_EQ(H().AttacksDamage, before.AttacksDamage);
    // 120 + 30, added once. A refresh that built on the already raised value would give 180 or
    // more.
    EXPECT_FLOAT_EQ(H().TotalHealth, 150);
    EXPECT_EQ(T().ProjectileCount, 2);
    // A troop made after the purchase starts with the army's bonuses, not the hero's.
    UnifiedCharacterHandler* later = Spawn(troopDef, {8, 0, 0});
    // The boost works on the new troop's base of 8, giving 12. Its health stays at 100, because
    // the 30 extra points belong to the hero.
    EXPECT_FLOAT_EQ(later->buffsAndParams->AttacksDamage, 12);
    EXPECT_EQ(later->buffsAndParams->ProjectileCount, 2);
    EXPECT_FLOAT_EQ(later->buffsAndParams->TotalHealth, 100);
    // An enemy takes nothing.
    UnitSetup e;
    e.team = CharacterTeam::Enemy;
    UnifiedCharacterHandler* enemy = Spawn(e, {-8, 0, 0});
    // The enemy keeps its base attack of 10; half again would have made it 15.
    EXPECT_FLOAT_EQ(enemy->buffsAndParams->AttacksDamage, 10);
}

TEST_F(PowerupEffects, TheOneWaveBoostGoesWhenSpent) {
    PowerupParameter* boost = params->GetParameterByType(UpgradeType::TemporaryAttackBoost);
    // The rest of the test depends on this flag, as spending touches only consumable parameters.
    ASSERT_TRUE(boost->isConsumable);
    Claim(Def(UpgradeType::TemporaryAttackBoost, PowerupType::Temproary, 0, 50));
    ASSERT_FLOAT_EQ(H().AttacksDamage, 18);
    params->ConsumeAll(UpgradeType::TemporaryAttackBoost);
    EXPECT_FLOAT_EQ(boost->currentValue, 0);
    // Both units are back at their base attack without a refresh from the test, so spending the
    // parameter also updates the units.
    EXPECT_FLOAT_EQ(H().AttacksDamage, 12);
    EXPECT_FLOAT_EQ(T().AttacksDamage, 8);
    // A kept parameter is not spent.
    Claim(Def(UpgradeType::AttackIncrease, PowerupType::ValueIncrement, 3, 0));
    params->ConsumeAll(UpgradeType::AttackIncrease);
    // 12 + 3 is still there after the call, because this parameter is not consumable.
    EXPECT_FLOAT_EQ(H().AttacksDamage, 15);
}

TEST_F(PowerupEffects, ABonusProjectileFiresASecondShotEachAttack) {
    Claim(Def(UpgradeType::BonusProjectile, PowerupType::ValueIncrement, 1, 0));
    StartFight();
    UnitSetup e;
    e.team = CharacterTeam::Enemy;
    e.health = 10000;
    Spawn(e, {5, 6, 0});
    // Counted before the shot: a bullet in flight has left the idle ones, so the drop equals the
    // number of launches.
    const size_t idle = pools->BulletPool->IdleCount();
    troop->gunHandler->FirePlayer();
    Steps(6);  // the second launch waits 50 ms; neither has arrived yet
    EXPECT_EQ(pools->BulletPool->IdleCount(), idle - 2);
}

}  // namespace
}  // namespace game::testing
