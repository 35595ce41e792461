/*
 * Turns JSON into map records and per-map data, and looks up a skin or an item by character type.
 * Each object is checked for unknown fields before it is read, so a field has to be named both in
 * that check and in the code that reads it. kSkinKinds supplies the JSON keys per character and
 * MemberFor turns the matching enum value into a struct member; the parsers write through that
 * pair, and the Get methods read through MemberFor. Optional parts that are absent stay unset, and
 * the Get methods then return null.
 */
#include "game/meta/level_records.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace game {

namespace {

// Authoring typos otherwise silently drop a sprite or a skin.
template <typename Names>
void RejectUnknownIn(const engine::JsonReader& r, const Names& known) {
    // The type is checked first because the key list below has meaning only for an object.
    if (!r.IsObject()) r.Fail("must be an object");
    for (const std::string& k : r.Keys())
        if (std::find(known.begin(), known.end(), k) == known.end()) r.Fail(k, "unknown field");
}

// A braced list cannot be deduced as the template's Names parameter, so this overload gives it a
// type and passes it on.
void RejectUnknown(const engine::JsonReader& r, std::initializer_list<std::string_view> known) {
    RejectUnknownIn(r, known);
}

// An absent field becomes an empty name, which the level cards treat as "hide this image".
std::string Sprite(const engine::JsonReader& r, std::string_view field) {
    return r.Optional<std::string>(field, {});
}

// Each name here must be known to CharacterTypeFromString and have a member in MemberFor, because
// the parsers dereference both results unchecked. A new kind therefore needs changes in this list,
// in the switch and in the structs.
constexpr std::array<std::string_view, 9> kSkinKinds = {
    "Melee",      "Shooter",  "MeleeMid",       "ShooterMid", "BossMelee",
    "BossArcher", "MegaBoss", "MegaBossArcher", "FlyingTroop"};

// The caller names T because it depends on the struct: optional skins or optional strings, const
// when the set is const. One switch thus serves both parsing and lookup.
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
        // Giant has no member of its own and ends as null. It is listed in place of a default, so
        // a compiler that checks enum switches can report a kind that was added later.
        case CharacterType::Giant:
            break;
    }
    return nullptr;
}

SkinData ParseSkin(const engine::JsonReader& r) {
    RejectUnknown(r, {"head", "hand", "body", "behindHand", "headArmor", "bodyArmor",
                      "weaponBehind", "weaponFront", "overrideAnimator"});
    SkinData s;
    s.head = Sprite(r, "head");
    s.hand = Sprite(r, "hand");
    s.body = Sprite(r, "body");
    s.behindHand = Sprite(r, "behindHand");
    s.headArmor = Sprite(r, "headArmor");
    s.bodyArmor = Sprite(r, "bodyArmor");
    s.weaponBehind = Sprite(r, "weaponBehind");
    s.weaponFront = Sprite(r, "weaponFront");
    s.overrideAnimator = r.Optional<std::string>("overrideAnimator", {});
    return s;
}

LevelSkinData ParseLevelSkins(const engine::JsonReader& r) {
    RejectUnknownIn(r, kSkinKinds);
    LevelSkinData out;
    // The loop follows the known kinds and not the keys in the file. A kind that is absent keeps
    // an empty optional, which differs from a skin whose sprites are all empty.
    for (std::string_view kind : kSkinKinds)
        if (r.Has(kind))
            *MemberFor<std::optional<SkinData>>(out, *CharacterTypeFromString(kind)) =
                ParseSkin(r.Object(kind));
    return out;
}

}  // namespace

const SkinData* LevelSkinData::Get(CharacterType type) const {
    auto* m = MemberFor<const std::optional<SkinData>>(*this, type);
    // Null covers two cases: the type has no member, or its member was not given. Otherwise the
    // pointer leads into this object and is valid only as long as it lives unchanged.
    return m && *m ? &**m : nullptr;
}

const std::string* Map::EnemyItemSet::Get(CharacterType type) const {
    auto* m = MemberFor<const std::optional<std::string>>(*this, type);
    return m && *m ? &**m : nullptr;
}

Map::BMapBuff Map::GetCurrentMapBuff(int levelIndex) const {
    // Without buff data, or with an empty list, the default buff applies. This also keeps last
    // from becoming -1, which would give clamp an invalid range.
    if (!mapBuffData || mapBuffData->mapBuffs.empty()) return BMapBuff{};
    int last = static_cast<int>(mapBuffData->mapBuffs.size()) - 1;
    // Levels beyond the list reuse its last entry: with 3 buffs, level 5 gets entry 2, and a
    // negative level gets entry 0.
    return mapBuffData->mapBuffs[std::clamp(levelIndex, 0, last)];
}

MapArrayData MapArrayData::Parse(const engine::JsonReader& r) {
    RejectUnknown(r, {"mapName", "mapIndex", "levelUI", "mapData", "LevelPlayerSkinData",
                      "LevelEnemySkinData"});
    MapArrayData d;
    d.mapName = r.Require<std::string>("mapName");
    // The upper bound stays one below the int maximum because the level card shows mapIndex + 1,
    // which would otherwise overflow.
    d.mapIndex = r.RequireRange("mapIndex", 0, std::numeric_limits<int>::max() - 1);
    // A record without this block leaves levelUI unset, and a card drawn from it then keeps the
    // images it already has.
    if (r.Has("levelUI")) {
        auto u = r.Object("levelUI");
        RejectUnknown(u, {"baseSprite", "gridSprite", "overlaySprite", "wallSprite", "pathSprite"});
        LevelUIData ui;
        ui.baseSprite = Sprite(u, "baseSprite");
        ui.gridSprite = Sprite(u, "gridSprite");
        ui.overlaySprite = Sprite(u, "overlaySprite");
        ui.wallSprite = Sprite(u, "wallSprite");
        ui.pathSprite = Sprite(u, "pathSprite");
        d.levelUI = ui;
    }
    if (r.Has("mapData")) {
        auto m = r.Object("mapData");
        RejectUnknown(m, {"baseImage", "gridholderSprite", "gridholderLockedSprite", "wallSprite",
                          "pathSprite", "propTree", "propSmallTree", "propTreeVar2", "propBush",
                          "propStone"});
        MapData md;
        md.baseImage = Sprite(m, "baseImage");
        md.gridholderSprite = Sprite(m, "gridholderSprite");
        md.gridholderLockedSprite = Sprite(m, "gridholderLockedSprite");
        md.wallSprite = Sprite(m, "wallSprite");
        md.pathSprite = Sprite(m, "pathSprite");
        md.propTree = Sprite(m, "propTree");
        md.propSmallTree = Sprite(m, "propSmallTree");
        md.propTreeVar2 = Sprite(m, "propTreeVar2");
        md.propBush = Sprite(m, "propBush");
        md.propStone = Sprite(m, "propStone");
        d.mapData = md;
    }
    if (r.Has("LevelPlayerSkinData"))
        d.LevelPlayerSkinData = ParseLevelSkins(r.Object("LevelPlayerSkinData"));
    if (r.Has("LevelEnemySkinData"))
        d.LevelEnemySkinData = ParseLevelSkins(r.Object("LevelEnemySkinData"));
    return d;
}

Map Map::Parse(const engine::JsonReader& r) {
    RejectUnknown(r, {"enemyItems", "mapBuffData"});
    Map m;
    if (r.Has("enemyItems")) {
        auto e = r.Object("enemyItems");
        RejectUnknownIn(e, kSkinKinds);
        // A kind may be left out, but one that is present must hold a string.
        for (std::string_view kind : kSkinKinds)
            if (e.Has(kind))
                *MemberFor<std::optional<std::string>>(
                    m.enemyItems, *CharacterTypeFromString(kind)) = e.Require<std::string>(kind);
    }
    if (r.Has("mapBuffData")) {
        auto b = r.Object("mapBuffData");
        RejectUnknown(b, {"mapBuffs"});
        MapBuffData data;
        if (b.Has("mapBuffs"))
            for (const auto& e : b.Array("mapBuffs").Elements()) {
                RejectUnknown(e, {"AttackBuffNet", "HPbuffNet", "CoinBuffNet", "SpeedBuffNet"});
                BMapBuff buff;
                // Attack and HP must be given for each entry. The coin and speed values below fall
                // back to the defaults that BMapBuff itself sets.
                buff.AttackBuffNet = e.Require<float>("AttackBuffNet");
                buff.HPbuffNet = e.Require<float>("HPbuffNet");
                buff.CoinBuffNet = e.Optional("CoinBuffNet", buff.CoinBuffNet);
                buff.SpeedBuffNet = e.Optional("SpeedBuffNet", buff.SpeedBuffNet);
                data.mapBuffs.push_back(buff);
            }
        // A block without mapBuffs is stored with an empty list, which GetCurrentMapBuff treats
        // like no block at all.
        m.mapBuffData = std::move(data);
    }
    return m;
}

}  // namespace game
