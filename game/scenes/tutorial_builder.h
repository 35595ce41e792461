// Builds the guided first level into the match scene from data/tutorial/mission.json: the
// mission with its steps on the board's cells, shop slots and tray, its button tutorials on the
// match's buttons, the focus overlay, hint, hand and pointer follower on a canvas of their own
// above the HUD, and the merge guide on the field; and, in every other match, the HUD's
// once-per-installation onboarding hint (the guided match's first step teaches the drag, so
// there the hint counts as shown). No mission is built on another level, once the guided
// level has been won, or in a match continued from a save.
#pragma once

#include <string>
#include <vector>

#include "game/scenes/game_scenes.h"

namespace game {

struct BoardObjects;
struct EconomyObjects;
class MissionTutorials;

// Above the HUD (10), under the end and popup panels (20).
inline constexpr int kTutorialCanvasOrder = 15;

// The match buttons a button tutorial may name (what the tutorial file is checked against).
const std::vector<std::string>& TutorialButtonNames();

// The mission when this match is guided, else null. Call after the board, the shop, the tray,
// the match's controls and the saved-match keeper are built.
MissionTutorials* BuildMissionTutorial(MatchBuildContext& c, const BoardObjects& board,
                                       const EconomyObjects& economy);

}  // namespace game
