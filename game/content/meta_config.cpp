/*
 * Turns the meta configuration JSON into a checked MetaConfig and converts SkillsType to and from
 * text. MetaConfig::Parse reads the links, the upgrade troops and the skill track in that order,
 * and reports a problem through the reader standing at the offending element. The code after a
 * Fail relies on it not returning, since it goes on to use the value just tested. A skill's parsed
 * type is also its slot in the skills array.
 */
#include "game/content/meta_config.h"

#include <set>

#include <fmt/format.h>

#include "engine/services/browser_service.h"
#include "game/content/item_data.h"

namespace game {

std::string_view ToString(SkillsType type) {
    switch (type) {
        case SkillsType::Attack:
            return "Attack";
        case SkillsType::MaxHealth:
            return "MaxHealth";
        case SkillsType::Defence:
            return "Defence";
    }
    // Reached only by a value outside the enumerators.
    return "Attack";
}

std::optional<SkillsType> SkillsTypeFromString(std::string_view name) {
    // Relies on the enumerators running from 0 to kSkillsTypeCount - 1 without gaps. The match is
    // exact, so "attack" is not found.
    for (int i = 0; i < kSkillsTypeCount; ++i)
        if (ToString(static_cast<SkillsType>(i)) == name) return static_cast<SkillsType>(i);
    return std::nullopt;
}

namespace {

std::string Url(const engine::JsonReader& r, std::string_view field) {
    std::string url = r.Require<std::string>(field);
    // CheckUrl returns the reason for a refusal; an empty string means the address is accepted.
    if (std::string why = engine::BrowserService::CheckUrl(url); !why.empty()) r.Fail(field, why);
    return url;
}

}  // namespace

MetaConfig MetaConfig::Parse(const engine::JsonReader& r, const TroopCatalogue* troops,
                             const engine::SpriteIds& sprites) {
    if (!r.IsObject()) r.Fail("must be an object");
    MetaConfig m;
    m.privacyPolicyUrl = Url(r, "privacyPolicyUrl");
    m.termsOfUseUrl = Url(r, "termsOfUseUrl");

    auto up = r.Object("upgrades");
    m.upgradeDefaultPrice = up.RequireRange("defaultPrice", 0, 1'000'000);
    m.upgradePriceIncreaseFactor = up.RequireRange("priceIncreaseFactor", 0, 1'000'000);
    auto list = up.Array("troops");
    std::set<std::string> seen;
    for (size_t i = 0; i < list.Size(); ++i) {
        auto e = list.At(i);
        std::string id = e.As<std::string>();
        if (!seen.insert(id).second) e.Fail("troop \"" + id + "\" is listed twice");
        // Without a catalogue any id that is not a repeat is accepted. The lookup has to come
        // first, because the two later checks dereference d.
        if (troops) {
            const ItemData* d = troops->Find(id);
            if (!d) e.Fail("unknown troop \"" + id + "\" (not in troops/)");
            if (d->IsEnemy()) e.Fail("troop \"" + id + "\" is an enemy; only the player's upgrade");
            if (!d->upgradableStatsParam)
                e.Fail("troop \"" + id + "\" has no upgradeIndex to keep its upgrades under");
        }
        // Moved only now, since the messages above still need the id. The list keeps the file's
        // order.
        m.upgradeTroops.push_back(std::move(id));
    }

    auto sk = r.Object("skills");
    auto defs = sk.Array("skills");
    // The exact count and the duplicate check on type together fill every slot of m.skills: three
    // entries with no type repeated leave none out.
    if (defs.Size() != static_cast<size_t>(kSkillsTypeCount))
        defs.Fail("needs one entry per skill (Attack, MaxHealth, Defence)");
    std::array<bool, kSkillsTypeCount> have{};
    std::set<int> indices;
    for (size_t i = 0; i < defs.Size(); ++i) {
        auto d = defs.At(i);
        SkillDef def;
        def.name = d.Require<std::string>("name");
        def.Index = d.RequireRange("Index", 0, 1'000'000);
        const std::string type = d.Require<std::string>("type");
        auto t = SkillsTypeFromString(type);
        if (!t) d.Fail("type", "unknown skill \"" + type + "\" (Attack, MaxHealth or Defence)");
        def.type = *t;
        def.Icon = sprites.Optional(d, "Icon");
        const auto k = static_cast<size_t>(def.type);
        if (have[k]) d.Fail("type", "skill \"" + type + "\" is listed twice");
        // Index is separate from type and must be unique as well, because it names the stored
        // level: two skills with Index 0 would share one.
        if (!indices.insert(def.Index).second)
            d.Fail("Index", fmt::format("{} is used by another skill", def.Index));
        have[k] = true;
        m.skills[k] = std::move(def);
    }
    // The number of prices is not tied to anything else here, and an empty list passes.
    auto prices = sk.Array("prices");
    for (size_t i = 0; i < prices.Size(); ++i) {
        auto p = prices.At(i);
        const int v = p.As<int>();
        if (v < 0) p.Fail(fmt::format("must not be negative, got {}", v));
        m.skillPrices.push_back(v);
    }
    return m;
}

}  // namespace game
