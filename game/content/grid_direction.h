// Bit flags naming the eight neighbours of a grid cell. Building definitions carry the set of
// directions in which their merges open locked neighbours; merge previews light the same set.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class GridDirection : uint8_t {
    None = 0,
    Up = 1,
    UpRight = 2,
    Right = 4,
    DownRight = 8,
    Down = 16,
    DownLeft = 32,
    Left = 64,
    UpLeft = 128,
    All = 255,
};

constexpr GridDirection operator|(GridDirection a, GridDirection b) {
    return static_cast<GridDirection>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr GridDirection operator&(GridDirection a, GridDirection b) {
    return static_cast<GridDirection>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool HasDirection(GridDirection set, GridDirection d) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(d)) != 0;
}

// The visiting order of every neighbour walk: clockwise from Up.
inline constexpr std::array<GridDirection, 8> kNeighbourOrder = {
    GridDirection::Up,   GridDirection::UpRight,  GridDirection::Right, GridDirection::DownRight,
    GridDirection::Down, GridDirection::DownLeft, GridDirection::Left,  GridDirection::UpLeft,
};

// "Up", "DownLeft", "None", "All"...; nullopt for anything else.
std::optional<GridDirection> GridDirectionFromName(std::string_view name);
std::string_view ToString(GridDirection single);

}  // namespace game
