// The battlefield advance between waves (data/layouts/advance.json): how far and how long the
// scenery scrolls, how the strip of backgrounds is laid out, and the scrolling background of
// each battlefield theme, keyed by the theme's ground sprite.
#pragma once

#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "engine/data/data_loader.h"
#include "engine/data/json_reader.h"
#include "engine/data/sprite_ids.h"

namespace game {

struct BattlefieldAdvance {
    // World units of one advance.
    float DeltaX = 120.0f;
    // Unit vector the battlefield advances along (the scenery scrolls the other way).
    glm::vec2 axis{0.0f, 1.0f};
    // Spacing of two backgrounds along the axis.
    float BackgroundWidthDifference = 209.8f;
    int backgroundCount = 3;
    float duration = 1.8f;
    // Dust kicked up while advancing (a sprite id; empty: plain particles).
    std::string particleSprite;
    // Ground sprite of a theme -> the strip that tiles along the axis (every other copy is
    // mirrored). A theme without an entry scrolls its own ground.
    std::map<std::string, std::string> backgrounds;

    // The strip for a ground sprite.
    const std::string& ScrollingBackgroundFor(const std::string& ground) const;

    static BattlefieldAdvance Parse(const engine::JsonReader& r,
                                    const engine::SpriteIds& sprites = {});
};

inline constexpr const char* kBattlefieldAdvancePath = "layouts/advance.json";

// The file's values, or the defaults without one.
engine::DataResult<BattlefieldAdvance> LoadBattlefieldAdvance(const engine::DataDir& data);

}  // namespace game
