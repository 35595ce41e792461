// Builds the loop between waves into the match scene: the powerup offers and their panel, the
// building card popup over the player grid, the scrolling scenery of the battlefield advance,
// and the match loop that ties them to the wave schedule and the fight button.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace engine {
class Transform;
}

namespace game {

struct BoardObjects;
struct EconomyObjects;
struct GameContent;
struct MatchBuildContext;
class MatchLoop;
class MoveableElements;
class ParametersManager;
class PowerUpContainer;
class PowerupDummy;
class WaveManager;

// Sizes in canvas units of the 1080 x 1920 reference.
struct RewardsLayout {
    glm::vec2 panelSize{1020.0f, 1080.0f};
    float panelY = 20.0f;
    glm::vec2 cardSize{290.0f, 500.0f};
    float cardSpacing = 310.0f;
    glm::vec2 buttonSize{400.0f, 150.0f};
    glm::vec2 choiceSize{400.0f, 540.0f};
    float choiceSpacing = 440.0f;
    glm::vec4 shade{0.0f, 0.0f, 0.0f, 0.62f};
};

struct MatchRewards {
    MatchLoop* loop = nullptr;
    PowerUpContainer* panel = nullptr;
    PowerupDummy* popup = nullptr;
    MoveableElements* scenery = nullptr;
};

// `popups` is the canvas above the HUD; `waves` may be null (a level without a schedule).
MatchRewards BuildMatchRewards(MatchBuildContext& c, engine::Transform& popups,
                               const GameContent& content, const BoardObjects& board,
                               const EconomyObjects& economy, WaveManager* waves,
                               ParametersManager* parameters, const RewardsLayout& layout = {});

}  // namespace game
