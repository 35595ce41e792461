/*
 * Reads the two reward files, powerup offers and building choices, into checked records.
 * LoadPowerupContent opens each file only if it exists and hands it to a list parser, which passes
 * every item to PowerupDefinition::Parse or PowerupSpec::Parse. Unknown fields are refused,
 * numbers are bounded, and an offer whose claim would change nothing is rejected. When a building
 * catalogue is given, the choices are also checked against it.
 */
#include "game/content/powerup_records.h"

#include <algorithm>
#include <initializer_list>

#include <fmt/format.h>

namespace game {

namespace {

// Catches misspelt field names. Most fields are optional, so a typo would otherwise quietly leave
// the default in place. The failure is reported at the unknown key itself.
void RejectUnknown(const engine::JsonReader& r, std::initializer_list<std::string_view> known) {
    if (!r.IsObject()) r.Fail("must be an object");
    for (const std::string& key : r.Keys())
        if (std::find(known.begin(), known.end(), key) == known.end()) r.Fail(key, "unknown field");
}

// One upper bound for prices, increases and levels, far enough inside the range of int that adding
// two such values cannot overflow.
constexpr int kMaxAmount = 1'000'000;

}  // namespace

// PowerupDefinition::Parse compares the file's powertype with these strings, so changing a
// spelling here changes what the data files must contain.
std::string_view ToString(PowerupType type) {
    switch (type) {
        case PowerupType::Temproary:
            return "Temproary";
        case PowerupType::ValueIncrement:
            return "ValueIncrement";
        case PowerupType::PercentIncrement:
            return "PercentIncrement";
    }
    return "Unknown";
}

bool IsOfferableKind(UpgradeType type) {
    switch (type) {
        case UpgradeType::MaxHealth:
        case UpgradeType::Heal:
        case UpgradeType::Lifesteal:
        case UpgradeType::AttackIncrease:
        case UpgradeType::TemporaryAttackBoost:
        case UpgradeType::DoubleDamageOnLowHealth:
        case UpgradeType::CritChance:
        case UpgradeType::CritDamage:
        case UpgradeType::BonusProjectile:
        case UpgradeType::DamageReduction:
        case UpgradeType::EnemyMissChance:
        case UpgradeType::Armor:
            return true;
        // A kind added to UpgradeType is refused as an offer until it is listed above.
        default:
            return false;
    }
}

PowerupDefinition PowerupDefinition::Parse(const engine::JsonReader& r) {
    RejectUnknown(r, {"name", "upgradeType", "price", "priceIncrement", "valueIncrease",
                      "percentIncrease", "powertype", "level", "maxLevel"});
    PowerupDefinition d;
    d.name = r.Require<std::string>("name");
    if (d.name.empty()) r.Fail("name", "must not be empty");
    const std::string kind = r.Require<std::string>("upgradeType");
    const auto type = UpgradeTypeFromString(kind);
    if (!type) r.Fail("upgradeType", "unknown value \"" + kind + "\"");
    // Tested after the name lookup, since type holds a value only for a known name. The separate
    // message tells the author of the data that the name is spelt correctly but the kind is not
    // usable.
    if (!IsOfferableKind(*type))
        r.Fail("upgradeType", "\"" + kind + "\" has no effect in this game and cannot be offered");
    d.upgradeType = *type;
    // Passing the field's own initial value as the default keeps the fallbacks in one place, the
    // struct definition.
    d.price = r.OptionalRange("price", d.price, 0, kMaxAmount);
    d.priceIncrement = r.OptionalRange("priceIncrement", d.priceIncrement, 0, kMaxAmount);
    d.valueIncrease = r.OptionalRange("valueIncrease", d.valueIncrease, 0, kMaxAmount);
    d.percentIncrease = r.OptionalRange("percentIncrease", d.percentIncrease, 0, kMaxAmount);
    // Leaving powertype out means ValueIncrement, and the check further down then demands a
    // valueIncrease above 0.
    const std::string power = r.Optional<std::string>("powertype", "ValueIncrement");
    bool known = false;
    for (PowerupType t :
         {PowerupType::Temproary, PowerupType::ValueIncrement, PowerupType::PercentIncrement})
        if (ToString(t) == power) {
            d.powertype = t;
            known = true;
        }
    if (!known) r.Fail("powertype", "unknown value \"" + power + "\"");
    d.level = r.OptionalRange("level", d.level, 0, kMaxAmount);
    d.maxLevel = r.OptionalRange("maxLevel", d.maxLevel, 0, kMaxAmount);
    // A maxLevel of 0 means unlimited, so there is nothing to compare. Equality is allowed: level
    // 3 of 3 loads and is maxed from the start, while level 4 of 3 fails.
    if (d.maxLevel > 0 && d.level > d.maxLevel)
        r.Fail("level", fmt::format("{} is above maxLevel {}", d.level, d.maxLevel));
    // Only the amounts that the powertype applies count. A ValueIncrement with percentIncrease 20
    // and valueIncrease 0 is refused, because the 20 would never be used; Temproary applies both
    // amounts, so one of them is enough.
    const bool changesNothing =
        (d.powertype == PowerupType::ValueIncrement && d.valueIncrease == 0) ||
        (d.powertype == PowerupType::PercentIncrement && d.percentIncrease == 0) ||
        (d.powertype == PowerupType::Temproary && d.valueIncrease == 0 && d.percentIncrease == 0);
    // The failure points at the field to fill in. For Temproary that is valueIncrease, though a
    // percentIncrease would satisfy the check too.
    if (changesNothing)
        r.Fail(d.powertype == PowerupType::PercentIncrement ? "percentIncrease" : "valueIncrease",
               "a claim would change nothing");
    return d;
}

PowerupSpec PowerupSpec::Parse(const engine::JsonReader& r, const BuildingTypeTable* types) {
    RejectUnknown(r, {"level", "name", "buildingType", "all", "building"});
    PowerupSpec s;
    s.level = r.OptionalRange("level", s.level, 1, 1000);
    s.name = r.Optional<std::string>("name", {});
    const std::string type = r.Require<std::string>("buildingType");
    // The catalogue decides which kinds exist when there is one; otherwise only the built-in names
    // are recognised.
    const auto t = types ? types->Find(type) : BuildingTypeFromString(type);
    if (!t) {
        // Collected only on failure, to list the accepted names in the message. The entries are
        // views and not copies, so the catalogue's strings must stay alive until the message is
        // built.
        std::vector<std::string_view> known;
        if (types)
            for (const std::string& n : types->names())
                known.push_back(n);
        else
            known = {"Sworder", "Archer"};
        r.Fail("buildingType", engine::UnknownNameProblem("value", type, known) +
                                   " (the kinds of buildings/catalogue.json)");
    }
    s.buildingType = *t;
    s.all = r.Optional("all", s.all);
    // Empty means that no particular building was named, and ParseBuildingChoices then skips its
    // catalogue checks.
    s.building = r.Optional<std::string>("building", {});
    return s;
}

std::vector<PowerupDefinition> ParsePowerupDefinitions(const engine::JsonReader& r) {
    RejectUnknown(r, {"powerups"});
    const engine::JsonReader list = r.Array("powerups");
    // An empty list is an error here, whereas an empty list of choices is accepted below.
    if (list.Size() == 0) list.Fail("must list at least one powerup");
    std::vector<PowerupDefinition> out;
    for (const engine::JsonReader& item : list.Elements())
        out.push_back(PowerupDefinition::Parse(item));
    return out;
}

std::vector<PowerupSpec> ParseBuildingChoices(const engine::JsonReader& r,
                                              const BuildingsDataAll* buildings) {
    RejectUnknown(r, {"choices"});
    const engine::JsonReader list = r.Array("choices");
    std::vector<PowerupSpec> out;
    for (const engine::JsonReader& item : list.Elements()) {
        PowerupSpec s = PowerupSpec::Parse(item, buildings ? &buildings->types() : nullptr);
        // Without a catalogue the name is kept unchecked. With one, the definition must be found
        // before its team and type can be read.
        if (buildings && !s.building.empty()) {
            const BuildingData* def = buildings->FindDefinition(s.building);
            if (!def) item.Fail("building", "unknown building \"" + s.building + "\"");
            if (def->team != CharacterTeam::Player)
                item.Fail("building", "\"" + s.building + "\" is not a player building");
            // The kind is given twice, by buildingType and through the named building, and both
            // must agree: a choice of type Archer that names a Sworder building is refused.
            if (def->type != s.buildingType)
                item.Fail("building",
                          fmt::format("\"{}\" is a {} building, not {}", s.building,
                                      def->TypeName(), buildings->TypeName(s.buildingType)));
        }
        out.push_back(std::move(s));
    }
    return out;
}

engine::DataResult<PowerupContent> LoadPowerupContent(const engine::DataDir& data,
                                                      const BuildingsDataAll* buildings) {
    using Result = engine::DataResult<PowerupContent>;
    PowerupContent out;
    // An absent file leaves its list empty and is no error; a file that exists must parse.
    if (data.Exists(kPowerupsPath)) {
        auto defs = data.Load(kPowerupsPath, &ParsePowerupDefinitions);
        if (!defs) return Result::Fail(defs.Error());
        out.definitions = std::move(*defs);
    }
    if (data.Exists(kBuildingPopupPath)) {
        auto choices = data.Load(kBuildingPopupPath, [buildings](const engine::JsonReader& r) {
            return ParseBuildingChoices(r, buildings);
        });
        // An error here discards the definitions already read, so the caller gets both lists or
        // neither.
        if (!choices) return Result::Fail(choices.Error());
        out.buildingChoices = std::move(*choices);
    }
    return out;
}

}  // namespace game
