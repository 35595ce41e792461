// Reading helpers the content loaders share: enumerations written by name (an unknown name
// lists the allowed ones), sprite ids, colours, and the sane bounds every number field of the
// content files keeps (docs/data-format.md, "Ranges").
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/data/json_reader.h"

namespace game {

// The bounds of the range conventions (docs/data-format.md). Every loader of authored content
// uses these, so the same kind of number has the same range in every file.
namespace bounds {
inline constexpr float kFactor = 100.0f;     // multipliers: above 0, at most this
inline constexpr float kPercent = 100.0f;    // chances and shares
inline constexpr float kSlider = 1000.0f;    // percent scalers (100 = x1)
inline constexpr float kSeconds = 600.0f;    // intervals, delays, durations
inline constexpr float kDistance = 1000.0f;  // world units (the battlefield is ~187 tall)
inline constexpr float kRadius = 200.0f;     // ranges and radii, world units
inline constexpr float kSpeed = 100.0f;      // world units per second
inline constexpr float kHealth = 1.0e7f;     // hit points, damage, armour
inline constexpr int kCount = 1000;          // counts of things
inline constexpr int kPrice = 1000000;       // coins, build points
inline constexpr float kScale = 20.0f;       // sizes relative to the authored picture
}  // namespace bounds

// The names of a sequential enumeration 0..count-1, as its ToString gives them.
template <class E>
std::vector<std::string_view> NamesOf(int count) {
    std::vector<std::string_view> out;
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(ToString(static_cast<E>(i)));
    return out;
}

// The enumeration named at this node (values 0..count-1).
template <class E>
E EnumAt(const engine::JsonReader& node, int count) {
    return static_cast<E>(node.AsChoice(NamesOf<E>(count)));
}

// An optional member naming a value of a sequential enumeration.
template <class E>
E ReadEnum(const engine::JsonReader& r, std::string_view field, E fallback, int count) {
    return r.Has(field) ? EnumAt<E>(r.Get(field), count) : fallback;
}

// A colour [r, g, b, a], each part 0..1.
inline glm::vec4 ReadColor(const engine::JsonReader& r, std::string_view field,
                           glm::vec4 fallback) {
    if (!r.Has(field)) return fallback;
    const glm::vec4 c = r.Require<glm::vec4>(field);
    for (int i = 0; i < 4; ++i)
        if (c[i] < 0.0f || c[i] > 1.0f)
            r.Fail(field, fmt::format("colour parts must be 0..1, got {}", c[i]));
    return c;
}

// A world position, each part within kDistance of the origin.
inline glm::vec3 ReadPosition(const engine::JsonReader& r, std::string_view field,
                              glm::vec3 fallback) {
    if (!r.Has(field)) return fallback;
    const glm::vec3 p = r.Require<glm::vec3>(field);
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i]) > bounds::kDistance)
            r.Fail(field, fmt::format("each part must be within -{0}..{0}, got {1}",
                                      bounds::kDistance, p[i]));
    return p;
}

// A multiplier: above 0 and at most kFactor.
inline float ReadFactor(const engine::JsonReader& r, std::string_view field, float fallback) {
    return r.OptionalAbove(field, fallback, 0.0f, bounds::kFactor);
}

}  // namespace game
