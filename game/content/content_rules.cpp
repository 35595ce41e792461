/*
 * Checks loaded content for faults that show only when several files are compared, such as a troop
 * with no skin to wear or a board cell that no merge can open. One Rules object lives for one
 * call: its constructor gathers the building definitions and the level count, then Run goes
 * through the checks, which read those two but never change them. The checks hand their findings
 * to the shared report and go on, so one pass can list many problems. Parts of the set may be null
 * after a partial load, so each check tests the parts it needs before using them.
 */
#include "game/content/content_rules.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include <fmt/format.h>

#include "game/content/building_data.h"
#include "game/content/combat_content.h"
#include "game/content/game_data.h"
#include "game/content/item_data.h"
#include "game/content/map_array_loader.h"
#include "game/content/wave_schedule.h"

namespace game {

// The path is only put together, not looked up, so it serves to name the file in a report even
// when that file was left out of the load.
std::string TroopFile(std::string_view id) {
    return "troops/" + std::string(id) + ".json";
}

std::string BuildingFile(std::string_view id) {
    return "buildings/defs/" + std::string(id) + ".json";
}

namespace {

// How many times a normal hit a player shooter's critical hit is, at every level of its fort.
constexpr float kCriticalLow = 2.0f;
constexpr float kCriticalHigh = 3.0f;

// A measured number as a message shows it: at most two decimals.
std::string Short(float v) {
    // The format always leaves a point and two digits, so the loop stops at the point at the
    // latest and cannot eat zeros of the whole part: 2.50 becomes 2.5, and 100.00 becomes "100."
    // and then 100.
    std::string s = fmt::format("{:.2f}", v);
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string LevelFile(int level) {
    return MapArrayLoader::PathFor(level) + ".json";
}

// Keeps the last path component only, so a message can mention a second file briefly.
std::string Name(std::string_view path) {
    return std::filesystem::path(path).filename().string();
}

// Every building definition a row of the catalogue uses, each once, in row order.
std::vector<const BuildingData*> RowDefinitions(const BuildingsDataAll& all) {
    // The pointers are borrowed from the catalogue. A row may lack either side, so nulls are
    // dropped. The linear search keeps row order, which later decides ties such as which of two
    // equally cheap cards is named.
    std::vector<const BuildingData*> out;
    for (const BuildingTeamData& row : all.buildings)
        for (const BuildingData* d : {row.playerBuilding, row.enemyBuilding})
            if (d && std::find(out.begin(), out.end(), d) == out.end()) out.push_back(d);
    return out;
}

// A troop a level puts on the battlefield, with the file that puts it there.
struct Fielded {
    // Borrowed from the content set; the loops that fill this list test for null first, so readers
    // may dereference it.
    const ItemData* troop;
    std::string by;
};

class Rules {
  public:
    // Both arguments are kept by reference and must outlive the object. Without buildings or
    // levels, defs_ stays empty and levelCount_ stays 0, which turns the loops over them into
    // no-ops.
    Rules(const ContentSet& set, engine::DataReport& report) : s_(set), report_(report) {
        if (s_.buildings) defs_ = RowDefinitions(*s_.buildings);
        if (s_.levels) levelCount_ = static_cast<int>(s_.levels->mapArrays.size());
    }

    void Run() {
        // No check uses the result of another, so this order decides only the order in which
        // problems reach the report.
        Levels();
        MapBuffs();
        Waves();
        Buildings();
        FortTroops();
        FieldedTroops();
        UpgradeSlots();
        AnimatorOverrides();
        Economy();
        Board();
    }

  private:
    void Add(std::string_view file, std::string_view field, std::string_view problem) {
        report_.Add(file, field, problem);
    }

    // The troops of the forts of one side, each with the fort that makes it.
    std::vector<Fielded> FortTroops(CharacterTeam team) const {
        // The filter looks at the fort's side, not the troop's, so a troop of the wrong side is
        // still listed here; Buildings reports that mismatch. Two forts making the same troop give
        // two entries.
        std::vector<Fielded> out;
        for (const BuildingData* d : defs_)
            if (d->team == team && d->spawnedItem)
                out.push_back({d->spawnedItem, BuildingFile(d->id)});
        return out;
    }

    // Everything that fights for `team` on level `level`.
    std::vector<Fielded> FieldedOn(int level, CharacterTeam team) const {
        // Forts are not tied to levels, so each fort of the side counts on each level. Only the
        // wave part differs from one level to the next.
        std::vector<Fielded> out = FortTroops(team);
        if (team == CharacterTeam::Player) {
            if (s_.hero) out.push_back({s_.hero, TroopFile(s_.hero->id)});
        } else if (s_.waves) {
            // A level without a schedule just adds no wave troops. Entries with a null troop or a
            // count of 0 put nobody on the field and must not demand a skin.
            if (auto it = s_.waves->find(level); it != s_.waves->end())
                for (const WaveDef& w : it->second.waves)
                    for (const WaveDef::SubwaveDef& sw : w.subwaves)
                        for (const WaveEnemyEntry& e : sw.enemies)
                            if (e.itemData && e.count > 0)
                                out.push_back({e.itemData, WaveScheduleFileForLevel(level)});
        }
        return out;
    }

    // ---- levels ---------------------------------------------------------------------------

    void Levels() {
        if (!s_.levels) return;
        const auto& levels = s_.levels->mapArrays;
        // Both map a value to the index of the first level that had it. A failed emplace leaves
        // that entry alone, so a third duplicate is also compared with the first, not with the
        // second.
        std::map<std::string, int> names, looks;
        for (int i = 0; i < levelCount_; ++i) {
            const MapArrayData* l = levels[static_cast<size_t>(i)].get();
            // An empty slot is a level that could not be used. It is skipped but still takes up
            // its index, so the levels after it keep their numbers.
            if (!l) continue;
            const std::string file = LevelFile(i);
            if (auto [it, fresh] = names.emplace(l->mapName, i); !fresh)
                Add(file, "mapName",
                    fmt::format("\"{}\" is already the name of {}; every level needs a name of "
                                "its own",
                                l->mapName, Name(LevelFile(it->second))));
            // Indexes start at 0 while file names count from 1, so the expected value is the
            // position in the array, not the number in the name.
            if (l->mapIndex != i)
                Add(file, "mapIndex",
                    fmt::format("must be {} (the level index of {}: its number minus 1), got {}", i,
                                Name(file), l->mapIndex));
            // The null test comes first because the second half dereferences mapData. The same
            // distinction picks the reported field: the whole block or just its baseImage.
            if (!l->mapData || l->mapData->baseImage.empty()) {
                Add(file, l->mapData ? "mapData.baseImage" : "mapData",
                    "missing: a level needs its battlefield ground");
            } else {
                const MapData& m = *l->mapData;
                // The first level has no predecessor, and the slot before may be empty. In both
                // cases there is nothing to compare and the level passes.
                const MapArrayData* before =
                    i > 0 ? levels[static_cast<size_t>(i - 1)].get() : nullptr;
                if (before && before->mapData && before->mapData->baseImage == m.baseImage)
                    Add(file, "mapData.baseImage",
                        fmt::format("\"{}\" is also the ground of the level before ({}); "
                                    "neighbouring levels need different grounds",
                                    m.baseImage, Name(LevelFile(i - 1))));
                // What tells one level from another at a glance: the ground, the props and
                // the faces of the two kinds every level fields.
                auto head = [&](CharacterType kind) {
                    // A level with no skin set, or no skin for the kind, gives an empty head, so
                    // two levels that both lack one count as equal in that part.
                    const SkinData* skin =
                        l->LevelEnemySkinData ? l->LevelEnemySkinData->Get(kind) : nullptr;
                    return skin ? skin->head : std::string();
                };
                // The bars keep the parts separate: without them, props "ab" and "c" would give
                // the same text as "a" and "bc".
                const std::string look =
                    fmt::format("{}|{}|{}|{}|{}|{}|{}|{}", m.baseImage, m.propTree, m.propSmallTree,
                                m.propTreeVar2, m.propBush, m.propStone, head(CharacterType::Melee),
                                head(CharacterType::Shooter));
                if (auto [it, fresh] = looks.emplace(look, i); !fresh)
                    Add(file, "mapData",
                        fmt::format("looks the same as {}: the ground, the five props and the "
                                    "heads of the Melee and Shooter enemy skins are all equal; "
                                    "change at least one of them",
                                    Name(LevelFile(it->second))));
            }
            // Outside the ground check on purpose of order: a level with no ground still has its
            // skins checked in the same run.
            LevelSkins(i, *l, CharacterTeam::Enemy);
            LevelSkins(i, *l, CharacterTeam::Player);
        }
    }

    // A troop without skins of its own wears its side's level skin for its kind.
    void LevelSkins(int level, const MapArrayData& l, CharacterTeam team) {
        const bool enemy = team == CharacterTeam::Enemy;
        const auto& set = enemy ? l.LevelEnemySkinData : l.LevelPlayerSkinData;
        const char* field = enemy ? "LevelEnemySkinData" : "LevelPlayerSkinData";
        // Holds the kinds already reported for this level and side, so ten Melee troops without
        // skins lead to one problem, naming the first source found.
        std::set<CharacterType> reported;
        for (const Fielded& f : FieldedOn(level, team)) {
            if (!f.troop->SkinDatas.empty() || reported.count(f.troop->characterType)) continue;
            // A present set can still lack a single kind, so both the set and its entry are
            // tested.
            if (set && set->Get(f.troop->characterType)) continue;
            reported.insert(f.troop->characterType);
            const std::string kind(ToString(f.troop->characterType));
            // Names the whole set when it is absent, otherwise the one entry, for example
            // "LevelEnemySkinData.Melee".
            Add(LevelFile(level), set ? std::string(field) + "." + kind : std::string(field),
                fmt::format("missing: {} fields {} (a {} troop without skins of its own), which "
                            "wears this level's {} skin",
                            f.by, f.troop->id, kind, kind));
        }
    }

    void MapBuffs() {
        if (!s_.levels || !s_.levels->map || levelCount_ == 0) return;
        const auto& table = s_.levels->map->mapBuffData;
        if (!table) {
            Add(kMapFile, "mapBuffData", "missing: every level needs a map buff entry");
            return;
        }
        // Entries are matched to levels by index, so the first uncovered level has the index equal
        // to the entry count: with 8 entries for 10 levels, index 8 is named. Surplus entries are
        // accepted.
        const int entries = static_cast<int>(table->mapBuffs.size());
        if (entries < levelCount_)
            Add(kMapFile, "mapBuffData.mapBuffs",
                fmt::format("has {} entries for {} levels: {} and later have none (entry i is "
                            "the buff of level index i)",
                            entries, levelCount_, Name(LevelFile(entries))));
    }

    void Waves() {
        if (!s_.waves || !s_.levels) return;
        // Schedule keys are level indexes from 0, so with 10 levels key 9 is the last valid one
        // and key 10 is reported as level 11.
        for (const auto& [level, schedule] : *s_.waves)
            if (level >= levelCount_)
                Add(WaveScheduleFileForLevel(level), "",
                    fmt::format("no level {} to play it: there is no {} (the levels end at {})",
                                level + 1, LevelFile(level),
                                levelCount_ ? Name(LevelFile(levelCount_ - 1)) : "none"));
    }

    // ---- buildings and their troops ------------------------------------------------------

    void Buildings() {
        if (!s_.buildings) return;
        // Definitions gives the catalogue's definitions whether or not a row names them; defs_
        // holds just those in rows, so the difference is the unused cards. The checks below then
        // cover defs_ only.
        for (const BuildingData* d : s_.buildings->Definitions())
            if (std::find(defs_.begin(), defs_.end(), d) == defs_.end())
                Add(BuildingFile(d->id), "",
                    fmt::format("no row of {} uses it, so the card never appears (add a row "
                                "naming \"{}\")",
                                kCatalogueFile, d->id));
        for (const BuildingData* d : defs_) {
            const std::string file = BuildingFile(d->id);
            if (!d->spawnedItem) {
                // Named but left out: the troop's own file is reported.
                if (d->spawnedItemId.empty())
                    Add(file, "spawnedItem", "missing: a fort must produce a troop");
            } else if (d->spawnedItem->CharacterTeam != d->team) {
                Add(file, "spawnedItem",
                    fmt::format("\"{}\" fights for the {} side; a {} fort needs a {} troop",
                                d->spawnedItem->id, ToString(d->spawnedItem->CharacterTeam),
                                ToString(d->team), ToString(d->team)));
            }
            if (d->allowedDirections == GridDirection::None)
                Add(file, "allowedDirections",
                    "missing: merges of this card would open no locked cell (name at least one "
                    "direction)");
            // Pictures are counted against the top level, not the steps: with 4 steps the card
            // reaches level 5, so 4 pictures are reported and 5 or more pass.
            if (static_cast<int>(d->buildingSprites.size()) < d->TopLevel())
                Add(file, "buildingSprites",
                    fmt::format("has {} pictures for {} levels (one per level: the card rises to "
                                "one past its {} level steps)",
                                d->buildingSprites.size(), d->TopLevel(), d->upgrades.size()));
        }
    }

    void FortTroops() {
        if (!s_.buildings) return;
        // By troop id: the fort that takes it highest.
        std::map<std::string, std::pair<const ItemData*, const BuildingData*>> top;
        for (const BuildingData* d : defs_)
            if (d->team == CharacterTeam::Player && d->spawnedItem &&
                d->spawnedItem->CharacterTeam == CharacterTeam::Player) {
                // Indexing creates a missing entry with both pointers null, which is why the fort
                // is tested before its level is compared. The bindings refer into the map, so
                // assigning to them updates the entry.
                auto& [troop, t] = top[d->spawnedItem->id];
                troop = d->spawnedItem;
                // A strict comparison keeps the earlier fort when two reach the same level.
                if (!t || d->TopLevel() > t->TopLevel()) t = d;
            }
        for (const auto& [id, entry] : top) {
            const auto [troop, fort] = entry;
            // Troops of a card are made at the card's level, 1 and up; without skins of their
            // own they wear the level's (checked with the levels).
            if (troop->SkinDatas.empty()) continue;
            const std::string file = TroopFile(troop->id);
            const int levels = fort->TopLevel();
            // Levels are used directly as indexes and entry 0 is extra, so a fort that reaches
            // level 5 needs 6 entries; exactly 5 is still too few.
            if (static_cast<int>(troop->SkinDatas.size()) <= levels) {
                Add(file, "SkinDatas",
                    fmt::format("has {} entries; {} reaches level {}, so entries 1 to {} are "
                                "worn (entry 0 too, by units made outside a fort)",
                                troop->SkinDatas.size(), BuildingFile(fort->id), levels, levels));
                // The loop below indexes up to the top level and would run past the end of a short
                // list.
                continue;
            }
            for (int level = 1; level <= levels; ++level) {
                // Starts at entry 1, so gaps in entry 0 are not reported. Each empty part gets its
                // own problem with its level in the field name.
                const SkinData& skin = troop->SkinDatas[static_cast<size_t>(level)];
                for (auto [name, id] :
                     {std::pair<const char*, const std::string*>{"head", &skin.head},
                      {"body", &skin.body},
                      {"weaponFront", &skin.weaponFront}})
                    if (id->empty())
                        Add(file, fmt::format("SkinDatas[{}].{}", level, name),
                            "missing: a fort troop's look needs a head, a body and a weapon at "
                            "every level its card reaches");
            }
        }
        // Reached only when buildings are present, because of the early return at the top of this
        // method.
        CriticalDamage();
    }

    // A player shooter's critical shot replaces its attack. Map buffs, upgrades and skills
    // raise both alike, so what decides the multiple is the troop's own two numbers and its
    // fort's level steps: at every level the fort reaches, a critical hit is 2 to 3 times a
    // normal one.
    void CriticalDamage() {
        if (!s_.troops) return;
        for (const auto& [id, troop] : s_.troops->all()) {
            if (troop->combatType != CombatType::Shooter ||
                troop->CharacterTeam != CharacterTeam::Player)
                continue;
            const BuffsAndParams& b = troop->buffsAndParams;
            // Sliders are percentages with 100 meaning unchanged: a base of 20 with a slider of
            // 150 gives 30. Both numbers must be scaled before they are divided, since their
            // sliders may differ.
            const float attack = b.AttacksDamage * b.sliders.AttacksDamage / 100.0f;
            const float critical = b.CriticalDamage * b.sliders.CriticalDamage / 100.0f;
            // Also guards the division below. The negated form catches NaN as well as zero and
            // negative values.
            if (!(attack > 0.0f)) continue;  // no attack: nothing to be a multiple of
            const float ratio = critical / attack;
            if (ratio < kCriticalLow || ratio > kCriticalHigh) {
                Add(TroopFile(id), "buffsAndParams.CriticalDamage",
                    fmt::format("{} is {} times the attack ({}); a critical hit should be {} to {} "
                                "times a normal one ({} to {})",
                                Short(critical), Short(ratio), Short(attack), Short(kCriticalLow),
                                Short(kCriticalHigh), Short(attack * kCriticalLow),
                                Short(attack * kCriticalHigh)));
                // The level steps only multiply this ratio, so with a bad starting value the fort
                // loop would repeat the same fault under the building files.
                continue;
            }
            for (const BuildingData* d : defs_) {
                // Compares addresses, not ids: the fort must point to the very object held in the
                // troop table. A troop can have several forts, and each is checked with its own
                // steps.
                if (d->spawnedItem != troop.get()) continue;
                // Level 1 has no step applied, so its ratio is the one already tested above.
                for (int level = 2; level <= d->TopLevel(); ++level) {
                    const float dm = d->GetTroopDamageMulAtLevel(level);
                    const float cm = d->GetTroopCriticalMulAtLevel(level);
                    // Only the relative growth matters. From a ratio of 2.5, critical x1.2 with
                    // attack x1.5 gives 2, just allowed; critical x1.5 with attack x1.2 gives
                    // 3.125 and is reported.
                    const float r = ratio * cm / dm;
                    // The small margin keeps a ratio meant to be exactly 2 or 3 from failing
                    // through float rounding.
                    if (r >= kCriticalLow - 1e-4f && r <= kCriticalHigh + 1e-4f) continue;
                    // Step 0 is the one that leads to level 2, hence the shift by 2.
                    Add(BuildingFile(d->id),
                        fmt::format("upgrades[{}].troopCriticalMul", level - 2),
                        fmt::format("at level {} a critical hit of {} is {} times a normal one "
                                    "(critical x{}, attack x{} since level 1); keep it {} to {} "
                                    "times (a step without troopCriticalMul follows its "
                                    "troopDamageMul)",
                                    level, TroopFile(id), Short(r), Short(cm), Short(dm),
                                    Short(kCriticalLow), Short(kCriticalHigh)));
                    // The multipliers count from level 1, so one bad step tends to spoil the
                    // levels after it; only the first is reported for each fort.
                    break;
                }
            }
        }
    }

    // Everything that takes the battlefield: it needs health, an attack pace and, for a
    // shooter, a weapon with a projectile picture.
    void FieldedTroops() {
        // By troop id, with the first file that fields it.
        std::map<std::string, Fielded> fielded;
        // Emplace keeps the first source, so a troop made by a fort and also listed in a wave is
        // checked once and named with its fort. The order of the blocks below is therefore the
        // priority: player forts, enemy forts, hero, waves.
        auto field = [&](const ItemData* troop, std::string by) {
            fielded.emplace(troop->id, Fielded{troop, std::move(by)});
        };
        for (CharacterTeam team : {CharacterTeam::Player, CharacterTeam::Enemy})
            for (const Fielded& f : FortTroops(team))
                field(f.troop, f.by);
        if (s_.hero) field(s_.hero, "the match (the hero)");
        if (s_.waves)
            for (const auto& [level, schedule] : *s_.waves)
                for (const WaveDef& w : schedule.waves)
                    for (const WaveDef::SubwaveDef& sw : w.subwaves)
                        for (const WaveEnemyEntry& e : sw.enemies)
                            if (e.itemData && e.count > 0)
                                field(e.itemData, WaveScheduleFileForLevel(level));
        // Tested apart from the loop below because the map does not remember which troop is the
        // hero.
        if (s_.hero && s_.hero->CharacterTeam != CharacterTeam::Player)
            Add(TroopFile(s_.hero->id), "CharacterTeam",
                "must be Player: the hero is the player's");
        for (const auto& [id, f] : fielded) {
            const ItemData* troop = f.troop;
            const std::string& by = f.by;
            const std::string file = TroopFile(id);
            const BuffsAndParams& b = troop->buffsAndParams;
            // Written as a negation so that NaN fails along with zero and negative values; the
            // pace test below does the same.
            if (!(b.TotalHealth > 0.0f))
                Add(file, "buffsAndParams.TotalHealth",
                    fmt::format("missing: {} fields this troop, and a unit of 0 health dies as it "
                                "appears",
                                by));
            if (!(b.TimeBetweenAttacks > 0.0f))
                Add(file, "buffsAndParams.TimeBetweenAttacks",
                    fmt::format("missing: {} fields this troop, and an interval of 0 attacks on "
                                "every frame",
                                by));
            // The weapon checks need the combat data. Without it they are skipped, while the
            // health and pace checks above have already run.
            if (troop->combatType != CombatType::Shooter || !s_.combat || !s_.combat->weapons)
                continue;
            const WeaponsDataAll& weapons = *s_.combat->weapons;
            const std::string weapon(ToString(troop->ShootableType));
            // The record is looked up only after its presence is confirmed, because the second
            // branch dereferences it.
            if (!weapons.HasWeaponData(troop->ShootableType)) {
                Add(file, "ShootableType",
                    fmt::format("\"{}\" has no record in {}: the troop could never fire", weapon,
                                kWeaponsFile));
            } else if (weapons.GetWeaponData(troop->ShootableType)->BulletSprites.empty()) {
                // Filed under the weapon's own file, where the picture list lives. Each shooter
                // using that weapon adds a problem of its own, so the message names the troop.
                Add(kWeaponsFile,
                    fmt::format("weapons[{}].BulletSprites",
                                static_cast<int>(troop->ShootableType)),
                    fmt::format("missing: {} fires {} and its projectile needs a picture", file,
                                weapon));
            }
        }
    }

    void UpgradeSlots() {
        if (!s_.troops) return;
        // Maps a slot to the first troop that claims it; later claimants are reported against that
        // one. Troops without upgrade parameters take no slot.
        std::map<int, std::string> slots;
        for (const auto& [id, troop] : s_.troops->all()) {
            if (!troop->upgradableStatsParam) continue;
            const int slot = troop->upgradableStatsParam->upgradeIndex;
            if (auto [it, fresh] = slots.emplace(slot, id); !fresh)
                Add(TroopFile(id), "upgradeIndex",
                    fmt::format("{} is already the slot of {}: the two would share their "
                                "permanent upgrades",
                                slot, TroopFile(it->second)));
        }
    }

    void AnimatorOverrides() {
        if (!s_.combat) return;
        // The views point at the keys of the overrides map, so no text is copied, and they stay
        // valid because the map is not changed here.
        std::vector<std::string_view> known;
        for (const auto& [id, o] : s_.combat->overrides)
            known.push_back(id);
        auto check = [&](const std::string& file, const std::string& field, const SkinData& s) {
            const std::string& id = s.overrideAnimator;
            // An empty id means the skin asks for no override. An id whose file exists but is bad
            // was reported at loading, so calling it unknown here would be a misleading second
            // problem.
            if (id.empty() || s_.combat->overrides.count(id) ||
                s_.combat->brokenOverrides.count(id))
                return;
            Add(file, field + ".overrideAnimator",
                engine::UnknownNameProblem("animator override", id, known) +
                    " (ids are the files of animators/overrides/)");
        };
        if (s_.troops)
            for (const auto& [id, troop] : s_.troops->all())
                for (size_t k = 0; k < troop->SkinDatas.size(); ++k)
                    check(TroopFile(id), fmt::format("SkinDatas[{}]", k), troop->SkinDatas[k]);
        if (!s_.levels) return;
        for (int i = 0; i < levelCount_; ++i) {
            const MapArrayData* l = s_.levels->mapArrays[static_cast<size_t>(i)].get();
            if (!l) continue;
            // The pairs hold the addresses of the two skin sets, so one loop handles both; the
            // first dereference below reaches the holder, the second the set.
            for (auto [field, set] : {std::pair{"LevelPlayerSkinData", &l->LevelPlayerSkinData},
                                      std::pair{"LevelEnemySkinData", &l->LevelEnemySkinData}}) {
                if (!*set) continue;
                for (int k = 0; k < kCharacterTypeCount; ++k) {
                    const auto kind = static_cast<CharacterType>(k);
                    if (const SkinData* skin = (*set)->Get(kind))
                        check(LevelFile(i), std::string(field) + "." + std::string(ToString(kind)),
                              *skin);
                }
            }
        }
    }

    // ---- the first arranging phase ----------------------------------------------------

    void Economy() {
        if (!s_.buildings) return;
        const BuildingData* cheapest[2] = {nullptr, nullptr};
        for (const BuildingData* d : defs_) {
            // A reference to the slot of the card's side, so the assignment below updates the
            // array. Index 0 is the player, 1 the enemy.
            const BuildingData*& c = cheapest[d->team == CharacterTeam::Player ? 0 : 1];
            if (!c || d->buildingCost < c->buildingCost) c = d;
        }
        if (!cheapest[0])
            Add(kCatalogueFile, "buildings", "has no player building: the shop would be empty");
        bool enemyFort = false;
        // Having an enemy building is not enough: one that produces no troop leaves the flag
        // false.
        for (const BuildingData* d : defs_)
            enemyFort |= d->team == CharacterTeam::Enemy && d->spawnedItem;
        if (!enemyFort)
            Add(kCatalogueFile, "buildings",
                "has no enemy building that produces a troop: the enemy builder could build "
                "nothing");
        if (!s_.gameData) return;
        // The shop pays from the starting coins; the enemy builder's budget is the same.
        for (const BuildingData* c : cheapest) {
            // Two equal cards make a merge, so at a cost of 50 the coins must be at least 100, and
            // 99 is reported. A side with no building has a null entry and is passed over.
            if (!c || s_.gameData->defaultCoins >= 2 * c->buildingCost) continue;
            Add(kGameDataFile, "defaultCoins",
                fmt::format("{} pays for fewer than two of the cheapest {} card ({}, {} each): "
                            "the first arranging phase could not merge",
                            s_.gameData->defaultCoins, ToString(c->team), BuildingFile(c->id),
                            c->buildingCost));
        }
    }

    // ---- the board ------------------------------------------------------------------------

    void Board() {
        // The slot count is optional; when it is absent nothing is compared.
        if (s_.optionSlots && *s_.optionSlots < kShopOffer)
            Add(kBoardFile, "optionSlots",
                fmt::format("has {} slots; the shop offers {} cards, each on a slot of its own",
                            *s_.optionSlots, kShopOffer));
        for (const ContentSet::Grid& g : s_.grids) {
            const int cells = g.columns * g.rows;
            // An empty or invalid grid has nothing to check, and a negative count must not reach
            // the vector size below.
            if (cells <= 0) continue;
            // Cells beyond the end of the authored list keep 0 and count as open; surplus amounts
            // are ignored by the copy.
            std::vector<int> lock(static_cast<size_t>(cells), 0);
            std::copy_n(g.lockAmounts.begin(), std::min<size_t>(g.lockAmounts.size(), lock.size()),
                        lock.begin());
            std::vector<bool> open(lock.size());
            bool any = false;
            // The inner assignment runs first: the cell is open when its lock is 0, and that
            // result is then gathered into the flag.
            for (size_t i = 0; i < lock.size(); ++i)
                any |= open[i] = lock[i] == 0;
            if (!any) {
                Add(kBoardFile, g.field + ".lockAmounts",
                    "locks every cell: no card could ever be placed");
                // With no open cell to start from, the spread would reach nothing and every cell
                // would be reported again one by one.
                continue;
            }
            // A merge lowers the locks of the neighbours in its building's directions: open
            // cells spread that way, with every direction a building of the side allows.
            GridDirection dirs = GridDirection::None;
            // Directions of all the side's buildings are pooled. Only reach is tested, not how
            // many merges a lock takes. With no building on that side the mask stays empty and
            // each locked cell is reported.
            for (const BuildingData* d : defs_)
                if (d->team == g.team) dirs = dirs | d->allowedDirections;
            // Passes repeat until one opens nothing. A cell opened ahead of the scan spreads in
            // the same pass, one behind it needs another. Cells never close again, so the loop
            // must end.
            for (bool grew = true; grew;) {
                grew = false;
                for (int c = 0; c < cells; ++c) {
                    if (!open[static_cast<size_t>(c)]) continue;
                    // Cells are numbered down each column: with 4 rows, cell 6 is column 1, row 2.
                    // Its Up neighbour is column 2, row 2, which is cell 10.
                    const int x = c / g.rows, y = c % g.rows;
                    for (GridDirection d : kNeighbourOrder) {
                        if (!HasDirection(dirs, d)) continue;
                        const auto [dx, dy] = Offset(d);
                        const int nx = x + dx, ny = y + dy;
                        // Must come before the index is built: a row of -1 would otherwise land on
                        // the last cell of the column before.
                        if (nx < 0 || ny < 0 || nx >= g.columns || ny >= g.rows) continue;
                        const auto n = static_cast<size_t>(ny + nx * g.rows);
                        if (!open[n]) open[n] = grew = true;
                    }
                }
            }
            for (int c = 0; c < cells; ++c)
                if (!open[static_cast<size_t>(c)])
                    Add(kBoardFile, fmt::format("{}.lockAmounts[{}]", g.field, c),
                        fmt::format("this locked cell never opens: no merge of a {} building can "
                                    "reach it from an open cell in the directions those "
                                    "buildings allow",
                                    ToString(g.team)));
        }
    }

    // Where a neighbour lies, in cells of the grid (x: column, y: row), as the grid links them.
    static std::pair<int, int> Offset(GridDirection d) {
        // Up and Down step between columns, Right and Left between rows, so the names do not
        // follow x and y as usually drawn. Changing a pair here alone would make the reach test
        // disagree with the grid.
        switch (d) {
            case GridDirection::Up:
                return {1, 0};
            case GridDirection::Down:
                return {-1, 0};
            case GridDirection::Right:
                return {0, 1};
            case GridDirection::Left:
                return {0, -1};
            case GridDirection::UpRight:
                return {1, 1};
            case GridDirection::UpLeft:
                return {1, -1};
            case GridDirection::DownRight:
                return {-1, 1};
            case GridDirection::DownLeft:
                return {-1, -1};
            // None or a combined mask has no single offset. The zero step leads back to the same
            // cell, which is already open, so it changes nothing in the spread.
            default:
                return {0, 0};
        }
    }

    const ContentSet& s_;
    engine::DataReport& report_;
    // Definitions used by at least one row, in row order and not null; filled once in the
    // constructor.
    std::vector<const BuildingData*> defs_;
    int levelCount_ = 0;
};

}  // namespace

void CheckContentRules(const ContentSet& set, engine::DataReport& report) {
    // The temporary lasts until Run returns, so the references it holds stay valid throughout. The
    // result is found in the report alone.
    Rules(set, report).Run();
}

}  // namespace game
