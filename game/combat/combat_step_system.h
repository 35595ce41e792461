// Opens a new refresh epoch of the nearest-combatant index after navigation has moved the units
// (PreUpdate, after the navigation system) and again after the frame's tweens (knockbacks and
// pulls), so every query reads the positions the registry's own scan would read.
#pragma once

#include "engine/core/runtime.h"

namespace game {

class CombatStepSystem final : public engine::System {
  public:
    void Tick(engine::Runtime& rt, engine::SystemStage stage) override;
    // After physics, navigation and tweens.
    int Order() const override { return 100; }
    // Adds this system, the navigation system and the tween system to the current runtime
    // unless it has them. Hits start tweens and revive agents from inside physics messages,
    // where no system may be added, so combat installs them up front; never call it from a Tick.
    static void Install();
};

}  // namespace game
