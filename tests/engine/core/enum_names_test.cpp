#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/enum_names.h"

using namespace engine;

namespace {

enum class Tier { Normal = 0, Mid = 1, Rare = 2 };
// Gaps in the numbering, and members out of declaration order in the table.
enum class Sound { Spawn = 0, Pick = 1, Upgrade = 4, Win = 13, Lose = 14 };
enum class Signed : int8_t { Below = -1, Zero = 0, Above = 1 };
enum class Flags : uint32_t { None = 0, Move = 1, Area = 2, Slow = 4, Heavy = 8, MoveArea = 3 };

constexpr auto kTiers = SequentialEnumNames<Tier>({"Normal", "Mid", "Rare"});
constexpr auto kSounds = MakeEnumNames<Sound>({
    {Sound::Win, "Win"},
    {Sound::Spawn, "Spawn"},
    {Sound::Upgrade, "Upgrade"},
    {Sound::Pick, "Pick"},
    {Sound::Lose, "Lose"},
});
constexpr auto kSigned = MakeEnumNames<Signed>({
    {Signed::Zero, "Zero"},
    {Signed::Above, "Above"},
    {Signed::Below, "Below"},
});
constexpr auto kFlags = MakeEnumNames<Flags>({
    {Flags::None, "None"},
    {Flags::Move, "Move"},
    {Flags::Area, "Area"},
    {Flags::Slow, "Slow"},
    {Flags::Heavy, "Heavy"},
});

// Tables are usable in constant expressions.
static_assert(kTiers.size() == 3);
static_assert(kTiers.Name(Tier::Rare) == "Rare");
static_assert(kTiers.Parse("Mid") == Tier::Mid);
static_assert(!kSounds.Parse("Unknown").has_value());
static_assert(kSounds.Name(Sound::Upgrade) == "Upgrade");

// Whether the table F builds is a constant: a table that repeats a value or a name, or holds
// an empty name, is not, so declaring it constexpr fails to compile.
template <int>
struct Probe {};
template <typename F>
constexpr bool BuildsAtCompileTime(F) {
    return requires {
        typename Probe<(F{}(), 0)>;
    };
}
static_assert(BuildsAtCompileTime([] { return SequentialEnumNames<Tier>({"Normal", "Mid"}); }));
static_assert(!BuildsAtCompileTime([] { return SequentialEnumNames<Tier>({"Normal", "Normal"}); }));
static_assert(!BuildsAtCompileTime([] { return SequentialEnumNames<Tier>({"Normal", ""}); }));
static_assert(!BuildsAtCompileTime([] {
    return MakeEnumNames<Sound>({{Sound::Win, "Win"}, {Sound::Win, "Victory"}});
}));

}  // namespace

TEST(EnumNames, NamesAndParsesEveryMemberBothWays) {
    for (const auto& e : kTiers)
        EXPECT_EQ(kTiers.Parse(kTiers.Name(e.value)), e.value) << e.name;
    for (const auto& e : kSounds)
        EXPECT_EQ(kSounds.Parse(kSounds.Name(e.value)), e.value) << e.name;
    for (const auto& e : kSigned)
        EXPECT_EQ(kSigned.Parse(kSigned.Name(e.value)), e.value) << e.name;
    EXPECT_EQ(kSigned.Name(Signed::Below), "Below");
    EXPECT_EQ(kSounds[0].value, Sound::Win);  // table order is kept
}

TEST(EnumNames, ValuesOutsideTheTableGetTheFallback) {
    struct Case {
        std::string_view got, want;
    };
    const Case cases[] = {
        {kTiers.Name(static_cast<Tier>(3)), "Unknown"},     // just past a sequential table
        {kTiers.Name(static_cast<Tier>(-1)), "Unknown"},    // below it
        {kSounds.Name(static_cast<Sound>(2)), "Unknown"},   // in a gap
        {kSounds.Name(static_cast<Sound>(15)), "Unknown"},  // past the last
        {kSigned.Name(static_cast<Signed>(-2)), "Unknown"},
        {kFlags.Name(Flags::MoveArea, ""), ""},  // a combination is no member's name
        {kFlags.Name(Flags::None, ""), "None"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want);
    EXPECT_FALSE(kSounds.Contains(static_cast<Sound>(2)));
    EXPECT_TRUE(kSounds.Contains(Sound::Lose));
}

TEST(EnumNames, ParseTakesOnlyTheExactName) {
    for (std::string_view text : {"", "rare", "RARE", " Rare", "Rare ", "Rar", "Rarer", "2"})
        EXPECT_FALSE(kTiers.Parse(text).has_value()) << '"' << text << '"';
    EXPECT_EQ(kTiers.Parse("Rare"), Tier::Rare);
}

TEST(EnumNames, JoinFlagsListsTheMembersSetInTableOrder) {
    struct Case {
        Flags flags;
        std::string want;
    };
    const Case cases[] = {
        {Flags::None, ""},
        {Flags::Slow, "Slow"},
        {Flags::MoveArea, "Move, Area"},
        {static_cast<Flags>(8 | 2 | 1), "Move, Area, Heavy"},
        {static_cast<Flags>(16), ""},  // bits no member has
        {static_cast<Flags>(16 | 4), "Slow"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kFlags.JoinFlags(c.flags), c.want) << static_cast<uint32_t>(c.flags);
    EXPECT_EQ(kFlags.JoinFlags(Flags::MoveArea, "|"), "Move|Area");
}
