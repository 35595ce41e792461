/*
 * Adapts the Combatant death event to handlers that expect an IDamagable, which is null if the
 * dead combatant is no CombatEntity.
 */
#include "game/core/combat_entity.h"

namespace game {

engine::EventToken CombatEntity::SubscribeOnDied(std::function<void(IDamagable*)> handler) {
    return OnDied.Subscribe([h = std::move(handler)](Combatant* c) {
        if (h) h(From(c));
    });
}

}  // namespace game
