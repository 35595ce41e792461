// The concrete unit's set-up (enemy kinds from the map, skins by level, scale), the hero whose
// death fails the match, and castles.
#include <gtest/gtest.h>

#include "game/combat/skin_manager.h"
#include "game/content/building_data.h"
#include "game/content/map_array_loader.h"
#include "support/test_hero.h"
#include "unit_fixture.h"

namespace game::testing {
namespace {

// Castles, heroes and troops are hit through TakeDamage, and their health, armour, registry entry
// and the match panels are read afterwards. Damage to a castle uses up armour first and passes the
// rest on to health; at zero health the castle leaves the registry. The later tests follow what a
// unit takes from its definition, such as its scale and the skin for its level. MapUnits adds real
// level records and a small catalogue, so that a unit can be set up from an enemy type alone.
class HeroCastle : public CombatFixture {};

TEST_F(HeroCastle, CastleArmourAbsorbsThenBreaks) {
    auto* c = Castle(CharacterTeam::Enemy, {0, 0, 0}, 100);
    c->armour = 10;
    Steps(1);
    c->TakeDamage(4, nullptr, false);
    EXPECT_EQ(c->armour, 6);
    EXPECT_FLOAT_EQ(c->currentHealth, 100);
    // The 6 armour left absorbs 6 of the 15, and the other 9 take health from 100 to 91.
    c->TakeDamage(15, nullptr, false);
    EXPECT_EQ(c->armour, 0);
    EXPECT_FLOAT_EQ(c->currentHealth, 91);
    c->TakeDamage(2.5f, nullptr, false);
    EXPECT_FLOAT_EQ(c->currentHealth, 88.5f);
    // Healing stops at the castle's maximum of 100.
    c->Heal(1000);
    EXPECT_FLOAT_EQ(c->currentHealth, 100);
}

TEST_F(HeroCastle, CastleIgnoresItsOwnSideAndJoinsItsRegistryWhileAlive) {
    auto* c = Castle(CharacterTeam::Enemy, {0, 0, 0}, 100);
    Steps(1);
    EXPECT_TRUE(troops->Contains(c, CharacterTeam::Enemy));
    UnitSetup s;
    s.team = CharacterTeam::Enemy;
    auto* mate = Spawn(s, {5, 0, 0});
    // The attacker is on the castle's own side, so the hit is dropped. The hits without an
    // attacker further down do count.
    c->TakeDamage(50, mate->AsAttacker(), false);
    EXPECT_FLOAT_EQ(c->currentHealth, 100);
    // Switching the object off removes the living castle from the registry, and switching it on
    // puts it back.
    c->gameObject().SetActive(false);
    EXPECT_FALSE(troops->Contains(c, CharacterTeam::Enemy));
    c->gameObject().SetActive(true);
    EXPECT_TRUE(troops->Contains(c, CharacterTeam::Enemy));
    // 500 against 100 must end at 0 health, not below, and a further hit on the dead castle
    // changes nothing.
    c->TakeDamage(500, nullptr, false);
    EXPECT_FALSE(c->isAlive());
    EXPECT_FALSE(troops->Contains(c, CharacterTeam::Enemy));
    c->TakeDamage(5, nullptr, false);
    EXPECT_FLOAT_EQ(c->currentHealth, 0);
}

TEST_F(HeroCastle, DecidingCastleFailsBeforeItWins) {
    StartFight();
    auto* c = Castle(CharacterTeam::Player, {0, -20, 0}, 10);
    // Both outcomes are asked for at once, and only the fail panel may open.
    c->failOnDeath = true;
    c->winOnDeath = true;
    Spawn(UnitSetup{}, {0, 0, 0});
    UnitSetup e;
    e.team = CharacterTeam::Enemy;
    Spawn(e, {0, 30, 0});
    Steps(1);
    c->TakeDamage(50, nullptr, false);
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(fail->gameObject().activeSelf());
    EXPECT_FALSE(win->gameObject().activeSelf());
}

TEST_F(HeroCastle, HeroInitialisesAtStartAndItsDeathFailsTheMatch) {
    UnifiedCharacterHandler* hero = BuildHero(nullptr, TestHeroDefinition(), {0, -10, 0});
    ASSERT_TRUE(hero);
    // StartFight isn't used here, so the manager gets its panels and its hero by hand before the
    // first step.
    gm = Add<GameManager>("GameManager");
    gm->winPanel = win;
    gm->failPanel = fail;
    gm->playerCH = hero;
    UnitSetup e;
    e.team = CharacterTeam::Enemy;
    Spawn(e, {0, 40, 0});
    Steps(1);
    EXPECT_TRUE(hero->isAlive());
    EXPECT_TRUE(troops->Contains(hero, CharacterTeam::Player));
    EXPECT_EQ(hero->characterData, TestHeroDefinition());
    EXPECT_FLOAT_EQ(hero->transform().localScale.x, TestHeroDefinition()->scale);
    EXPECT_EQ(hero->SkinsManager->head->sprite, "unit_paladin_head");
    gm->SwitchGameState(GameState::Combat);
    // The match must still be running here, otherwise the check after the blow would prove nothing
    // about the hero's death.
    ASSERT_FALSE(gm->gameOver);
    hero->TakeDamage(100000, nullptr, false);
    EXPECT_TRUE(gm->gameOver);
    EXPECT_TRUE(fail->gameObject().activeSelf());
}

TEST_F(HeroCastle, SkinFollowsTheLevelAndStaysOnTheLastForHigherLevels) {
    UnitSetup s;
    ItemData& d = const_cast<ItemData&>(*Def(s));
    d.scale = 1.2f;
    // A copy of the first skin with only the head changed, so the head tells which of the two is
    // worn. Level 0 takes entry 0 and level 1 entry 1; levels 2, 9 and 40 are past the end and
    // stay on entry 1, while the unit keeps the level it was given.
    d.SkinDatas.push_back(d.SkinDatas[0]);
    d.SkinDatas[1].head = "unit_viking_head";
    auto* u0 = Spawn(&d, {0, 0, 0}, 0);
    EXPECT_EQ(u0->SkinsManager->head->sprite, "unit_knight_head");
    for (int level : {1, 2, 9, 40}) {
        auto* u = Spawn(&d, {0, 0, 0}, level);
        EXPECT_EQ(u->SkinsManager->head->sprite, "unit_viking_head") << level;
        EXPECT_EQ(u->buffsAndParams->level, level);
        EXPECT_FLOAT_EQ(u->transform().localScale.y, 1.2f);
    }
}

class MapUnits : public CombatFixture {
  protected:
    // The map pointer handed to the initialiser points into this object, so it has to stay alive
    // while units are being set up.
    std::shared_ptr<LevelRecords> records;
    std::shared_ptr<TroopCatalogue> catalogue = std::make_shared<TroopCatalogue>();

    void SetUp() override {
        CombatFixture::SetUp();
        auto loaded = LevelRecords::Load(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(loaded) << loaded.Error();
        records = std::make_shared<LevelRecords>(std::move(*loaded));
        ASSERT_TRUE(records->map);
        init->mapArrayLoader = MapArrayLoader(records);
        init->map = &*records->map;
        // The only definition in the catalogue, stripped of its skins. Any other enemy kind
        // therefore finds nothing, and this one has to fall back on the level's skin.
        auto melee = std::make_unique<ItemData>(*Def(UnitSetup{CharacterTeam::Enemy}));
        melee->id = "enemy_melee";
        melee->SkinDatas.clear();
        catalogue->Add(std::move(melee));
        troopCatalogue = catalogue.get();
        StartFight();
    }
};

TEST_F(MapUnits, EnemyKindsComeFromTheCurrentMap) {
    auto* u = Spawn(Def(UnitSetup{}), {0, 0, 0});
    // Killed, pooled and set up again by type, as a recycled unit is. It was made as a player's
    // troop, so its team and definition both have to be replaced.
    u->TakeDamage(1000, nullptr, false);
    u->OnPooled();
    u->InitializeState(CharacterType::Melee);
    EXPECT_TRUE(u->isAlive());
    EXPECT_EQ(u->characterData, catalogue->Find("enemy_melee"));
    EXPECT_EQ(u->characterTeam, CharacterTeam::Enemy);
    // Without skins of its own it wears the level's enemy skin.
    EXPECT_EQ(u->SkinsManager->head->sprite, "unit_goblin_head");

    auto* other = Spawn(Def(UnitSetup{}), {0, 0, 0});
    other->TakeDamage(1000, nullptr, false);
    other->OnPooled();
    // This kind has no definition in the catalogue, so the set-up logs an error and the unit stays
    // dead. A null definition is reported in the same way.
    other->InitializeState(CharacterType::BossMelee);
    EXPECT_TRUE(log.Contains("[UnifiedCharacterHandler] No ItemData found for Type=BossMelee"));
    EXPECT_FALSE(other->isAlive());
    other->InitializeState(nullptr, 0);
    EXPECT_TRUE(
        log.Contains("[UnifiedCharacterHandler] InitializeState called with null ItemData!"));
}

TEST_F(MapUnits, PlayerTroopWithoutSkinsWearsThePlayerSkin) {
    UnitSetup s;
    s.skinned = false;
    auto* u = Spawn(s, {0, 0, 0});
    EXPECT_EQ(u->SkinsManager->head->sprite, "unit_knight_head");
    EXPECT_EQ(u->SkinsManager->weaponFront->sprite, "weapon_sword");
}

}  // namespace
}  // namespace game::testing
