// Builds the match's own controls into the match scene: pause and speed (the pause button in
// the top bar, the speed button where the fight button stands while fighting, the pause panel
// and the question before leaving), the question before a fight with no fort, the brief
// feedback texts over the board and the first fight's hero hint; and the fail panel's Retry
// and tip. The menus draw on a canvas of their own above every other panel.
#pragma once

#include <optional>

#include "game/scenes/game_scenes.h"

namespace engine {
class Button;
class Canvas;
}  // namespace engine

namespace game {

class FailPanel;
struct PanelLayout;

// Above the HUD (10) and the end and popup panels (20).
inline constexpr int kMenuCanvasOrder = 30;

struct MatchControlsInputs {
    engine::Button* fightButton = nullptr;  // guarded by the no-fort question; may be null
    std::optional<double> launchSpeed;      // --speed
};

void BuildMatchControls(MatchBuildContext& c, const MatchControlsInputs& inputs);

// Retry beside the continue button and the tip line, on the built fail panel.
void BuildFailPanelExtras(engine::Scene& scene, FailPanel& panel, const PanelLayout& layout);

}  // namespace game
