// The skill track's levels reach combat: every unit of the player's side gets its percentages of
// the base stats when it is made; the enemy's units do not.
#include <gtest/gtest.h>

#include "unit_fixture.h"

using namespace game;
using game::testing::UnitSetup;

namespace {
class LastingBonusTest : public game::testing::CombatFixture {};
}  // namespace

TEST_F(LastingBonusTest, PlayerUnitsTakeTheSkillsAndEnemiesDoNot) {
    playerBonus = {20.0f, 10.0f, 50.0f};
    UnitSetup troop;
    troop.health = 80;
    troop.attack = 9;  // under 100: the authored integer formula would add nothing
    troop.armour = 4;
    UnifiedCharacterHandler* mine = Spawn(troop, {0, -10, 0});
    UnitSetup foe = troop;
    foe.team = CharacterTeam::Enemy;
    UnifiedCharacterHandler* theirs = Spawn(foe, {0, 10, 0});
    Steps(1);
    ASSERT_TRUE(mine->buffsAndParams && theirs->buffsAndParams);
    EXPECT_FLOAT_EQ(mine->buffsAndParams->AttacksDamage, 9.0f * 1.2f);
    EXPECT_FLOAT_EQ(mine->buffsAndParams->TotalHealth, 88.0f);
    EXPECT_FLOAT_EQ(mine->CurrentHealth(), 88.0f);
    EXPECT_EQ(mine->buffsAndParams->Armour, 6);
    EXPECT_FLOAT_EQ(theirs->buffsAndParams->AttacksDamage, 9.0f);
    EXPECT_FLOAT_EQ(theirs->buffsAndParams->TotalHealth, 80.0f);
    EXPECT_EQ(theirs->buffsAndParams->Armour, 4);
    // No skills bought: nothing changes.
    playerBonus = {};
    UnifiedCharacterHandler* plain = Spawn(troop, {5, -10, 0});
    EXPECT_FLOAT_EQ(plain->buffsAndParams->AttacksDamage, 9.0f);
}
