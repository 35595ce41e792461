// The troop pool: every troop and every enemy of a match comes from this one pool of unit
// copies, created from the unit template at the first match start of the scene.
#pragma once

#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/pool.h"
#include "game/core/pooled_unit.h"

namespace game {

class CharacterHandlerPool : public engine::Component {
  public:
    // Builds one unit: the root object carries the PooledUnit.
    engine::Template UnifiedCH;
    int initialSize = 4;
    std::unique_ptr<PooledUnit::Pool> enemyPool;

    // Creates the pool once.
    void InitPool();

    // Takes a unit, sets its team, initialises it for data at cardLevel and activates it.
    PooledUnit* GetTroop(const ItemData* data, CharacterTeam team, int cardLevel);
    // Takes a unit, moves it, initialises it for data at level 0 and activates it.
    PooledUnit* GetTroop(const ItemData* data, const glm::vec3& position);
    PooledUnit* GetTroop(const ItemData* data) { return GetTroop(data, glm::vec3(0.0f)); }
    PooledUnit* GetOrInstantiateEnemy(CharacterType enemyTypeId);
    void ReturnEnemy(PooledUnit* enemy);

  private:
    PooledUnit* Take();
    PooledUnit* Create();
};

}  // namespace game
