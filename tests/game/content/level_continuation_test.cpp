// The levels past the authored ones: the shipped continuation repeats the last schedules, each
// time harder, and keeps raising the map buff, within the data's ranges however far a save goes.
#include <gtest/gtest.h>

#include <optional>

#include "engine/data/data_loader.h"
#include "game/content/level_records.h"
#include "game/content/wave_schedule.h"
#include "game/scenes/game_content.h"

namespace game {
namespace {

// Running totals over one schedule. fastestSpawn starts at 1e9 so that the first wave's SpawnRate
// replaces it, and a lower value means a harder schedule.
struct Totals {
    int enemies = 0;
    int budget = 0;
    float fastestSpawn = 1e9f;
};

// A negative enemyBudget counts as zero, so it can't cancel another wave's budget. Enemies are
// summed entry by entry over the subwaves of each wave.
Totals Sum(const WaveSchedule& s) {
    Totals t;
    for (const WaveDef& w : s.waves) {
        t.budget += std::max(0, w.enemyBudget);
        t.fastestSpawn = std::min(t.fastestSpawn, w.SpawnRate);
        for (const WaveDef::SubwaveDef& sw : w.subwaves)
            for (const WaveEnemyEntry& e : sw.enemies)
                t.enemies += e.count;
    }
    return t;
}

class Continuation : public ::testing::Test {
  protected:
    // Loaded once for the suite. A failed load ends this function early and leaves content null.
    static void SetUpTestSuite() {
        auto c = LoadGameContent(engine::DataDir(FORTMERGE_DATA_DIR));
        ASSERT_TRUE(c) << c.Error();
        content = *c;
    }
    static void TearDownTestSuite() { content.reset(); }
    static std::shared_ptr<const GameContent> content;

    static int Authored() { return static_cast<int>(content->levels->mapArrays.size()); }
    static const LevelContinuation& Made() { return *content->levels->map->continuation; }
    // The level is a zero-based index. A null continuation asks for the schedule without any
    // scaling.
    static std::optional<WaveSchedule> At(int level, const LevelContinuation* c) {
        return LevelSchedule(*content->waves, level, Authored(), c);
    }
};
std::shared_ptr<const GameContent> Continuation::content;

TEST_F(Continuation, AuthoredLevelsPlayAsWrittenAndLaterOnesRepeatTheLastCycleHarder) {
    ASSERT_EQ(Authored(), 30);
    ASSERT_TRUE(content->levels->map->continuation);
    const int last = Authored() - 1;
    const auto authored = At(last, &Made());
    ASSERT_TRUE(authored);
    EXPECT_EQ(Sum(*authored).enemies, Sum(content->waves->at(last)).enemies);

    // Level 30 is level 20 again, ten levels on: 1 + 0.03 x 10 times the enemies and budgets.
    EXPECT_EQ(ContinuationBaseLevel(30, 30, Made()), 20);
    // The repeated cycle is indices 20 to 29: 39 is nine levels into it and gives 29, while 40
    // wraps back to 20.
    EXPECT_EQ(ContinuationBaseLevel(39, 30, Made()), 29);
    EXPECT_EQ(ContinuationBaseLevel(40, 30, Made()), 20);
    const auto made = At(30, &Made());
    ASSERT_TRUE(made);
    const Totals base = Sum(content->waves->at(20)), more = Sum(*made);
    // Counts are whole numbers, so the scaled total can't be expected to hit 1.3 exactly.
    EXPECT_NEAR(more.enemies, base.enemies * 1.3, base.enemies * 0.1);
    EXPECT_NEAR(more.budget, base.budget * 1.3, 4);
    EXPECT_LT(more.fastestSpawn, base.fastestSpawn);
    const auto boss = At(34, &Made());  // level 24's, a boss level with its castle
    ASSERT_TRUE(boss && boss->castle && content->waves->at(24).castle);
    EXPECT_FLOAT_EQ(boss->castle->health, content->waves->at(24).castle->health * 1.3f);

    // Further on, always more than the authored level it repeats and than the last authored.
    int previous = 0;
    // The levels after 29 all end in 9 and so repeat index 29, which compares the same schedule at
    // growing distances.
    for (int level : {29, 49, 99, 499, 9999}) {
        const auto s = At(level, &Made());
        ASSERT_TRUE(s) << level;
        const Totals t = Sum(*s);
        EXPECT_GT(t.budget, previous) << level;
        previous = t.budget;
        EXPECT_LE(t.budget, 1000000) << level;
        for (const WaveDef& w : s->waves)
            EXPECT_GT(w.SpawnRate, 0.0f) << level;
    }
}

TEST_F(Continuation, WithoutOneTheLastScheduleReplaysAsItIs) {
    // Index 57 is far past the last authored one, 29, and must give that schedule's own enemy
    // count.
    const auto s = At(57, nullptr);
    ASSERT_TRUE(s);
    EXPECT_EQ(Sum(*s).enemies, Sum(content->waves->at(29)).enemies);
}

TEST_F(Continuation, TheMapBuffKeepsRisingPastItsTable) {
    const Map& map = *content->levels->map;
    const Map::BMapBuff last = map.GetCurrentMapBuff(29);
    const Map::BMapBuff fifty = map.GetCurrentMapBuff(49);
    const Map::BMapBuff far = map.GetCurrentMapBuff(1000000);
    // Index 49 is twenty levels past 29, and the buff there is 1.4 times the last one.
    EXPECT_FLOAT_EQ(fifty.AttackBuffNet, last.AttackBuffNet * 1.4f);
    EXPECT_FLOAT_EQ(fifty.HPbuffNet, last.HPbuffNet * 1.4f);
    EXPECT_GT(far.HPbuffNet, fifty.HPbuffNet);
    // Infinity would pass the comparison above, so a float overflow at a huge level needs its own
    // check.
    EXPECT_TRUE(std::isfinite(far.HPbuffNet));
}

}  // namespace
}  // namespace game
