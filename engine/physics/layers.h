// Named physics layers (an object's `layer` is one of these ids) and the bit masks that queries
// and the collision matrix use.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Layers {
  public:
    // Box2D filters on 16 category bits, so that is how many layers there can be.
    static constexpr int kCount = 16;

    static constexpr int kDefault = 0;
    static constexpr int kIgnoreRaycast = 1;
    static constexpr int kUI = 2;
    static constexpr int kPlayer = 3;
    static constexpr int kEnemy = 4;
    static constexpr int kPlayerBullet = 5;
    static constexpr int kEnemyBullet = 6;
    static constexpr int kGrid = 7;
    static constexpr int kCard = 8;

    // -1 for a name that is not defined.
    static int NameToLayer(std::string_view name);
    // Empty for an id without a name (or out of range).
    static std::string LayerToName(int layer);
    // Gives a name the first free id; returns the existing id for a known name, -1 when all
    // ids are taken or the name is empty.
    static int Define(std::string_view name);
};

struct LayerMask {
    static constexpr int kEverything = -1;
    static constexpr int kNothing = 0;
    // Every layer except "Ignore Raycast": what point and ray queries use unless told otherwise.
    static constexpr int kDefaultRaycastLayers = ~(1 << Layers::kIgnoreRaycast);

    // Unknown names are skipped with a warning, so a typo in data shows up in the log.
    static int GetMask(std::initializer_list<std::string_view> names);
    static int GetMask(const std::vector<std::string>& names);
    static constexpr int Of(int layer) {
        return layer >= 0 && layer < Layers::kCount ? (1 << layer) : 0;
    }
    static constexpr bool Contains(int mask, int layer) { return (mask & Of(layer)) != 0; }
};

}  // namespace engine
