/*
 * Hands out troops and enemies from one pool built from the unit template. A request takes a unit,
 * creating the pool on first use, initialises it and, for troops, activates it; ReturnEnemy gives
 * it back.
 */
#include "game/core/character_handler_pool.h"

#include "engine/core/log.h"

namespace game {

PooledUnit* CharacterHandlerPool::Create() {
    engine::GameObject* go = engine::Instantiate(UnifiedCH, &transform());
    // Each failure ends in null, and the public getters pass that null on, so callers must test
    // the result.
    if (!go) return nullptr;
    auto* unit = go->GetComponent<PooledUnit>();
    if (!unit) {
        engine::Log::Error("CharacterHandlerPool", "the unit template has no unit component");
        // The copy is useless without its unit component, so it is destroyed rather than left
        // under this object.
        engine::Destroy(go);
        return nullptr;
    }
    unit->unitPool = enemyPool.get();  // still null while the pool constructs its first items
    unit->gameObject().SetActive(false);
    return unit;
}

void CharacterHandlerPool::InitPool() {
    if (enemyPool) return;
    // The callbacks read enemyPool when they run, not when they are created, so they see null
    // during this constructor and the finished pool afterwards.
    enemyPool = std::make_unique<PooledUnit::Pool>(
        initialSize, [this] { return Create(); },
        [this](PooledUnit* u) { u->InitPoolObj(enemyPool.get()); },
        [](PooledUnit* u) { u->OnPooled(); });
}

PooledUnit* CharacterHandlerPool::Take() {
    if (!enemyPool) InitPool();
    return enemyPool->Get();
}

PooledUnit* CharacterHandlerPool::GetTroop(const ItemData* data, CharacterTeam team,
                                           int cardLevel) {
    PooledUnit* u = Take();
    if (!u) return nullptr;
    u->characterTeam = team;
    // The team is set before initialisation and activation comes last, so a newly created unit
    // stays inactive until its state is complete.
    u->InitializeState(data, cardLevel);
    u->gameObject().SetActive(true);
    return u;
}

PooledUnit* CharacterHandlerPool::GetTroop(const ItemData* data, const glm::vec3& position) {
    PooledUnit* u = Take();
    if (!u) return nullptr;
    u->transform().SetPosition(position);
    u->InitializeState(data, 0);
    u->gameObject().SetActive(true);
    return u;
}

// Unlike GetTroop, this makes no SetActive call of its own and sets neither team nor position.
PooledUnit* CharacterHandlerPool::GetOrInstantiateEnemy(CharacterType enemyTypeId) {
    PooledUnit* u = Take();
    if (!u) return nullptr;
    u->InitializeState(enemyTypeId);
    return u;
}

void CharacterHandlerPool::ReturnEnemy(PooledUnit* enemy) {
    if (enemy && enemyPool) enemyPool->Return(enemy);
}

}  // namespace game
