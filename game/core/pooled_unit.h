// The base of a unit that lives in the troop pool: the hooks the pool calls when it hands the
// unit out and takes it back, and the two set-ups the pool asks for. The unit classes of the
// combat code derive from it and override what they need.
#pragma once

#include "engine/core/pool.h"
#include "game/core/combatant.h"

namespace game {

struct ItemData;  // a troop definition, owned by the combat code

// Marks a recycled kind; it has no members.
class IPoolable {
  public:
    virtual ~IPoolable() = default;
};

class PooledUnit : public Combatant, public IPoolable {
  public:
    using Pool = engine::Poolable<PooledUnit>;

    // The pool this unit returns to; set at creation (except for the first items of the pool)
    // and on every hand-out.
    Pool* unitPool = nullptr;

    // Handed out: binds the unit to its pool.
    virtual void InitPoolObj(Pool* pool) { unitPool = pool; }
    // Taken back: the unit resets itself.
    virtual void OnPooled() {}
    // Set-up from a definition at a level, and enemy set-up by unit kind.
    virtual void InitializeState(const ItemData* /*data*/, int /*level*/) {}
    virtual void InitializeState(CharacterType /*type*/) {}
    // Whether the unit has a shooting component (nearest-shooter queries).
    virtual bool HasGunHandler() const { return false; }

    // Back to its pool after delay seconds (game time), on the runner of the unit's scene: a
    // scene change in between cancels it instead of touching the old scene.
    void ReturnToPoolWithDelay(float delay) {
        if (unitPool) unitPool->ReturnWithDelay(this, delay, true);
    }
    void ReturnToPool() {
        if (unitPool) unitPool->Return(this);
    }
};

}  // namespace game
