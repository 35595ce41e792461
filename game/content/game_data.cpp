#include "game/content/game_data.h"

#include <limits>

namespace game {

GameData GameData::Parse(const engine::JsonReader& r) {
    if (!r.IsObject()) r.Fail("must be an object");
    constexpr int kMax = std::numeric_limits<int>::max();
    GameData d;
    d.defaultCoins = r.OptionalRange("defaultCoins", d.defaultCoins, 0, kMax);
    d.waveReward = r.OptionalRange("waveReward", d.waveReward, 0, kMax);
    d.rerollCost = r.OptionalRange("rerollCost", d.rerollCost, 0, kMax);
    d.coinsPerKill = r.OptionalRange("coinsPerKill", d.coinsPerKill, 0, kMax);
    d.BuildingRate = r.OptionalRange("BuildingRate", d.BuildingRate, 0.0f, 1e6f);
    d.playerFillColor = r.Optional("playerFillColor", d.playerFillColor);
    d.enemyFillColor = r.Optional("enemyFillColor", d.enemyFillColor);
    return d;
}

}  // namespace game
