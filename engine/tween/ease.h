// Easing curves for tweens: the standard Penner shapes mapping normalised time 0..1 to progress,
// plus the damped oscillation that punch tweens add to their start value.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>

namespace engine {

// A new value also needs a case in EvaluateEase and a row in the name table; without them it
// evaluates as a straight line and reports its name as "Linear".
enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

namespace easing {

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kBackOvershoot = 1.70158f;

inline float Linear(float t) {
    return t;
}
inline float InQuad(float t) {
    return t * t;
}
inline float OutQuad(float t) {
    return 1.0f - (1.0f - t) * (1.0f - t);
}
inline float InOutQuad(float t) {
    if (t < 0.5f) return 2.0f * t * t;
    // u runs from 1 down to 0 over the second half, so both halves meet at 0.5. At t = 0.75, u is
    // 0.5 and the result 0.875.
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u / 2.0f;
}
inline float InCubic(float t) {
    return t * t * t;
}
inline float OutCubic(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}
inline float InOutCubic(float t) {
    if (t < 0.5f) return 4.0f * t * t * t;
    const float u = -2.0f * t + 2.0f;
    return 1.0f - u * u * u / 2.0f;
}
inline float InSine(float t) {
    return 1.0f - std::cos(t * kPi / 2.0f);
}
inline float OutSine(float t) {
    return std::sin(t * kPi / 2.0f);
}
inline float InOutSine(float t) {
    return -(std::cos(kPi * t) - 1.0f) / 2.0f;
}
inline float InCirc(float t) {
    // The fmax keeps rounding, or a t slightly above 1, from putting a negative number under the
    // root, which would give NaN.
    return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t));
}
inline float OutCirc(float t) {
    const float u = t - 1.0f;
    return std::sqrt(std::fmax(0.0f, 1.0f - u * u));
}
inline float InOutCirc(float t) {
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - u * u))) / 2.0f;
    }
    const float u = -2.0f * t + 2.0f;
    return (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f) / 2.0f;
}
inline float InBack(float t) {
    constexpr float c1 = kBackOvershoot;
    constexpr float c3 = c1 + 1.0f;
    return c3 * t * t * t - c1 * t * t;
}
inline float OutBack(float t) {
    constexpr float c1 = kBackOvershoot;
    constexpr float c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}
inline float InOutBack(float t) {
    // Each half is drawn at half height, which would halve the overshoot too; the factor 1.525
    // widens it again to about 0.1 on each side.
    constexpr float c2 = kBackOvershoot * 1.525f;
    if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((c2 + 1.0f) * u - c2) / 2.0f;
    }
    const float u = 2.0f * t - 2.0f;
    return (u * u * ((c2 + 1.0f) * u + c2) + 2.0f) / 2.0f;
}
// Four parabolas of the same steepness. The first falls to 1 at t = 1/2.75; each later one is
// shifted to its own lowest point (0.75, 0.9375, 0.984375) and touches 1 again where the next
// begins.
inline float OutBounce(float t) {
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}
inline float OutElastic(float t) {
    constexpr float c4 = 2.0f * kPi / 3.0f;
    // The formula itself misses the end slightly: at t = 1 it gives about 1.0005, so both ends are
    // returned exactly.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return std::exp2(-10.0f * t) * std::sin((t * 10.0f - 0.75f) * c4) + 1.0f;
}

}  // namespace easing

// t is passed on unclamped, so callers keep it in 0..1. A value outside the enum falls through to
// t itself.
inline float EvaluateEase(Ease e, float t) {
    switch (e) {
        case Ease::Linear:
            return easing::Linear(t);
        case Ease::InQuad:
            return easing::InQuad(t);
        case Ease::OutQuad:
            return easing::OutQuad(t);
        case Ease::InOutQuad:
            return easing::InOutQuad(t);
        case Ease::InCubic:
            return easing::InCubic(t);
        case Ease::OutCubic:
            return easing::OutCubic(t);
        case Ease::InOutCubic:
            return easing::InOutCubic(t);
        case Ease::InSine:
            return easing::InSine(t);
        case Ease::OutSine:
            return easing::OutSine(t);
        case Ease::InOutSine:
            return easing::InOutSine(t);
        case Ease::InCirc:
            return easing::InCirc(t);
        case Ease::OutCirc:
            return easing::OutCirc(t);
        case Ease::InOutCirc:
            return easing::InOutCirc(t);
        case Ease::InBack:
            return easing::InBack(t);
        case Ease::OutBack:
            return easing::OutBack(t);
        case Ease::InOutBack:
            return easing::InOutBack(t);
        case Ease::OutBounce:
            return easing::OutBounce(t);
        case Ease::OutElastic:
            return easing::OutElastic(t);
    }
    return t;
}

// Names as authored data writes them ("OutBack"); nullopt for an unknown name.
std::optional<Ease> EaseFromName(std::string_view name);
// Returns a string literal, so the pointer stays valid; a value missing from the table reads as
// "Linear".
const char* EaseName(Ease e);

// Offset (in units of the punch amount) of a punch at eased time t: vibrato half-swings whose
// size shrinks linearly to 0 at t = 1, so the value ends exactly where it started. Elasticity
// 0..1 scales the swings past the start value (0: the value never crosses it).
inline float PunchCurve(float t, int vibrato, float elasticity) {
    // Both ends are exact zeros, free of the sine's rounding. In between, with vibrato 10 and
    // elasticity 0.5, t = 0.05 gives 0.95 and t = 0.15 gives -0.425.
    if (t <= 0.0f || t >= 1.0f) return 0.0f;
    float s = std::sin(t * static_cast<float>(vibrato) * easing::kPi);
    if (s < 0.0f) s *= elasticity;
    return s * (1.0f - t);
}

}  // namespace engine
