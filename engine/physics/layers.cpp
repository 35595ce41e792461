/*
 * Keeps one table of layer names, indexed by layer id, and turns names into ids and bit masks.
 * Lookups, definitions and masks all read the same table, so a name added by Define works in later
 * GetMask calls.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/core/log.h"

namespace engine {
namespace {

// Built on first use, so it is ready even for calls made during static initialisation. Ids 9 to 15
// start empty and are what Define hands out.
std::array<std::string, Layers::kCount>& Names() {
    static std::array<std::string, Layers::kCount> names = [] {
        std::array<std::string, Layers::kCount> n;
        n[Layers::kDefault] = "Default";
        n[Layers::kIgnoreRaycast] = "Ignore Raycast";
        n[Layers::kUI] = "UI";
        n[Layers::kPlayer] = "Player";
        n[Layers::kEnemy] = "Enemy";
        n[Layers::kPlayerBullet] = "PlayerBullet";
        n[Layers::kEnemyBullet] = "EnemyBullet";
        n[Layers::kGrid] = "Grid";
        n[Layers::kCard] = "Card";
        return n;
    }();
    return names;
}

template <typename Range>
int MaskOf(const Range& names) {
    int mask = 0;
    for (const auto& name : names) {
        int layer = Layers::NameToLayer(name);
        if (layer < 0) {
            Log::Warn("Physics", "LayerMask: unknown layer \"" + std::string(name) + "\"");
            continue;
        }
        mask |= LayerMask::Of(layer);
    }
    return mask;
}

}  // namespace

int Layers::NameToLayer(std::string_view name) {
    // Free slots hold empty strings, so without this check an empty name would match the first
    // free id.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[layer];
}

int Layers::Define(std::string_view name) {
    if (name.empty()) return -1;
    // Checking first keeps names unique: defining "Enemy" returns 4 and uses up no slot.
    if (int existing = NameToLayer(name); existing >= 0) return existing;
    auto& names = Names();
    for (int i = 0; i < kCount; ++i)
        if (names[i].empty()) {
            names[i] = std::string(name);
            return i;
        }
    return -1;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    return MaskOf(names);
}

int LayerMask::GetMask(const std::vector<std::string>& names) {
    return MaskOf(names);
}

}  // namespace engine
