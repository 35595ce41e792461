// Builds a level's wave schedule into the match scene: the wave manager with its spawn point in
// the world and its progress label on the HUD.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/match/wave_manager.h"

namespace engine {
class Button;
}

namespace game {

class CharacterHandlerPool;

// The progress label, anchored top-centre in canvas units of the 1080 x 1920 reference.
struct WaveLabelLayout {
    glm::vec2 position{0.0f, -180.0f};
    glm::vec2 size{600.0f, 70.0f};
    float fontSize = 44.0f;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

// With a start button the waves start from it (it takes over the button's listeners when it
// starts); otherwise from the schedule's own start-on-start setting.
WaveManager* BuildWaveSchedule(engine::Scene& scene, engine::Transform& hud,
                               engine::Transform& world, const WaveManager::Schedule& schedule,
                               engine::Button* startButton, CharacterHandlerPool* unitPool,
                               const WaveLabelLayout& label = {});

class EnemyAIGridController;

// The enemy builder's budget of each arranging phase becomes the level's budget of the wave
// that the next fight starts (the configuration's defaultCoins where the wave sets none).
void ConnectEnemyBudget(EnemyAIGridController& builder, WaveManager& waves);

}  // namespace game
