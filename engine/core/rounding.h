// Float-to-integer conversions used by stats: round halves to even, or truncate toward zero.
#pragma once

#include <cmath>
#include <limits>

namespace engine {

inline int RoundToInt(double v) {
    if (!std::isfinite(v)) return 0;
    double r = std::nearbyint(v);  // default FE_TONEAREST: halves go to the even neighbour
    if (r >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

inline float RoundHalfEven(float v) {
    return static_cast<float>(std::nearbyint(v));
}

inline int TruncToInt(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace engine
