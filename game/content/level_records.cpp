/*
 * Parses the level records and answers two questions about them: what belongs to a unit kind, and
 * which buff applies at a level index. One list of kind names drives both skin sets and enemy ids:
 * it is the set of allowed keys and the loop order, and each name goes through
 * CharacterTypeFromString and MemberFor to the field it fills. Map::Parse can check enemy ids
 * against a TroopCatalogue, which must then be loaded first.
 */
#include "game/content/level_records.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <limits>
#include <string_view>

#include <fmt/format.h>

#include "game/content/content_reader.h"
#include "game/content/item_data.h"

namespace game {

namespace {

// Each name here must be known to CharacterTypeFromString and have a member in MemberFor, since
// the parsers dereference both results without a test. Giant has no member and so must stay out.
constexpr std::array<std::string_view, 9> kSkinKinds = {
    "Melee",      "Shooter",  "MeleeMid",       "ShooterMid", "BossMelee",
    "BossArcher", "MegaBoss", "MegaBossArcher", "FlyingTroop"};

// Works on any set with these member names, so LevelSkinData and EnemyItemSet share it; T carries
// the const when the set is const. The switch has no default label, which lets a compiler warn
// about a CharacterType that is not handled. Giant, or a value outside the enum, gives null.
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

// Kinds absent from the object stay unset, so LevelSkinData::Get returns null for them. A "Giant"
// key is rejected as unknown.
LevelSkinData ParseLevelSkins(const engine::JsonReader& r, const engine::SpriteIds& sprites) {
    r.RejectUnknown(kSkinKinds);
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
    if (!def && troops.IsBroken(id)) return;  // its own file is reported already
    // Relies on Fail not returning: the next line dereferences def.
    if (!def) r.Fail(field, "no troop definition \"" + id + "\"");
    if (!def->IsEnemy()) r.Fail(field, "\"" + id + "\" is a player troop");
    if (def->characterType != type)
        r.Fail(field,
               "\"" + id + "\" is a " + std::string(ToString(def->characterType)) + " troop");
}

}  // namespace

SkinData SkinData::Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites) {
    r.RejectUnknown({"head", "hand", "body", "behindHand", "headArmor", "bodyArmor", "weaponBehind",
                     "weaponFront", "overrideAnimator"});
    SkinData s;
    s.head = sprites.Optional(r, "head");
    s.hand = sprites.Optional(r, "hand");
    s.body = sprites.Optional(r, "body");
    s.behindHand = sprites.Optional(r, "behindHand");
    s.headArmor = sprites.Optional(r, "headArmor");
    s.bodyArmor = sprites.Optional(r, "bodyArmor");
    s.weaponBehind = sprites.Optional(r, "weaponBehind");
    s.weaponFront = sprites.Optional(r, "weaponFront");
    // Checked against animators/overrides/ once those are loaded.
    s.overrideAnimator = r.Optional<std::string>("overrideAnimator", {});
    return s;
}

// Two cases give null: the kind has no member at all (m is null), or its optional is empty (*m is
// false). Otherwise **m is the skin inside this record, valid as long as the record is unchanged.
const SkinData* LevelSkinData::Get(CharacterType type) const {
    auto* m = MemberFor<const std::optional<SkinData>>(*this, type);
    return m && *m ? &**m : nullptr;
}

const std::string* Map::EnemyItemSet::Get(CharacterType type) const {
    auto* m = MemberFor<const std::optional<std::string>>(*this, type);
    return m && *m ? &**m : nullptr;
}

// Negative indices take the first entry. Past the table the last entry is scaled: with 10 entries
// (last = 9), mapBuffGrowth 0.02 and levelIndex 14, rise is 1 + 0.02 * 5 = 1.1, so an
// AttackBuffNet of 2 becomes 2.2.
Map::BMapBuff Map::GetCurrentMapBuff(int levelIndex) const {
    if (!mapBuffData || mapBuffData->mapBuffs.empty()) return BMapBuff{};
    int last = static_cast<int>(mapBuffData->mapBuffs.size()) - 1;
    // A copy, so the growth below never alters the table and repeated calls give the same result.
    BMapBuff buff = mapBuffData->mapBuffs[std::clamp(levelIndex, 0, last)];
    if (!continuation || levelIndex <= last) return buff;
    // The distance stops growing once levelIndex reaches kMaxLevels, so larger indices all get the
    // same rise.
    const double rise = 1.0 + static_cast<double>(continuation->mapBuffGrowth) *
                                  static_cast<double>(std::min(levelIndex, kMaxLevels) - last);
    // The product is capped in double before it is narrowed, so a grown factor stays within the
    // limit that parsing sets for authored ones.
    auto grow = [rise](float& f) {
        f = static_cast<float>(std::min<double>(f * rise, bounds::kFactor));
    };
    // SpeedBuffNet is not grown and keeps the last entry's value.
    grow(buff.AttackBuffNet);
    grow(buff.HPbuffNet);
    grow(buff.CoinBuffNet);
    return buff;
}

LevelContinuation LevelContinuation::Parse(const engine::JsonReader& r) {
    r.RejectUnknown({"cycle", "enemyGrowth", "paceGrowth", "mapBuffGrowth"});
    LevelContinuation c;
    // At least 1, so that there is always a schedule to repeat.
    c.cycle = r.OptionalRange("cycle", c.cycle, 1, kMaxLevels);
    // Growths of 0 replay the levels as they are; 1 doubles them within a level of distance.
    c.enemyGrowth = r.OptionalRange("enemyGrowth", c.enemyGrowth, 0.0f, 1.0f);
    c.paceGrowth = r.OptionalRange("paceGrowth", c.paceGrowth, 0.0f, 1.0f);
    c.mapBuffGrowth = r.OptionalRange("mapBuffGrowth", c.mapBuffGrowth, 0.0f, 1.0f);
    return c;
}

// Only mapName and mapIndex are required. The four nested sections stay unset when absent, which
// differs from an empty object: "levelUI": {} gives a LevelUIData without sprites.
MapArrayData MapArrayData::Parse(const engine::JsonReader& r, const engine::SpriteIds& sprites) {
    r.RejectUnknown({"mapName", "mapIndex", "diamondReward", "levelUI", "mapData",
                     "LevelPlayerSkinData", "LevelEnemySkinData"});
    MapArrayData d;
    d.mapName = r.Require<std::string>("mapName");
    // npos means no character other than blanks and tabs was found, so this catches both "" and "
    // ".
    if (d.mapName.find_first_not_of(" \t") == std::string::npos)
        r.Fail("mapName", "must not be empty: the level list shows it");
    // The index counts from 0, so the range is 0 to 9999, shown as 1 to 10000.
    d.mapIndex = r.RequireRange("mapIndex", 0, kMaxLevels - 1);
    d.diamondReward = r.OptionalRange("diamondReward", d.diamondReward, 0, kMaxDiamondReward);
    if (r.Has("levelUI")) {
        auto u = r.Object("levelUI");
        // The list at the top covers only the outer keys; each nested object needs a list of its
        // own to catch a misspelt one.
        u.RejectUnknown({"baseSprite", "gridSprite", "overlaySprite", "wallSprite", "pathSprite"});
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
        m.RejectUnknown({"baseImage", "gridholderSprite", "gridholderLockedSprite", "wallSprite",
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

// With a null catalogue the enemy ids are stored unchecked. With one, each is checked before it is
// stored.
Map Map::Parse(const engine::JsonReader& r, const TroopCatalogue* troops) {
    r.RejectUnknown({"enemyItems", "mapBuffData", "continuation"});
    Map m;
    if (r.Has("continuation")) m.continuation = LevelContinuation::Parse(r.Object("continuation"));
    if (r.Has("enemyItems")) {
        auto e = r.Object("enemyItems");
        e.RejectUnknown(kSkinKinds);
        for (std::string_view kind : kSkinKinds)
            if (e.Has(kind)) {
                const CharacterType type = *CharacterTypeFromString(kind);
                std::string id = e.Require<std::string>(kind);
                // Must come before the move below, which empties id.
                if (troops) CheckEnemyTroop(e, kind, type, id, *troops);
                *MemberFor<std::optional<std::string>>(m.enemyItems, type) = std::move(id);
            }
    }
    if (r.Has("mapBuffData")) {
        auto b = r.Object("mapBuffData");
        b.RejectUnknown({"mapBuffs"});
        MapBuffData data;
        if (b.Has("mapBuffs")) {
            const engine::JsonReader list = b.Array("mapBuffs");
            // Checked before the loop, so an overlong table is refused before any entry is read.
            if (list.Size() > static_cast<size_t>(kMaxLevels))
                list.Fail(fmt::format("has {} entries, at most {}", list.Size(), kMaxLevels));
            for (const auto& e : list.Elements()) {
                e.RejectUnknown({"AttackBuffNet", "HPbuffNet", "CoinBuffNet", "SpeedBuffNet"});
                // Factors: 0 or less would make every unit harmless or dead on arrival.
                BMapBuff buff;
                // Attack and HP must be given in each entry, while the coin and speed factors pass
                // the neutral 1 of a fresh BMapBuff as their fallback.
                buff.AttackBuffNet = e.RequireAbove("AttackBuffNet", 0.0f, bounds::kFactor);
                buff.HPbuffNet = e.RequireAbove("HPbuffNet", 0.0f, bounds::kFactor);
                buff.CoinBuffNet = ReadFactor(e, "CoinBuffNet", buff.CoinBuffNet);
                buff.SpeedBuffNet = ReadFactor(e, "SpeedBuffNet", buff.SpeedBuffNet);
                data.mapBuffs.push_back(buff);
            }
        }
        // Set even when "mapBuffs" is missing; GetCurrentMapBuff treats an empty table like an
        // absent one.
        m.mapBuffData = std::move(data);
    }
    return m;
}

}  // namespace game
