// The home scene's objects (see home_scene_builder.cpp); BuildHomeScene calls it.
#pragma once

#include "engine/core/scene.h"
#include "game/scenes/game_content.h"

namespace game {

void BuildHomeContents(engine::Scene& scene, const GameContent& content);

}  // namespace game
