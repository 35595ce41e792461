/*
 * Turns the enemy builder's counters and the pool manager's shot tally into JSON without changing
 * either. ReadEnemyBuilder copies the counters into a plain struct, so its result holds no pointer
 * into the scene, and EnemyBuilderJson builds on that copy.
 */
#include "game/runner/combat_reader.h"

#include "engine/core/runtime.h"
#include "game/content/weapon_types.h"
#include "game/core/pool_manager.h"
#include "game/economy/enemy_ai_grid_controller.h"

namespace game::runner {

std::optional<EnemyBuilderInfo> ReadEnemyBuilder() {
    engine::Scene* scene = engine::Runtime::Get().scenes.activeScene();
    if (!scene) return std::nullopt;
    const EnemyAIGridController* b = scene->FindObjectOfType<EnemyAIGridController>(true);
    // A destroyed builder counts as absent, so its old counters are not reported.
    if (!b || b->gameObject().IsDestroyed()) return std::nullopt;
    EnemyBuilderInfo info;
    info.budget = b->enemyBuildPoints;
    info.fortsPlaced = b->fortsPlaced;
    info.merges = b->merges;
    info.topLevel = b->topLevel;
    return info;
}

Json ShotsJson() {
    const PoolManager* pm = PoolManager::Instance();
    if (!pm || pm->gameObject().IsDestroyed()) return nullptr;
    const ShotTally& t = pm->shotTally;
    Json j = Json::object();
    // The effect's enum value doubles as the index into the tally arrays; effects without shots
    // get no key.
    for (int e = 0; e < ShotTally::kEffects; ++e) {
        const auto i = static_cast<size_t>(e);
        if (t.shots[i] == 0) continue;
        j[std::string(ToString(static_cast<BulletEffectType>(e)))] = {
            {"shots", t.shots[i]}, {"hits", t.hits[i]}, {"mostTargets", t.mostTargets[i]}};
    }
    // Written even at zero: before the first shot the result is an object with these two keys, not
    // null.
    j["fires"] = t.fires;
    j["burnHits"] = t.burnHits;
    return j;
}

Json EnemyBuilderJson() {
    const std::optional<EnemyBuilderInfo> b = ReadEnemyBuilder();
    if (!b) return nullptr;
    return {{"budget", b->budget},
            {"fortsPlaced", b->fortsPlaced},
            {"merges", b->merges},
            {"topLevel", b->topLevel}};
}

}  // namespace game::runner
