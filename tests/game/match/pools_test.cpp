/*
 * Checks the unit pool and the pools of bullets and cards: how many objects they hold idle at the
 * start, what has been done to an object before the caller gets it, and what giving it back does.
 * A probe unit notes the pool's calls and its own state at initialisation, so the tests can tell
 * that the steps ran in the right order. Both fixtures supply small factories as templates. The
 * unit pool is filled by InitPool, which the tests call before they take a unit; the pool manager
 * fills its pools when its configured object is activated.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/random.h"
#include "game/core/character_handler_pool.h"
#include "game/core/pool_manager.h"
#include "match_fixture.h"

using namespace game;
using game::testing::RuntimeFixture;

namespace {

// A unit that records the pool hooks.
struct ProbeUnit : PooledUnit {
    // The level starts at -1 so that a unit initialised at level 0 can be told from one that was
    // never initialised.
    int takes = 0, returns = 0, initLevel = -1;
    // Starts on the other side from the team the test asks for, so reading Enemy later shows the
    // pool set the team before it called InitializeState.
    CharacterTeam teamAtInit = CharacterTeam::Player;
    bool activeAtInit = true;
    void InitPoolObj(Pool* p) override {
        PooledUnit::InitPoolObj(p);
        ++takes;
    }
    void OnPooled() override { ++returns; }
    void InitializeState(const ItemData*, int level) override {
        initLevel = level;
        teamAtInit = characterTeam;
        activeAtInit = gameObject().activeSelf();
    }
};

class PoolsTest : public RuntimeFixture {
  protected:
    CharacterHandlerPool* pool = nullptr;
    void SetUp() override {
        RuntimeFixture::SetUp();
        pool = Add<CharacterHandlerPool>("Pool");
        // The tests cast pooled units straight to ProbeUnit, which holds only while this factory
        // adds that type.
        pool->UnifiedCH = [](engine::Transform* parent) {
            auto* go = engine::CreateObject("Unit", parent);
            go->AddComponent<ProbeUnit>();
            return go;
        };
    }
};

}  // namespace

TEST_F(PoolsTest, UnitPoolIsMadeOnceAndHandsOutReadyTroops) {
    pool->InitPool();
    auto* first = pool->enemyPool.get();
    // A repeated call must keep the pool: the pointer stays the same and there are 4 idle units,
    // not 8.
    pool->InitPool();
    EXPECT_EQ(pool->enemyPool.get(), first);
    EXPECT_EQ(pool->enemyPool->IdleCount(), 4u);
    EXPECT_EQ(pool->transform().childCount(), 4);

    auto* u = static_cast<ProbeUnit*>(pool->GetTroop(nullptr, CharacterTeam::Enemy, 3));
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->takes, 1);
    EXPECT_EQ(u->unitPool, pool->enemyPool.get());
    EXPECT_EQ(u->initLevel, 3);
    EXPECT_EQ(u->teamAtInit, CharacterTeam::Enemy);
    EXPECT_TRUE(u->gameObject().activeSelf());
    EXPECT_EQ(u->transform().parent(), nullptr);  // leaves the pool's transform

    auto* v = static_cast<ProbeUnit*>(pool->GetTroop(nullptr, glm::vec3(2, 3, 0)));
    EXPECT_EQ(v->initLevel, 0);
    EXPECT_EQ(v->transform().position(), glm::vec3(2, 3, 0));

    pool->ReturnEnemy(u);
    pool->ReturnEnemy(u);  // a second return is ignored
    EXPECT_EQ(u->returns, 1);
    EXPECT_FALSE(u->gameObject().activeSelf());
    // Two of the four units were taken and one came back: 4 - 2 + 1 = 3. Counting the repeated
    // return would give 4.
    EXPECT_EQ(pool->enemyPool->IdleCount(), 3u);
}

TEST_F(PoolsTest, PoolGrowsPastItsInitialSize) {
    pool->InitPool();
    std::vector<PooledUnit*> taken;
    // Seven units from a pool of four: the last three have to be created on demand, and they stay
    // in the pool once returned.
    for (int i = 0; i < 7; ++i)
        taken.push_back(pool->GetTroop(nullptr));
    for (auto* u : taken)
        pool->ReturnEnemy(u);
    EXPECT_EQ(pool->enemyPool->IdleCount(), 7u);
}

TEST_F(PoolsTest, DelayedReturnHappensOnTimeEvenWhenTheUnitIsDisabled) {
    pool->InitPool();
    auto* u = static_cast<ProbeUnit*>(pool->GetTroop(nullptr));
    u->ReturnToPoolWithDelay(2.0f);
    rt.StepSeconds(1.0);
    u->gameObject().SetActive(false);  // its own routines would stop; the scene runner's do not
    // Now at 1.9 of the 2 seconds, so nothing has come back yet; the next step passes the mark at
    // 2.1.
    rt.StepSeconds(0.9);
    EXPECT_EQ(u->returns, 0);
    rt.StepSeconds(0.2);
    EXPECT_EQ(u->returns, 1);
}

TEST_F(PoolsTest, SceneChangeInsideTheFiveSecondReturnLeavesTheOldSceneAlone) {
    pool->InitPool();
    // A Ref turns false when its object is destroyed; a raw pointer could not be tested after the
    // scene change.
    engine::Ref<PooledUnit> unit(pool->GetTroop(nullptr));
    unit->ReturnToPoolWithDelay(5.0f);
    rt.StepSeconds(2.0);
    rt.scenes.LoadScene(1);
    rt.StepSeconds(5.0);  // the pending return died with the old scene
    EXPECT_FALSE(unit);
    EXPECT_EQ(rt.routines.Count(), 0u);
}

namespace {

class PoolManagerTest : public RuntimeFixture {
  protected:
    PoolManager* pm = nullptr;
    int prepared = 0;
    std::set<int> speeds;
    void SetUp() override {
        RuntimeFixture::SetUp();
        auto* go = scene->CreateObject("PoolManager");
        // Kept inactive while the factories are set, because activation fills the pools and a pool
        // without a template stays empty.
        go->SetActive(false);
        pm = go->AddComponent<PoolManager>();
        pm->Bullet = [](engine::Transform* parent) {
            return engine::CreateObject("Bullet", parent);
        };
        pm->Card = [](engine::Transform* parent) { return engine::CreateObject("Card", parent); };
        pm->weaponDefined = [](int type) { return type != 99; };
        pm->prepareTrajectoryBullet = [this](engine::GameObject&, int, int speed) {
            ++prepared;
            speeds.insert(speed);
            return true;
        };
        go->SetActive(true);
    }
};

}  // namespace

TEST_F(PoolManagerTest, PoolsStartWithFiveIdleItems) {
    EXPECT_EQ(pm->GenericCardPool->IdleCount(), 5u);
    EXPECT_EQ(pm->BulletPool->IdleCount(), 5u);
    EXPECT_EQ(pm->DeathParticlePool->IdleCount(), 0u);  // no template
    auto* card = pm->GenericCardPool->Get();
    pm->GenericCardPool->Return(card);
    pm->GenericCardPool->Return(card);
    EXPECT_EQ(pm->GenericCardPool->IdleCount(), 5u);
}

TEST_F(PoolManagerTest, WeaponBulletsGetSpeedsSeventeenToTwentyFour) {
    engine::Random::Seed(3);
    for (int i = 0; i < 400; ++i) {
        auto* b = pm->GetWeaponBullet(1);
        ASSERT_NE(b, nullptr);
        pm->ReturnWeaponBullet(1, b);
    }
    // 17 to 24 inclusive is eight values, so both ends together with a count of eight show that
    // each speed came up in the 400 draws.
    EXPECT_EQ(*speeds.begin(), 17);
    EXPECT_EQ(*speeds.rbegin(), 24);
    EXPECT_EQ(speeds.size(), 8u);
    EXPECT_EQ(pm->GetWeaponBullet(99), nullptr);  // unknown weapon: nothing taken
    EXPECT_EQ(prepared, 400);
}

TEST_F(PoolManagerTest, MissingBulletPoolIsReported) {
    pm->BulletPool.reset();
    EXPECT_EQ(pm->GetWeaponBullet(1), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("[PoolManager] BulletPool is missing"));
}
