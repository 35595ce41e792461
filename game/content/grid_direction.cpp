/*
 * Translates between direction names and flag values through one table, so an entry added there
 * serves both lookups.
 */
#include "game/content/grid_direction.h"

#include <utility>

namespace game {

namespace {
constexpr std::array<std::pair<std::string_view, GridDirection>, 10> kNames = {{
    {"None", GridDirection::None},
    {"Up", GridDirection::Up},
    {"UpRight", GridDirection::UpRight},
    {"Right", GridDirection::Right},
    {"DownRight", GridDirection::DownRight},
    {"Down", GridDirection::Down},
    {"DownLeft", GridDirection::DownLeft},
    {"Left", GridDirection::Left},
    {"UpLeft", GridDirection::UpLeft},
    {"All", GridDirection::All},
}};
}  // namespace

std::optional<GridDirection> GridDirectionFromName(std::string_view name) {
    for (const auto& [n, d] : kNames)
        if (n == name) return d;
    return std::nullopt;
}

// Compares whole values, not bits: Up|Right is 1 + 4 = 5, equals no entry and gives "Mixed", while
// 255 gives "All".
std::string_view ToString(GridDirection single) {
    for (const auto& [n, d] : kNames)
        if (d == single) return n;
    return "Mixed";
}

}  // namespace game
