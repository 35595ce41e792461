// The abbreviated number format of every balance, health and armour label: 999, 1.5K, 1.23M,
// 2.5B, 3T. Invariant culture: a point as decimal separator and no digit grouping.
#pragma once

#include <string>

namespace game {

struct ExtensionClass {
    // Below 1,000 (negatives included) as a whole number; then K with at most 1 decimal, M with
    // at most 2, B and T with at most 3. The value is taken to the 7 significant digits of
    // single precision, then rounded half away from zero; the band comes from the unrounded
    // value, so 999,950 shows as 1000K.
    static std::string ToKMB(float num);
    // The same, except that values below 1,000 show exactly one decimal ("12.0").
    static std::string ToKMBonedecimalplace(float num);
};

}  // namespace game
