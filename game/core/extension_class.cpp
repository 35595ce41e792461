/*
 * Turns a float into short label text in three steps: Abbreviate picks the band and divides,
 * Format places the point and the sign, and RoundedDigits rounds on a string of decimal digits
 * instead of in binary arithmetic. Nothing is kept between calls.
 */
#include "game/core/extension_class.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

namespace {

// |value| rounded half away from zero to `decimals`, as the digits of value * 10^decimals,
// after first taking value to 7 significant digits.
std::string RoundedDigits(float value, int decimals) {
    char buf[32];
    // One digit before the point and six after make the seven significant digits: 1234.5 becomes
    // "1.234500e+03", so mantissa "1234500" and exponent 3.
    std::snprintf(buf, sizeof buf, "%.6e", std::fabs(static_cast<double>(value)));
    // buf: "d.dddddde[+-]XX"
    std::string mantissa;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p != '.') mantissa.push_back(*p);
    const int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    // value = mantissa * 10^(exponent - 6); scaled = mantissa * 10^shift.
    const int shift = exponent - 6 + decimals;
    // No digit has to be dropped, so zeros are appended: 12345678 with 0 decimals has exponent 7
    // and shift 1.
    if (shift >= 0) {
        std::string out = mantissa + std::string(static_cast<size_t>(shift), '0');
        const size_t nz = out.find_first_not_of('0');
        return nz == std::string::npos ? "0" : out.substr(nz);
    }
    const size_t drop = static_cast<size_t>(-shift);
    // The value is below a tenth of the last place and cannot round up: 0.04 with 0 decimals drops
    // 8 of 7 digits. Dropping exactly 7 goes on, since 0.5 must still become 1.
    if (drop > mantissa.size()) return "0";
    std::string kept = mantissa.substr(0, mantissa.size() - drop);
    const char first = mantissa[mantissa.size() - drop];
    if (kept.empty()) kept = "0";
    // Only the first dropped digit decides: 1.25 with 1 decimal keeps "12", sees '5' and gives
    // "13".
    if (first >= '5') {
        // Carry through the kept digits.
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[static_cast<size_t>(i)] == '9') {
                kept[static_cast<size_t>(i)] = '0';
            } else {
                ++kept[static_cast<size_t>(i)];
                break;
            }
        }
        // The carry ran off the front because every kept digit was 9: "99" became "00" and now
        // "100".
        if (i < 0) kept.insert(kept.begin(), '1');
    }
    const size_t nz = kept.find_first_not_of('0');
    return nz == std::string::npos ? "0" : kept.substr(nz);
}

// decimals places, trailing zeros dropped unless fixed.
std::string Format(float value, int decimals, bool fixed) {
    if (!std::isfinite(value)) return "0";
    std::string digits = RoundedDigits(value, decimals);
    // Pads so that at least one digit stands before the point: 0.05 with 1 decimal arrives as "1",
    // becomes "01" and prints "0.1".
    if (digits.size() < static_cast<size_t>(decimals) + 1)
        digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    std::string whole = digits.substr(0, digits.size() - static_cast<size_t>(decimals));
    std::string frac = digits.substr(digits.size() - static_cast<size_t>(decimals));
    if (!fixed)
        while (!frac.empty() && frac.back() == '0')
            frac.pop_back();
    // Tested after rounding so that -0.4 with 0 decimals prints "0", not "-0".
    const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                      frac.find_first_not_of('0') == std::string::npos;
    std::string out = (value < 0 && !zero) ? "-" : "";
    out += whole;
    if (!frac.empty()) out += "." + frac;
    return out;
}

std::string Abbreviate(float num, bool oneDecimalBelowThousand) {
    if (!std::isfinite(num)) return oneDecimalBelowThousand ? "0.0" : "0";
    // Negatives of any size end here, so -5000 prints in full as "-5000".
    if (num < 1000.0f)
        return oneDecimalBelowThousand ? Format(num, 1, true) : Format(num, 0, false);
    if (num < 1000000.0f) return Format(num / 1000.0f, 1, false) + "K";
    if (num < 1000000000.0f) return Format(num / 1000000.0f, 2, false) + "M";
    if (num < 1e12f) return Format(num / 1e9f, 3, false) + "B";
    return Format(num / 1e12f, 3, false) + "T";
}

}  // namespace

std::string ExtensionClass::ToKMB(float num) {
    return Abbreviate(num, false);
}

std::string ExtensionClass::ToKMBonedecimalplace(float num) {
    return Abbreviate(num, true);
}

}  // namespace game
