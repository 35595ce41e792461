/*
 * Turns the match settings' JSON object into a GameData. The record starts from its in-class
 * defaults and each read passes the current value as fallback, so an absent key changes nothing.
 */
#include "game/content/game_data.h"

#include "game/content/content_reader.h"

namespace game {

GameData GameData::Parse(const engine::JsonReader& r) {
    // Must name each key read below: a new field left out of this list would be refused as
    // unknown.
    r.RejectUnknown({"defaultCoins", "waveReward", "rerollCost", "coinsPerKill", "BuildingRate",
                     "playerFillColor", "enemyFillColor"});
    using namespace bounds;
    GameData d;
    d.defaultCoins = r.OptionalRange("defaultCoins", d.defaultCoins, 0, kPrice);
    d.waveReward = r.OptionalRange("waveReward", d.waveReward, 0, kPrice);
    d.rerollCost = r.OptionalRange("rerollCost", d.rerollCost, 0, kPrice);
    d.coinsPerKill = r.OptionalRange("coinsPerKill", d.coinsPerKill, 0, kPrice);
    // 0 would never give a build point: the tray could never be used.
    d.BuildingRate = r.OptionalAbove("BuildingRate", d.BuildingRate, 0.0f, 1000.0f);
    d.playerFillColor = ReadColor(r, "playerFillColor", d.playerFillColor);
    d.enemyFillColor = ReadColor(r, "enemyFillColor", d.enemyFillColor);
    return d;
}

}  // namespace game
