// The match configuration record: start coins, rewards, build rate, reroll cost and the team fill
// colours. One per game, read from data/game/game_data.json.
#pragma once

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/data/json_reader.h"

namespace game {

struct GameData {
    int defaultCoins = 0;
    int waveReward = 10;  // coins per wave of a won match
    int rerollCost = 10;
    int coinsPerKill = 1;  // coins per wave enemy killed in a won match
    float BuildingRate = 1.0f;
    glm::vec4 playerFillColor{0, 1, 0, 1};
    glm::vec4 enemyFillColor{1, 0, 0, 1};

    // Missing members keep the defaults above; wrong types and negative amounts are errors.
    static GameData Parse(const engine::JsonReader& r);
};

}  // namespace game
