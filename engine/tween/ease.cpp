/*
 * Maps easing curves to the names used in authored data and back, through one table searched from
 * the top in both directions.
 */
#include "engine/tween/ease.h"

#include <array>
#include <utility>

namespace engine {
namespace {

// A new curve needs a row here and a larger array size, or it cannot be loaded by name.
constexpr std::array<std::pair<Ease, const char*>, 18> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InCirc, "InCirc"},
    {Ease::OutCirc, "OutCirc"},
    {Ease::InOutCirc, "InOutCirc"},
    {Ease::InBack, "InBack"},
    {Ease::OutBack, "OutBack"},
    {Ease::InOutBack, "InOutBack"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::OutElastic, "OutElastic"},
}};

}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
    // The match is exact, case included: "outback" finds nothing.
    for (const auto& [e, n] : kNames)
        if (name == n) return e;
    return std::nullopt;
}

const char* EaseName(Ease e) {
    for (const auto& [v, n] : kNames)
        if (v == e) return n;
    return "Linear";
}

}  // namespace engine
