/*
 * Reads the settings of the advance between waves over built-in defaults, and picks the strip that
 * scrolls for a ground sprite. Without a data file the defaults are returned; with one, the sprite
 * ids are gathered first so that parsing can check the names it meets.
 */
#include "game/content/battlefield_advance.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace game {

const std::string& BattlefieldAdvance::ScrollingBackgroundFor(const std::string& ground) const {
    auto it = backgrounds.find(ground);
    // The result refers to the argument or to the map's entry, so the caller must keep both alive
    // while using it.
    return it == backgrounds.end() ? ground : it->second;
}

BattlefieldAdvance BattlefieldAdvance::Parse(const engine::JsonReader& r,
                                             const engine::SpriteIds& sprites) {
    if (!r.IsObject()) r.Fail("must be an object");
    static constexpr std::string_view kKnown[] = {
        "DeltaX",         "axis",       "BackgroundWidthDifference", "backgroundCount", "duration",
        "particleSprite", "backgrounds"};
    // A misspelt field is reported instead of silently leaving its default in force.
    for (const std::string& key : r.Keys())
        if (std::find(std::begin(kKnown), std::end(kKnown), key) == std::end(kKnown))
            r.Fail(key, "unknown field");
    BattlefieldAdvance a;
    a.DeltaX = r.OptionalRange("DeltaX", a.DeltaX, 0.0f, 10000.0f);
    if (r.Has("axis")) {
        const glm::vec2 axis = r.Require<glm::vec2>("axis");
        const float len = glm::length(axis);
        // Written as a negated comparison so that a NaN length fails too. An axis of (0, 5) is
        // stored as (0, 1), which keeps distances along it in world units.
        if (!(len > 1e-4f)) r.Fail("axis", "must not be zero");
        a.axis = axis / len;
    }
    a.BackgroundWidthDifference = r.OptionalRange("BackgroundWidthDifference",
                                                  a.BackgroundWidthDifference, 0.001f, 100000.0f);
    a.backgroundCount = r.OptionalRange("backgroundCount", a.backgroundCount, 1, 16);
    a.duration = r.OptionalRange("duration", a.duration, 0.0f, 60.0f);
    if (r.Has("particleSprite")) a.particleSprite = sprites.Optional(r, "particleSprite");
    if (r.Has("backgrounds")) {
        const engine::JsonReader map = r.Object("backgrounds");
        for (const std::string& ground : map.Keys()) {
            // Ground names can be checked only when the sprite ids are listed.
            if (sprites.Listed() && !sprites.Has(ground))
                map.Fail(ground, "unknown sprite \"" + ground + "\" (not in sprites/)");
            a.backgrounds[ground] = sprites.Read(map.Get(ground));
        }
    }
    return a;
}

engine::DataResult<BattlefieldAdvance> LoadBattlefieldAdvance(const engine::DataDir& data) {
    if (!data.Exists(kBattlefieldAdvancePath)) return BattlefieldAdvance{};
    const engine::SpriteIds sprites = engine::SpriteIds::Of(data);
    return data.Load(kBattlefieldAdvancePath, [&sprites](const engine::JsonReader& r) {
        return BattlefieldAdvance::Parse(r, sprites);
    });
}

}  // namespace game
