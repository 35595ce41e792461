// A unit's navigation agent: the engine's agent (moved by the navigation system around each
// step) with the setters the combat and wave code use.
#pragma once

#include "engine/nav/nav_agent.h"

namespace game {

class NavAgent : public engine::NavAgent {
  public:
    void SetSpeed(float v) { speed = v; }
    void SetRadius(float v) { radius = v; }
};

}  // namespace game
