/*
 * Marks the nearest-combatant positions stale at two stages of a frame, and adds the systems
 * combat relies on, doing nothing without a current runtime.
 */
#include "game/combat/combat_step_system.h"

#include "engine/nav/nav_agent.h"
#include "engine/tween/tween_system.h"
#include "game/combat/nearest_combatant_index.h"

namespace game {

void CombatStepSystem::Tick(engine::Runtime& /*rt*/, engine::SystemStage stage) {
    if (stage == engine::SystemStage::PreUpdate || stage == engine::SystemStage::AfterRoutines)
        CombatQueries::MarkPositionsStale();
}

void CombatStepSystem::Install() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return;
    engine::NavSystem::Install(*rt);
    engine::TweenSystem::Get();
    // Units call this as they are built, so the lookup prevents duplicates.
    if (!rt->GetSystem<CombatStepSystem>()) rt->AddSystem(std::make_unique<CombatStepSystem>());
}

}  // namespace game
