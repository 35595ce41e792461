// The match scene's pool owner: fort cards, projectiles and short-lived effects, each recycled
// from its template instead of being created and destroyed during play. Items are the template
// objects; the card, bullet and effect code reads its own components off them.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/pool.h"
#include "engine/core/singleton.h"
#include "game/core/pooled_unit.h"

namespace game {

// What the match's projectiles did, by effect (the BulletEffectType value), for reports and
// tests: projectiles that ended, the targets they touched and the most distinct targets one
// projectile touched; and the fires that thrown bottles lit and the bites those fires dealt.
struct ShotTally {
    static constexpr int kEffects = 7;
    std::array<int, kEffects> shots{};
    std::array<int, kEffects> hits{};
    std::array<int, kEffects> mostTargets{};
    int fires = 0;
    int burnHits = 0;

    void Record(int effect, int targets) {
        if (effect < 0 || effect >= kEffects) return;
        const auto e = static_cast<size_t>(effect);
        ++shots[e];
        hits[e] += targets;
        mostTargets[e] = std::max(mostTargets[e], targets);
    }
};

class PoolManager : public engine::Singleton<PoolManager> {
  public:
    ShotTally shotTally;

    using ObjectPool = engine::Poolable<engine::GameObject>;
    static constexpr int kInitialSize = 5;

    // Tracked live projectiles and units (no game code tracks anything yet).
    std::vector<engine::Ref<engine::GameObject>> activeSceneBullets;
    std::vector<engine::Ref<PooledUnit>> activeSceneCharacters;

    // Templates; set before the object is first activated (the pools are made then).
    engine::Template deathParticleTemplate, fireEffectTemplate, ExplosionParticle;
    engine::Template Card;
    engine::Template Bullet, ParabolicBullet, ExplosiveBullet;

    std::unique_ptr<ObjectPool> GenericCardPool;
    std::unique_ptr<ObjectPool> DeathParticlePool, FireEffectPool, ExplosionParticlePool;
    std::unique_ptr<ObjectPool> BulletPool, ParabolicBulletPool, ExplosiveBulletPool;

    // Set by the weapons code: whether the catalogue has a definition for the weapon type.
    std::function<bool(int weaponType)> weaponDefined;
    // Set by the projectile code: makes a taken bullet a trajectory bullet of the weapon (its
    // level-1 sprite, a clear trail, the speed given); false for any other bullet kind.
    std::function<bool(engine::GameObject& bullet, int weaponType, int bulletSpeed)>
        prepareTrajectoryBullet;
    // Set by the projectile code: a projectile's own kill step.
    std::function<void(engine::GameObject& bullet)> killBullet;

    // A bullet for the weapon from BulletPool (every weapon type shares it), with a speed drawn
    // from 17..24; null when the weapon is unknown, the pool is missing or the bullet is not a
    // trajectory bullet.
    engine::GameObject* GetWeaponBullet(int weaponType,
                                        std::optional<glm::vec3> position = std::nullopt,
                                        std::optional<glm::quat> rotation = std::nullopt,
                                        engine::Transform* parent = nullptr, bool active = true);
    void ReturnWeaponBullet(int weaponType, engine::GameObject* bullet);

    void RegisterSpawnedBullet(engine::GameObject* bullet);
    void UnregisterSpawnedBullet(engine::GameObject* bullet);
    void RegisterSpawnedCharacter(PooledUnit* unit);
    void UnregisterSpawnedCharacter(PooledUnit* unit);
    void AppendTrackedSceneCharacters(std::vector<PooledUnit*>* buffer) const;
    void GetTrackedSceneCharacterCounts(CharacterTeam team, int& trackedCount,
                                        int& aliveCount) const;
    PooledUnit* FindClosestSpawnedOpponent(const PooledUnit* seeker) const;
    PooledUnit* FindClosestSpawnedCharacter(const glm::vec3& origin, CharacterTeam team,
                                            const PooledUnit* exclude,
                                            bool requireGunHandler) const;
    void DespawnAllTrackedSceneSpawns();

  protected:
    void OnSingletonAwake() override;
};

}  // namespace game
