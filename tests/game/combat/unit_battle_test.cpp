// A whole fight in a match scene assembled the way the match scene does it: troops of both
// sides from the one unit pool march, fight with blows and several kinds of projectile, die,
// go back to the pool, and the match ends through the wipe-out test or the hero's death.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/sprite_renderer.h"
#include "game/combat/bullet_base_class.h"
#include "support/test_hero.h"
#include "unit_fixture.h"

namespace game::testing {
namespace {

// Plays whole matches on the loaded combat data. SetUp builds the pools, a world and a hero and
// ties them to a GameManager. Army then draws troops from the shared unit pool and stands them in
// a row, and each test switches to the Combat state and steps frames until gm->gameOver or a frame
// limit. The outcome is read from shared state: the win and fail panels, the troop registry, the
// units themselves and the pool's idle count.
class UnitBattle : public MatchFixture {
  protected:
    std::shared_ptr<const CombatContent> content;
    PoolManager* pools = nullptr;
    CharacterHandlerPool* unitPool = nullptr;
    CombatScene combat;
    // A deque, because units are made from pointers into it: emplace_back on a deque leaves
    // references to earlier elements valid, where a growing vector would move them.
    std::deque<ItemData> defs;

    void SetUp() override {
        MatchFixture::SetUp();
        engine::Random::Seed(11);
        auto loaded = CombatContent::Load(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(loaded) << loaded.Error();
        content = *loaded;
        engine::PhysicsSystem::Install(rt);
        engine::GameObject* world = scene->CreateObject("World");
        engine::GameObject* poolGo = scene->CreateObject("PoolManager");
        // The pool object stays inactive while its manager is added and passed through
        // InstallCombat, and is switched on only after that.
        poolGo->SetActive(false);
        pools = poolGo->AddComponent<PoolManager>();
        unitPool = Add<CharacterHandlerPool>("CharacterHandlerPool");
        CombatSetup setup;
        setup.content = content;
        setup.heroPosition = {0, -30, 0};
        setup.heroDefinition = TestHeroDefinition();
        combat = InstallCombat(*scene, world->transform(), *pools, *unitPool, setup);
        poolGo->SetActive(true);
        // Created after InstallCombat because it needs combat.hero, and given its panels, hero and
        // pool before the first frame is stepped.
        gm = Add<GameManager>("GameManager");
        gm->winPanel = win;
        gm->failPanel = fail;
        gm->playerCH = combat.hero;
        gm->characterHandlerPool = unitPool;
        rt.Step();
    }
    // The current content is static and outlives the fixture, so it is cleared here instead of
    // carrying over into the next test.
    void TearDown() override { CombatContent::SetCurrent(nullptr); }
    void Seconds(double s) { rt.StepSeconds(s); }

    // Ids count from one, since the size is read after the entry is added. On paper a melee troop
    // deals 14 / 0.8 = 17.5 damage a second at reach 2.2, and a shooter 9 / 1.2 = 7.5 at reach 12.
    const ItemData* Troop(CharacterTeam team, CombatType type, WeaponType weapon, float health) {
        ItemData& d = defs.emplace_back();
        d.id = "troop" + std::to_string(defs.size());
        d.CharacterTeam = team;
        d.combatType = type;
        d.characterType = type == CombatType::Melee ? CharacterType::Melee : CharacterType::Shooter;
        d.ShootableType = weapon;
        BuffsAndParams& b = d.buffsAndParams;
        b.TotalHealth = b.Health = health;
        b.AttacksDamage = type == CombatType::Melee ? 14 : 9;
        b.TimeBetweenAttacks = type == CombatType::Melee ? 0.8f : 1.2f;
        b.DetectionRadius = type == CombatType::Melee ? 2.2f : 12;
        b.WalkSpeed = 4;
        const std::string k = team == CharacterTeam::Player ? "unit_knight" : "unit_orc";
        d.SkinDatas.push_back(SkinData{k + "_head", k + "_hand", k + "_body", k + "_behindhand",
                                       k + "_headarmor", k + "_bodyarmor", "", "weapon_sword", ""});
        return &d;
    }

    // Fills the row from x = -8 in steps of 2, melee first, so ten troops end at x = 10. Shooters
    // get 70 percent of the health given: 260 for melee means 182 for them.
    std::vector<CharacterHandler*> Army(CharacterTeam team, float y, int melee, int shooters,
                                        WeaponType weapon, float health) {
        std::vector<CharacterHandler*> out;
        const ItemData* m = Troop(team, CombatType::Melee, WeaponType::Melee, health);
        const ItemData* s = Troop(team, CombatType::Shooter, weapon, health * 0.7f);
        for (int i = 0; i < melee + shooters; ++i) {
            PooledUnit* u = unitPool->GetTroop(i < melee ? m : s, team, 1);
            u->transform().SetPosition({-8.0f + 2.0f * static_cast<float>(i), y, 0});
            out.push_back(dynamic_cast<CharacterHandler*>(u));
        }
        return out;
    }
};

TEST_F(UnitBattle, TheStrongerSideWipesTheOtherOut) {
    ASSERT_TRUE(combat.hero->isAlive());
    auto players = Army(CharacterTeam::Player, -10, 6, 4, WeaponType::Arrow, 260);
    auto enemies = Army(CharacterTeam::Enemy, 25, 4, 3, WeaponType::Stone, 90);
    gm->SwitchGameState(GameState::Combat);
    // Sampled on every frame, because a projectile seen in flight may be gone by the time the
    // match ends.
    std::set<std::string> projectiles;
    bool dead = false;
    // At most 5400 frames, ninety seconds at sixty a second, so a stalled fight fails the
    // assertion below instead of hanging.
    for (int frame = 0; frame < 60 * 90 && !gm->gameOver; ++frame) {
        rt.Step();
        for (engine::GameObject* go : scene->RootObjects())
            if (go->name == "Bullet" && go->activeInHierarchy())
                if (auto* b = go->GetComponent<TrajectoryBullet2D>())
                    projectiles.insert(b->bulletSprite->sprite);
        for (auto* u : players)
            dead |= !u->isAlive();
    }
    ASSERT_TRUE(gm->gameOver);
    EXPECT_TRUE(win->gameObject().activeSelf());
    EXPECT_TRUE(troops->allEnemyTroops.empty());
    EXPECT_TRUE(projectiles.count("proj_arrow"));
    EXPECT_TRUE(projectiles.count("proj_stone"));
    for (auto* u : enemies)
        EXPECT_FALSE(u->isAlive());
    // The fallen go back to the pool five seconds after they die.
    Seconds(5.5);
    // The last enemy may have died on the final frame, so the wait has to cover the full delay.
    // Units are deactivated and kept, which is why these pointers can still be read.
    for (auto* u : enemies)
        EXPECT_FALSE(u->gameObject().activeSelf());
    // At least, not exactly: the pool may also hold idle units that never took part.
    EXPECT_GE(unitPool->enemyPool->IdleCount(), enemies.size());
}

// The hero stands at y = -30, ten units from the enemy row, while the two player troops start
// sixty units away from it. With 3000 health each, nobody in the rows falls quickly, so the hero
// dies first.
TEST_F(UnitBattle, TheHerosDeathFailsTheMatch) {
    auto enemies = Army(CharacterTeam::Enemy, -20, 8, 0, WeaponType::Melee, 3000);
    Army(CharacterTeam::Player, 40, 2, 0, WeaponType::Melee, 3000);
    gm->SwitchGameState(GameState::Combat);
    for (int frame = 0; frame < 60 * 120 && !gm->gameOver; ++frame)
        rt.Step();
    ASSERT_TRUE(gm->gameOver);
    EXPECT_FALSE(combat.hero->isAlive());
    EXPECT_TRUE(fail->gameObject().activeSelf());
    // Rules out a wipe-out as the reason for the failed match.
    EXPECT_FALSE(troops->allPlayerTroops.empty()) << "the troops were still standing";
}

}  // namespace
}  // namespace game::testing
