#include "game/content/level_records.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <string_view>

#include "game/content/item_data.h"

namespace game {

namespace {

// Authoring typos otherwise silently drop a sprite or a skin.
template <typename Names>
void RejectUnknownIn(const engine::JsonReader& r, const Names& known) {
    if (!r.IsObject()) r.Fail("must be an object");
    for (const std::string& k : r.Keys())
        if (std::find(known.begin(), known.end(), k) == known.end()) r.Fail(k, "unknown field");
}

void RejectUnknown(const engine::JsonReader& r, std::initializer_list<std::string_view> known) {
    RejectUnknownIn(r, known);
}

constexpr std::array<std::string_view, 9> kSkinKinds = {
    "Melee",      "Shooter",  "MeleeMid",       "ShooterMid", "BossMelee",
    "BossArcher", "MegaBoss", "MegaBossArcher", "FlyingTroop"};

template <typename T>
T* MemberFor(auto& set, CharacterType type) {
    switch (type) {
        case CharacterType::Melee:
            return &set.Melee;
        case CharacterType::Shooter:
            return &set.Shooter;
        case CharacterType::MeleeMid:
            return &set.MeleeMid;
        case CharacterType::ShooterMid:
            return &set.ShooterMid;
        case CharacterType::BossMelee:
            return &set.BossMelee;
        case CharacterType::BossArcher:
            return &set.BossArcher;
        case CharacterType::MegaBoss:
            return &set.MegaBoss;
        case CharacterType::MegaBossArcher:
            return &set.MegaBossArcher;
        case CharacterType::FlyingTroop:
            return &set.FlyingTroop;
        case CharacterType::Giant:
            break;
    }
    return nullptr;
}

LevelSkinData ParseLevelSkins(const engine::JsonReader& r, const engine::SpriteIds& sprites) {
    RejectUnknownIn(r, kSkinKinds);
    LevelSkinData out;
    for (std::string_view kind : kSkinKinds)
        if (r.Has(kind))
            *MemberFor<std::optional<SkinData>>(out, *CharacterTypeFromString(kind)) =
                SkinData::Parse(r.Object(kind), sprites);
    return out;
}

// The combat code fields this troop as the level's enemy of that kind.
void CheckEnemyTroop(const engine::JsonReader& r, std::string_view field, CharacterType type,
                     const std::string& id, const TroopCatalogue& troops) {
    const ItemData* def = troops.Find(id);
    if (!def) r.Fail(field, "no troop definition \"" + id + "\"");
    if (!def->IsEnemy()) r.Fail(field, "\"" + id + "\" is a player troop");
    if (def->characterType != type)
        r.Fail(field,
               "\"" + id + "\" is a " + std::string(ToString(def->characterType)) + " troop");
}

}  // namespace

SkinData SkinData::Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites) {
    RejectUnknown(r, {"head", "hand", "body", "behindHand", "headArmor", "bodyArmor",
                      "weaponBehind", "weaponFront", "overrideAnimator"});
    SkinData s;
    s.head = sprites.Optional(r, "head");
    s.hand = sprites.Optional(r, "hand");
    s.body = sprites.Optional(r, "body");
    s.behindHand = sprites.Optional(r, "behindHand");
    s.headArmor = sprites.Optional(r, "headArmor");
    s.bodyArmor = sprites.Optional(r, "bodyArmor");
    s.weaponBehind = sprites.Optional(r, "weaponBehind");
    s.weaponFront = sprites.Optional(r, "weaponFront");
    s.overrideAnimator = r.Optional<std::string>("overrideAnimator", {});
    return s;
}

const SkinData* LevelSkinData::Get(CharacterType type) const {
    auto* m = MemberFor<const std::optional<SkinData>>(*this, type);
    return m && *m ? &**m : nullptr;
}

const std::string* Map::EnemyItemSet::Get(CharacterType type) const {
    auto* m = MemberFor<const std::optional<std::string>>(*this, type);
    return m && *m ? &**m : nullptr;
}

Map::BMapBuff Map::GetCurrentMapBuff(int levelIndex) const {
    if (!mapBuffData || mapBuffData->mapBuffs.empty()) return BMapBuff{};
    int last = static_cast<int>(mapBuffData->mapBuffs.size()) - 1;
    return mapBuffData->mapBuffs[std::clamp(levelIndex, 0, last)];
}

MapArrayData MapArrayData::Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites) {
    RejectUnknown(r, {"mapName", "mapIndex", "diamondReward", "levelUI", "mapData",
                      "LevelPlayerSkinData", "LevelEnemySkinData"});
    MapArrayData d;
    d.mapName = r.Require<std::string>("mapName");
    d.mapIndex = r.RequireRange("mapIndex", 0, std::numeric_limits<int>::max() - 1);
    d.diamondReward = r.OptionalRange("diamondReward", d.diamondReward, 0, kMaxDiamondReward);
    if (r.Has("levelUI")) {
        auto u = r.Object("levelUI");
        RejectUnknown(u, {"baseSprite", "gridSprite", "overlaySprite", "wallSprite", "pathSprite"});
        LevelUIData ui;
        ui.baseSprite = sprites.Optional(u, "baseSprite");
        ui.gridSprite = sprites.Optional(u, "gridSprite");
        ui.overlaySprite = sprites.Optional(u, "overlaySprite");
        ui.wallSprite = sprites.Optional(u, "wallSprite");
        ui.pathSprite = sprites.Optional(u, "pathSprite");
        d.levelUI = ui;
    }
    if (r.Has("mapData")) {
        auto m = r.Object("mapData");
        RejectUnknown(m, {"baseImage", "gridholderSprite", "gridholderLockedSprite", "wallSprite",
                          "pathSprite", "propTree", "propSmallTree", "propTreeVar2", "propBush",
                          "propStone"});
        MapData md;
        md.baseImage = sprites.Optional(m, "baseImage");
        md.gridholderSprite = sprites.Optional(m, "gridholderSprite");
        md.gridholderLockedSprite = sprites.Optional(m, "gridholderLockedSprite");
        md.wallSprite = sprites.Optional(m, "wallSprite");
        md.pathSprite = sprites.Optional(m, "pathSprite");
        md.propTree = sprites.Optional(m, "propTree");
        md.propSmallTree = sprites.Optional(m, "propSmallTree");
        md.propTreeVar2 = sprites.Optional(m, "propTreeVar2");
        md.propBush = sprites.Optional(m, "propBush");
        md.propStone = sprites.Optional(m, "propStone");
        d.mapData = md;
    }
    if (r.Has("LevelPlayerSkinData"))
        d.LevelPlayerSkinData = ParseLevelSkins(r.Object("LevelPlayerSkinData"), sprites);
    if (r.Has("LevelEnemySkinData"))
        d.LevelEnemySkinData = ParseLevelSkins(r.Object("LevelEnemySkinData"), sprites);
    return d;
}

Map Map::Parse(const engine::JsonReader& r, const TroopCatalogue* troops) {
    RejectUnknown(r, {"enemyItems", "mapBuffData"});
    Map m;
    if (r.Has("enemyItems")) {
        auto e = r.Object("enemyItems");
        RejectUnknownIn(e, kSkinKinds);
        for (std::string_view kind : kSkinKinds)
            if (e.Has(kind)) {
                const CharacterType type = *CharacterTypeFromString(kind);
                std::string id = e.Require<std::string>(kind);
                if (troops) CheckEnemyTroop(e, kind, type, id, *troops);
                *MemberFor<std::optional<std::string>>(m.enemyItems, type) = std::move(id);
            }
    }
    if (r.Has("mapBuffData")) {
        auto b = r.Object("mapBuffData");
        RejectUnknown(b, {"mapBuffs"});
        MapBuffData data;
        if (b.Has("mapBuffs"))
            for (const auto& e : b.Array("mapBuffs").Elements()) {
                RejectUnknown(e, {"AttackBuffNet", "HPbuffNet", "CoinBuffNet", "SpeedBuffNet"});
                BMapBuff buff;
                buff.AttackBuffNet = e.Require<float>("AttackBuffNet");
                buff.HPbuffNet = e.Require<float>("HPbuffNet");
                buff.CoinBuffNet = e.Optional("CoinBuffNet", buff.CoinBuffNet);
                buff.SpeedBuffNet = e.Optional("SpeedBuffNet", buff.SpeedBuffNet);
                data.mapBuffs.push_back(buff);
            }
        m.mapBuffData = std::move(data);
    }
    return m;
}

}  // namespace game
