// The guided first level as the runner sees it: the snapshot's "tutorial" field, and the drag a
// step asks for, as targets a script or the bot can use ("option:0" to "cell:player:0").
#pragma once

#include <optional>
#include <string>

#include "game/runner/snapshot.h"

namespace game::runner {

struct GuidedDrag {
    std::string source;  // "option:K", "tray:K" or "cell:player:I"
    std::string target;  // "cell:player:I"
};

// {"active", "step", "allowedCard", "source", "target", "helperText", "buttonTutorial",
// "handVisible"}, or null in a match that is not guided (and outside a match).
Json TutorialJson();

// The drag the running step guides, once its hand shows the way.
std::optional<GuidedDrag> CurrentGuidedDrag();
// The button a button tutorial points at (its object name), while it waits for the press.
std::optional<std::string> CurrentGuidedButton();
// A step is due or has started but does not guide yet (it waits for the screen or its card).
bool TutorialStepStarting();

}  // namespace game::runner
