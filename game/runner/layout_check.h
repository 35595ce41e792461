// Looks at the frame as it would be drawn now and lists what a player could not use: a grid
// cell, a shown shop slot or a visible button that is cut by the window's edge, or covered by
// interface drawn above it. What lies under an open panel's full-window dimmer is covered on
// purpose and not listed; the panel's own buttons are.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace game::runner {

// One line per problem, e.g. "cell:enemy:3 is cut at the top" or
// "button FightButton is covered by TrayButton_2"; empty when all is well.
std::vector<std::string> CheckLayout(engine::Runtime& rt);

// The snapshot's screen fields: "paused" (the game's steps are stopped), "speed" (the match's
// chosen combat speed, null outside a match) and "layout": {"problems": CheckLayout}.
void AddScreenState(engine::Runtime& rt, nlohmann::ordered_json& snapshot);

}  // namespace game::runner
