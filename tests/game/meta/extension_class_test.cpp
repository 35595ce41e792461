// The abbreviated number format of balance, health and armour labels.
#include <gtest/gtest.h>

#include "game/core/extension_class.h"

using game::ExtensionClass;

TEST(ToKMB, FormatsEveryBandAsAuthored) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {
        {0, "0"},
        {999, "999"},
        {999.4f, "999"},
        {999.6f, "1000"},  // rounding reaches the next unit; the band stays
        {12.5f, "13"},     // half away from zero
        {-5000, "-5000"},  // negatives are never abbreviated
        {-2.5f, "-3"},
        {-0.4f, "0"},
        {1000, "1K"},
        {1050, "1.1K"},  // 1.05 at 7 significant digits, then half away from zero
        {1500, "1.5K"},
        {2000, "2K"},
        {12345, "12.3K"},
        {999950, "1000K"},
        {1000000, "1M"},
        {1234567, "1.23M"},
        {1005000, "1.01M"},
        {2500000000.0f, "2.5B"},
        {1234567890.0f, "1.235B"},
        {3e12f, "3T"},
        {4.5e15f, "4500T"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtensionClass::ToKMB(c.value), c.shown) << c.value;
}

TEST(ToKMB, OneDecimalVariantFixesOneDecimalBelowAThousand) {
    EXPECT_EQ(ExtensionClass::ToKMBonedecimalplace(12), "12.0");
    EXPECT_EQ(ExtensionClass::ToKMBonedecimalplace(0), "0.0");
    EXPECT_EQ(ExtensionClass::ToKMBonedecimalplace(99.95f), "100.0");
    EXPECT_EQ(ExtensionClass::ToKMBonedecimalplace(-1.25f), "-1.3");
    EXPECT_EQ(ExtensionClass::ToKMBonedecimalplace(1500), "1.5K");
}
