// The player parameter store: increases by value and by percent, the reactions on the main
// character, spending, the critical-hit roll, persistence and the table's shape.
#include <gtest/gtest.h>

#include "game/combat/unit_fixture.h"

namespace game::testing {
namespace {

// Drives the parameter store directly, through the params object of the combat fixture, and reads
// the results from three places: the table entry, the hero and the log or key store. SetUp makes
// the spawned hero the store's main character, so an increment can be followed from the table to
// the hero's health or flags. Tests that depend on the main player's health set it first and then
// call InitializeParameters, which carries it into the table. The last part works without the
// fixture and feeds the table parser JSON built in memory, then the shipped data.
class Parameters : public CombatFixture {
  protected:
    UnifiedCharacterHandler* hero = nullptr;
    void SetUp() override {
        CombatFixture::SetUp();
        UnitSetup s;
        // 600 differs from the main healths of 100 and 400 set below, so a result shows which of
        // the two a calculation used.
        s.health = 600;
        hero = Spawn(s, {0, 0, 0});
        params->playerch = hero;
        params->PlayerItemData = hero->characterData;
    }
    // Gives a reference into the table without a null check, so it can be used only while the
    // table is complete.
    PowerupParameter& P(UpgradeType t) { return *params->GetParameterByType(t); }
};

// With a default of 200, 10 percent is 20, giving 220. With a default of 0 a percentage would add
// nothing, so the 10 is added as points and 3 becomes 13.
TEST_F(Parameters, PercentIncreaseIsOfTheDefaultOrInPoints) {
    PowerupParameter& a = P(UpgradeType::Ricochet);
    a.defaultValue = 200;
    a.currentValue = 200;
    params->IncreaseByPercent(UpgradeType::Ricochet, 10);
    EXPECT_FLOAT_EQ(a.currentValue, 220);
    EXPECT_TRUE(log.Contains("IncrementingValueBy 20"));
    PowerupParameter& b = P(UpgradeType::BallDropOnHit);
    b.defaultValue = 0;
    b.currentValue = 3;
    params->IncreaseByPercent(UpgradeType::BallDropOnHit, 10);
    EXPECT_FLOAT_EQ(b.currentValue, 13);
}

TEST_F(Parameters, MaxHealthIncreaseHealsTheMainCharacterByTheIncrease) {
    data->SetMainPlayerHealth(100);
    params->InitializeParameters();
    EXPECT_FLOAT_EQ(P(UpgradeType::MaxHealth).currentValue, 100);
    EXPECT_FLOAT_EQ(P(UpgradeType::MaxHealth).maxValue, 1000);
    hero->buffsAndParams->Health = 300;
    // The heal uses the whole part of the increase: 300 + 50 = 350, not 350.7.
    params->IncrementParameter(UpgradeType::MaxHealth, 50.7f);
    EXPECT_FLOAT_EQ(hero->CurrentHealth(), 350);
}

TEST_F(Parameters, HealIsAConsumablePercentOfTheMainHealth) {
    data->SetMainPlayerHealth(400);
    params->InitializeParameters();
    PowerupParameter& heal = P(UpgradeType::Heal);
    ASSERT_TRUE(heal.isConsumable);
    hero->buffsAndParams->Health = 200;
    // 25 percent of the main health of 400 is 100, so 200 becomes 300; a share of the hero's own
    // 600 would give 350. The value is back at 0 afterwards because the heal is used up at once.
    params->IncrementParameter(UpgradeType::Heal, 25);
    EXPECT_FLOAT_EQ(hero->CurrentHealth(), 300);
    EXPECT_FLOAT_EQ(heal.currentValue, 0);
}

TEST_F(Parameters, FlagsOnTheMainCharacter) {
    params->InitializeParameters();
    params->IncrementParameter(UpgradeType::Lifesteal, 1);
    params->IncrementParameter(UpgradeType::DoubleDamageOnLowHealth, 1);
    EXPECT_TRUE(hero->healthSteal);
    EXPECT_TRUE(hero->doubleDamageOnHealth50);
    // Nothing in this test increments this kind, so the 1 is its starting value.
    EXPECT_FLOAT_EQ(P(UpgradeType::BonusProjectile).currentValue, 1);
}

TEST_F(Parameters, CriticalRollAgainstTheValue) {
    // A hit returns the whole part of the chance and a miss returns 0. So 0.5 yields 0 in all 200
    // rolls, and 100 yields 100 each time.
    PowerupParameter& crit = P(UpgradeType::CritChance);
    crit.currentValue = 0.5f;
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(params->ShuffleChanceBasedPowerup(UpgradeType::CritChance), 0);
    crit.currentValue = 100;
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(params->ShuffleChanceBasedPowerup(UpgradeType::CritChance), 100);
    crit.currentValue = 30.9f;
    int hits = 0;
    for (int i = 0; i < 2000; ++i)
        hits += params->ShuffleChanceBasedPowerup(UpgradeType::CritChance) == 30;
    // The tolerance accepts 540 to 700 hits out of 2000. The standard deviation is about 0.01, so
    // a chance failure is rare.
    EXPECT_NEAR(hits / 2000.0, 0.31, 0.04);
}

TEST_F(Parameters, ReadingSpendsConsumablesOnly) {
    PowerupParameter& heal = P(UpgradeType::Heal);
    heal.currentValue = 0;
    EXPECT_FLOAT_EQ(params->GetParameterCurrentValue(UpgradeType::Heal, true, 1), 0);
    heal.currentValue = 7.8f;
    // The value returned is the one before spending: 7.8 comes back and 3 is taken, leaving 4.8.
    EXPECT_FLOAT_EQ(params->GetParameterCurrentValue(UpgradeType::Heal, false, 3), 7.8f);
    EXPECT_FLOAT_EQ(heal.currentValue, 4.8f);
    // Half of 4.8 is 2.4. The stock then falls by 2, matching the whole part of that result and
    // not the 0 passed last.
    EXPECT_FLOAT_EQ(params->GetValueBasedOnPercent(UpgradeType::Heal, 50, true, 0), 2.4f);
    EXPECT_FLOAT_EQ(heal.currentValue, 2.8f);
    // Spending does not stop at zero: 2.8 - 5 = -2.2. Reading a negative stock gives 0.
    params->UsePowerup(UpgradeType::Heal, 5);
    EXPECT_FLOAT_EQ(heal.currentValue, -2.2f);
    EXPECT_FLOAT_EQ(params->GetParameterCurrentValue(UpgradeType::Heal, true, 1), 0);
    PowerupParameter& armour = P(UpgradeType::Armor);
    armour.currentValue = 5;
    params->UsePowerup(UpgradeType::Armor, 5);
    EXPECT_FLOAT_EQ(armour.currentValue, 5);
}

TEST_F(Parameters, SavedValuesComeBack) {
    P(UpgradeType::Defence).currentValue = 42;
    params->SaveParameters();
    EXPECT_FLOAT_EQ(store->GetFloat("Powerup_23_CurrentValue", 0), 42);
    EXPECT_TRUE(log.Contains("Powerup parameters saved."));
    P(UpgradeType::Defence).currentValue = 1;
    // With its key gone, CritChance has to return to its default and not keep the 77 in memory.
    // The number in a key identifies the kind, so renumbering the kinds would attach saved values
    // to other ones.
    store->DeleteKey("Powerup_6_CurrentValue");
    P(UpgradeType::CritChance).currentValue = 77;
    params->LoadParameters();
    EXPECT_FLOAT_EQ(P(UpgradeType::Defence).currentValue, 42);
    EXPECT_FLOAT_EQ(P(UpgradeType::CritChance).currentValue,
                    P(UpgradeType::CritChance).defaultValue);
    EXPECT_TRUE(log.Contains("Powerup parameters loaded."));
}

TEST_F(Parameters, LookupsAreGuarded) {
    EXPECT_EQ(params->GetParameterByType(static_cast<UpgradeType>(24)), nullptr);
    EXPECT_EQ(params->GetParameterByType(static_cast<UpgradeType>(-1)), nullptr);
    // This drops the last entry, not the one for MaxHealth, yet the lookup for MaxHealth fails
    // too: an incomplete table answers for no kind.
    params->powerupParameters.pop_back();
    EXPECT_EQ(params->GetParameterByType(UpgradeType::MaxHealth), nullptr);
    params->IncrementParameter(UpgradeType::MaxHealth, 5);  // nothing to change, no crash
    EXPECT_EQ(params->ShuffleChanceBasedPowerup(UpgradeType::CritChance), 0);
    params->InitializeParameters();
}

// Returns the parser's message, or an empty string when parsing succeeds. Other exception types
// pass through and fail the test.
std::string ParseError(const nlohmann::json& j) {
    try {
        ParsePowerupParameters(engine::JsonReader(j, "parameters.json"));
    } catch (const engine::DataError& e) {
        return e.what();
    }
    return "";
}

TEST(ParameterTable, NeedsOneEntryPerKindInOrder) {
    using nlohmann::json;
    json entries = json::array();
    // Each entry holds only its type, so this also shows that the other fields may be left out.
    for (int i = 0; i < kUpgradeTypeCount; ++i)
        entries.push_back(json{{"type", std::string(ToString(static_cast<UpgradeType>(i)))}});
    EXPECT_EQ(ParseError(json{{"parameters", entries}}), "");
    json shortList = entries;
    shortList.erase(shortList.end() - 1);
    EXPECT_EQ(ParseError(json{{"parameters", shortList}}),
              "parameters.json: parameters: must have exactly 24 entries (one per powerup kind), "
              "has 23");
    // Entries 3 and 4 are both out of place, but the error names only the first.
    json swapped = entries;
    std::swap(swapped[3], swapped[4]);
    EXPECT_EQ(ParseError(json{{"parameters", swapped}}),
              "parameters.json: parameters[3].type: must be AttackIncrease (entry 3 describes that "
              "kind)");
    // rfind with position 0 matches only at the start of the message, so the rest of the list of
    // kinds is not pinned.
    json unknown = entries;
    unknown[0]["type"] = "CritChanse";
    // The nearest kind, then every allowed one.
    EXPECT_EQ(ParseError(json{{"parameters", unknown}})
                  .rfind("parameters.json: parameters[0].type: unknown value \"CritChanse\" (did "
                         "you mean \"CritChance\"?; allowed: MaxHealth, Heal, Lifesteal,",
                         0),
              0u);
    auto shipped = LoadPowerupParameters(engine::DataDir(FORTMERGE_DATA_DIR));
    // Has to be an ASSERT, because the size check below dereferences the result.
    ASSERT_TRUE(shipped) << shipped.Error();
    EXPECT_EQ(shipped->size(), 24u);
}

}  // namespace
}  // namespace game::testing
