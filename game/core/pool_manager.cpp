/*
 * Builds the scene's pools when the singleton awakes, hands out weapon bullets, and tracks live
 * bullets and units in two lists that serve counting, nearest-unit searches and the final
 * clearing. The lists hold references that may have gone null, so each reader goes through Get and
 * skips empty ones. GetWeaponBullet relies on callbacks set by other code and gives null while
 * they are unset.
 */
#include "game/core/pool_manager.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

namespace {
// The factory keeps its own copy of the template and a raw pointer to the parent, so the parent
// must stay alive for as long as the pool creates items. An empty template makes the factory yield
// null items.
std::unique_ptr<PoolManager::ObjectPool> MakePool(engine::Template tmpl,
                                                  engine::Transform* parent) {
    return std::make_unique<PoolManager::ObjectPool>(
        PoolManager::kInitialSize, [tmpl = std::move(tmpl), parent]() -> engine::GameObject* {
            return tmpl ? engine::Instantiate(tmpl, parent) : nullptr;
        });
}
}  // namespace

void PoolManager::OnSingletonAwake() {
    engine::Transform* root = &transform();
    DeathParticlePool = MakePool(deathParticleTemplate, root);
    FireEffectPool = MakePool(fireEffectTemplate, root);
    ExplosionParticlePool = MakePool(ExplosionParticle, root);
    GenericCardPool = MakePool(Card, root);
    // The one pool that is left null without a template; GetWeaponBullet and the return paths test
    // for that.
    if (Bullet) BulletPool = MakePool(Bullet, root);
    ParabolicBulletPool = MakePool(ParabolicBullet, root);
    ExplosiveBulletPool = MakePool(ExplosiveBullet, root);
}

engine::GameObject* PoolManager::GetWeaponBullet(int weaponType, std::optional<glm::vec3> position,
                                                 std::optional<glm::quat> rotation,
                                                 engine::Transform* parent, bool active) {
    // An unset callback counts as an unknown weapon. Testing before Get means a refusal takes
    // nothing out of the pool.
    if (!weaponDefined || !weaponDefined(weaponType)) return nullptr;
    if (!BulletPool) {
        engine::Log::Error("PoolManager",
                           "BulletPool is missing: assign the Bullet template to the pool manager");
        return nullptr;
    }
    engine::GameObject* bullet = BulletPool->Get(position, rotation, parent, active);
    if (!bullet) return nullptr;
    int speed = engine::Random::Range(17, 25);
    if (!prepareTrajectoryBullet || !prepareTrajectoryBullet(*bullet, weaponType, speed))
        return nullptr;
    return bullet;
}

void PoolManager::ReturnWeaponBullet(int /*weaponType*/, engine::GameObject* bullet) {
    if (BulletPool) BulletPool->Return(bullet);
}

void PoolManager::RegisterSpawnedBullet(engine::GameObject* bullet) {
    if (!bullet) return;
    // The linear scan keeps each bullet listed once, so registering it again is harmless.
    for (auto& r : activeSceneBullets)
        if (r == bullet) return;
    activeSceneBullets.emplace_back(bullet);
}

void PoolManager::UnregisterSpawnedBullet(engine::GameObject* bullet) {
    if (!bullet) return;
    std::erase_if(activeSceneBullets, [bullet](const auto& r) { return r == bullet; });
}

void PoolManager::RegisterSpawnedCharacter(PooledUnit* unit) {
    if (!unit) return;
    for (auto& r : activeSceneCharacters)
        if (r == unit) return;
    activeSceneCharacters.emplace_back(unit);
}

void PoolManager::UnregisterSpawnedCharacter(PooledUnit* unit) {
    if (!unit) return;
    std::erase_if(activeSceneCharacters, [unit](const auto& r) { return r == unit; });
}

// Adds to what the buffer already holds without clearing it, and skips units already in it. Dead
// and inactive units are included.
void PoolManager::AppendTrackedSceneCharacters(std::vector<PooledUnit*>* buffer) const {
    if (!buffer) return;
    for (auto& r : activeSceneCharacters) {
        PooledUnit* u = r.Get();
        if (u && std::find(buffer->begin(), buffer->end(), u) == buffer->end())
            buffer->push_back(u);
    }
}

// The tracked count includes dead and inactive units; the alive count needs both an active object
// and isAlive. Three tracked units of the team, one dead and one inactive, give 3 and 1.
void PoolManager::GetTrackedSceneCharacterCounts(CharacterTeam team, int& trackedCount,
                                                 int& aliveCount) const {
    trackedCount = 0;
    aliveCount = 0;
    for (auto& r : activeSceneCharacters) {
        PooledUnit* u = r.Get();
        if (!u || u->characterTeam != team) continue;
        ++trackedCount;
        if (u->gameObject().activeInHierarchy() && u->isAlive()) ++aliveCount;
    }
}

PooledUnit* PoolManager::FindClosestSpawnedOpponent(const PooledUnit* seeker) const {
    if (!seeker) return nullptr;
    CharacterTeam other = seeker->characterTeam == CharacterTeam::Player ? CharacterTeam::Enemy
                                                                         : CharacterTeam::Player;
    return FindClosestSpawnedCharacter(seeker->transform().position(), other, seeker, false);
}

PooledUnit* PoolManager::FindClosestSpawnedCharacter(const glm::vec3& origin, CharacterTeam team,
                                                     const PooledUnit* exclude,
                                                     bool requireGunHandler) const {
    PooledUnit* best = nullptr;
    float bestSq = 3.4028235e38f;
    for (auto& r : activeSceneCharacters) {
        PooledUnit* u = r.Get();
        if (!u || u == exclude || u->characterTeam != team) continue;
        if (!u->gameObject().activeInHierarchy() || !u->isAlive()) continue;
        if (requireGunHandler && !u->HasGunHandler()) continue;
        glm::vec3 d = u->transform().position() - origin;
        // Squared distances sort in the same order as distances, so no root is needed: an offset
        // of (3, 0, 4) compares as 25.
        float sq = glm::dot(d, d);
        // The strict comparison lets the unit registered earlier win a tie.
        if (sq < bestSq) {
            bestSq = sq;
            best = u;
        }
    }
    return best;
}

void PoolManager::DespawnAllTrackedSceneSpawns() {
    // The list is moved into a local first, so a kill step or pool hook that unregisters its
    // bullet edits the emptied member and not the vector being looped over. The units below are
    // handled the same way.
    auto bullets = std::move(activeSceneBullets);
    activeSceneBullets.clear();
    for (auto& r : bullets)
        if (engine::GameObject* b = r.Get()) {
            // The projectile code's kill step takes precedence; the plain return to the pool is
            // only the fallback while no callback is set.
            if (killBullet)
                killBullet(*b);
            else if (BulletPool)
                BulletPool->Return(b);
        }
    auto units = std::move(activeSceneCharacters);
    activeSceneCharacters.clear();
    for (auto& r : units)
        if (PooledUnit* u = r.Get()) {
            // A unit without a pool has nowhere to return to, so it is switched off and continues
            // to exist.
            if (u->unitPool)
                u->unitPool->Return(u);
            else
                u->gameObject().SetActive(false);
        }
}

}  // namespace game
