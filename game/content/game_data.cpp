#include "game/content/game_data.h"

#include "game/content/character_enums.h"
#include "game/content/content_reader.h"

namespace game {

GameData GameData::Parse(const engine::JsonReader& r) {
    r.RejectUnknown({"waveCount", "defaultCoins", "waveReward", "rerollCost", "coinsPerKill",
                     "BuildingRate", "playerFillColor", "enemyFillColor", "InitialShopCatalogue"});
    using namespace bounds;
    GameData d;
    d.waveCount = r.OptionalRange("waveCount", d.waveCount, 0, kCount);
    d.defaultCoins = r.OptionalRange("defaultCoins", d.defaultCoins, 0, kPrice);
    d.waveReward = r.OptionalRange("waveReward", d.waveReward, 0, kPrice);
    d.rerollCost = r.OptionalRange("rerollCost", d.rerollCost, 0, kPrice);
    d.coinsPerKill = r.OptionalRange("coinsPerKill", d.coinsPerKill, 0, kPrice);
    // 0 would never give a build point: the tray could never be used.
    d.BuildingRate = r.OptionalAbove("BuildingRate", d.BuildingRate, 0.0f, 1000.0f);
    d.playerFillColor = ReadColor(r, "playerFillColor", d.playerFillColor);
    d.enemyFillColor = ReadColor(r, "enemyFillColor", d.enemyFillColor);
    if (r.Has("InitialShopCatalogue")) {
        const engine::JsonReader list = r.Array("InitialShopCatalogue");
        for (size_t i = 0; i < list.Size(); ++i) {
            EnumAt<WeaponType>(list.At(i), kWeaponTypeCount);
            d.InitialShopCatalogue.push_back(list.At(i).As<std::string>());
        }
    }
    return d;
}

}  // namespace game
