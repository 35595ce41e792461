// Effects shared by the cards of a grid: the sparkles that fly to locked neighbours after a
// merge (used in order, one per opened neighbour) and the level-up effect, plus the combat
// effects the unit code plays.
#pragma once

#include <vector>

#include "engine/core/object.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class UXmanager : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> Blood, Fire, Upgrade, Poison, Freeze, buildingFX,
        demolitionFX, RocketTrail, FreezeTrail, SnowBrust;
    std::vector<engine::Ref<engine::ParticleSystem>> SparkleParticles;
};

}  // namespace game
