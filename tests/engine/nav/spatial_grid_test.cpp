#include "engine/nav/spatial_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The behaviour the index must reproduce: items in registration order, strictly smaller wins.
struct LinearModel {
    struct Entry {
        int id;
        glm::vec3 p;
    };
    std::vector<Entry> items;  // registration order

    void Insert(int id, glm::vec3 p) { items.push_back({id, p}); }
    void Move(int id, glm::vec3 p) {
        for (Entry& e : items)
            if (e.id == id) e.p = p;
    }
    void Remove(int id) {
        items.erase(
            std::remove_if(items.begin(), items.end(), [id](const Entry& e) { return e.id == id; }),
            items.end());
    }
    template <class F>
    std::optional<int> Nearest(glm::vec3 q, F filter) const {
        std::optional<int> best;
        float bestD = std::numeric_limits<float>::infinity();
        for (const Entry& e : items) {
            if (!filter(e.id)) continue;
            const float d = SpatialGrid::DistanceSq(q, e.p);
            if (d < bestD) {
                bestD = d;
                best = e.id;
            }
        }
        return best;
    }
    std::vector<int> InRadius(glm::vec3 c, float r) const {
        std::vector<int> out;
        for (const Entry& e : items)
            if (SpatialGrid::DistanceSq(c, e.p) <= r * r) out.push_back(e.id);
        std::sort(out.begin(), out.end());
        return out;
    }
};

struct GridShape {
    const char* name;
    float cell;
};

class SpatialGridRandomized : public ::testing::TestWithParam<GridShape> {};

// Positions snap to a coarse lattice so equal distances (ties) are frequent; some fall outside
// the grid bounds and some carry a height.
TEST_P(SpatialGridRandomized, NearestAndRadiusMatchLinearScan) {
    SpatialGrid grid({-20.f, -20.f}, {20.f, 20.f}, GetParam().cell);
    LinearModel model;
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> lattice(-60, 60);  // x 0.5 -> [-30, 30], bounds are 20
    std::uniform_int_distribution<int> idDist(0, 2999);
    std::uniform_int_distribution<int> op(0, 99);
    std::vector<char> present(3000, 0);
    auto randomPoint = [&] {
        const float z = op(rng) < 15 ? 0.5f * static_cast<float>(lattice(rng) % 4) : 0.f;
        return glm::vec3(0.5f * lattice(rng), 0.5f * lattice(rng), z);
    };
    const auto all = [](int) { return true; };
    const auto odd = [](int id) { return id % 2 == 1; };
    const auto none = [](int) { return false; };

    int queries = 0, ties = 0;
    for (int step = 0; step < 12000; ++step) {
        const int id = idDist(rng);
        const int o = op(rng);
        if (o < 45) {
            const glm::vec3 p = randomPoint();
            ASSERT_EQ(grid.Insert(id, p), !present[id]);
            if (!present[id]) model.Insert(id, p);
            present[id] = 1;
        } else if (o < 75) {
            const glm::vec3 p = randomPoint();
            ASSERT_EQ(grid.Move(id, p), static_cast<bool>(present[id]));
            if (present[id]) model.Move(id, p);
        } else if (o < 90) {
            ASSERT_EQ(grid.Remove(id), static_cast<bool>(present[id]));
            if (present[id]) model.Remove(id);
            present[id] = 0;
        }
        ASSERT_EQ(grid.Size(), static_cast<int>(model.items.size()));
        if (step % 7 == 0) {
            // Queries run on the per-cell lists or, half of the time, on the packed copy.
            if (step % 2 == 0) grid.Compact();
            const glm::vec3 q = randomPoint();
            ++queries;
            const auto expected = model.Nearest(q, all);
            ASSERT_EQ(grid.Nearest(q), expected) << "step " << step;
            ASSERT_EQ(grid.Nearest(q, odd), model.Nearest(q, odd)) << "step " << step;
            if (step % 70 == 0) {
                ASSERT_EQ(grid.Nearest(q, none), std::nullopt);  // scans every cell
            }
            if (expected) {
                const float d = SpatialGrid::DistanceSq(q, grid.PositionOf(*expected));
                ties += std::count_if(model.items.begin(), model.items.end(), [&](auto& e) {
                            return SpatialGrid::DistanceSq(q, e.p) == d;
                        }) > 1;
            }
        }
        if (step % 53 == 0) {
            if (step % 2 == 0) grid.Compact();
            const glm::vec3 c = randomPoint();
            const float r = 0.25f * static_cast<float>(op(rng) % 40);
            std::vector<int> got;
            grid.QueryRadius(c, r, got);
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, model.InRadius(c, r)) << "step " << step;
        }
    }
    // The lattice must really have exercised the tie rule.
    EXPECT_GT(ties, queries / 10);
}

INSTANTIATE_TEST_SUITE_P(CellSizes, SpatialGridRandomized,
                         ::testing::Values(GridShape{"Fine", 0.3f}, GridShape{"Typical", 2.f},
                                           GridShape{"Coarse", 15.f}, GridShape{"OneCell", 100.f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Compaction counts only the span of occupied cells; a small group moving across a fine grid
// (and the grid emptied in between) must still answer like the lists for queries reaching past
// either end of the span.
TEST(SpatialGrid, CompactedSmallGroupMovingAcrossAFineGrid) {
    SpatialGrid grid({-30.f, -30.f}, {30.f, 30.f}, 0.5f);
    LinearModel model;
    for (int round = 0; round < 2; ++round) {
        for (int id = 0; id < 5; ++id) {
            const glm::vec3 p(-29.f + static_cast<float>(id), -29.f + 0.3f * id, 0.f);
            ASSERT_TRUE(grid.Insert(id, p));
            model.Insert(id, p);
        }
        for (int step = 0; step < 60; ++step) {
            for (int id = 0; id < 5; ++id) {
                const glm::vec3 p(-29.f + static_cast<float>(id + step), -29.f + step * 0.9f, 0.f);
                ASSERT_TRUE(grid.Move(id, p));
                model.Move(id, p);
            }
            grid.Compact();
            ASSERT_TRUE(grid.IsCompact());
            for (const glm::vec3 q : {glm::vec3(-30.f, -30.f, 0.f), glm::vec3(30.f, 30.f, 0.f),
                                      glm::vec3(-29.f + step, -29.f + step * 0.9f, 0.f)}) {
                ASSERT_EQ(grid.Nearest(q), model.Nearest(q, [](int) { return true; }));
                std::vector<int> got;
                grid.QueryRadius(q, 4.f, got);
                // The packed runs under the circle or its square, tested by the caller, give
                // the same ids in the same order.
                std::vector<int> fromRuns, fromSquare;
                auto keep = [&](std::vector<int>& out) {
                    return [&](int b, int e) {
                        ASSERT_LT(b, e);
                        for (int k = b; k < e; ++k) {
                            const int id = grid.PackedId(k);
                            if (SpatialGrid::DistanceSq(q, grid.PositionOf(id)) <= 16.f)
                                out.push_back(id);
                        }
                    };
                };
                grid.ForEachRunInRadius(q, 4.f, keep(fromRuns));
                grid.ForEachRunInSquare(glm::vec2(q), 4.f, keep(fromSquare));
                ASSERT_EQ(fromRuns, got) << "step " << step;
                ASSERT_EQ(fromSquare, got) << "step " << step;
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, model.InRadius(q, 4.f)) << "step " << step;
            }
        }
        for (int id = 0; id < 5; ++id) {
            ASSERT_TRUE(grid.Remove(id));
            model.Remove(id);
        }
        grid.Compact();
        EXPECT_EQ(grid.Nearest({0.f, 0.f, 0.f}), std::nullopt);
        std::vector<int> got;
        grid.QueryRadius({0.f, 0.f, 0.f}, 100.f, got);
        EXPECT_TRUE(got.empty());
    }
}

TEST(SpatialGrid, TiesGoToTheEarlierRegistrationAndReinsertRanksLast) {
    SpatialGrid grid({0.f, 0.f}, {10.f, 10.f}, 1.f);
    ASSERT_TRUE(grid.Insert(7, glm::vec2(6.f, 5.f)));  // registered first
    ASSERT_TRUE(grid.Insert(3, glm::vec2(4.f, 5.f)));  // same distance from (5, 5)
    EXPECT_EQ(grid.Nearest(glm::vec3(5.f, 5.f, 0.f)), 7);
    // Moving keeps the registration; removing and inserting again does not.
    ASSERT_TRUE(grid.Move(7, glm::vec2(5.f, 6.f)));
    EXPECT_EQ(grid.Nearest(glm::vec3(5.f, 5.f, 0.f)), 7);
    ASSERT_TRUE(grid.Remove(7));
    ASSERT_TRUE(grid.Insert(7, glm::vec2(5.f, 6.f)));
    EXPECT_EQ(grid.Nearest(glm::vec3(5.f, 5.f, 0.f)), 3);
    // Re-bucketing with another cell size keeps the order too.
    grid.Configure({-5.f, -5.f}, {15.f, 15.f}, 3.f);
    EXPECT_EQ(grid.Nearest(glm::vec3(5.f, 5.f, 0.f)), 3);
    EXPECT_EQ(grid.Nearest(glm::vec3(5.f, 5.f, 0.f), [](int id) { return id != 3; }), 7);
}

// The earlier item sits exactly on the far edge of the query's cell: its distance equals the
// lower bound of the unvisited cells, which must not be pruned.
TEST(SpatialGrid, TieAcrossACellBoundaryIsNotPruned) {
    SpatialGrid grid({0.f, 0.f}, {4.f, 4.f}, 1.f);
    grid.Insert(10, glm::vec2(2.f, 0.5f));  // cell (2, 0), registered first
    grid.Insert(11, glm::vec2(1.f, 0.5f));  // cell (1, 0), the query's own cell
    EXPECT_EQ(grid.Nearest(glm::vec3(1.5f, 0.5f, 0.f)), 10);
}

TEST(SpatialGrid, HeightCountsInTheDistance) {
    SpatialGrid grid({0.f, 0.f}, {10.f, 10.f}, 1.f);
    grid.Insert(0, glm::vec3(5.f, 5.f, 3.f));  // right above the query point, but high up
    grid.Insert(1, glm::vec3(7.f, 5.f, 0.f));
    EXPECT_EQ(grid.Nearest(glm::vec3(5.f, 5.f, 0.f)), 1);
    EXPECT_EQ(grid.Nearest(glm::vec3(5.f, 5.f, 2.f)), 0);
}

TEST(SpatialGrid, FarAwayItemIsFoundThroughManyEmptyCells) {
    SpatialGrid grid({0.f, 0.f}, {100.f, 100.f}, 0.5f);
    grid.Insert(4, glm::vec2(99.f, 99.f));
    grid.Insert(5, glm::vec2(-500.f, 3.f));  // outside the bounds, clamped into a border cell
    EXPECT_EQ(grid.Nearest(glm::vec3(1.f, 1.f, 0.f)), 4);
    EXPECT_EQ(grid.Nearest(glm::vec3(-300.f, 0.f, 0.f)), 5);
}

TEST(SpatialGrid, RejectsBadIdsAndNeverReturnsNonFiniteItems) {
    SpatialGrid grid;
    EXPECT_FALSE(grid.Insert(-1, glm::vec2(0.f)));
    EXPECT_FALSE(grid.Insert(SpatialGrid::kMaxId + 1, glm::vec2(0.f)));
    EXPECT_TRUE(grid.Insert(2, glm::vec2(1.f)));
    EXPECT_FALSE(grid.Insert(2, glm::vec2(1.f)));
    EXPECT_FALSE(grid.Move(9, glm::vec2(0.f)));
    EXPECT_FALSE(grid.Remove(9));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    grid.Insert(0, glm::vec2(nan, 0.f));
    grid.Insert(1, glm::vec2(inf, inf));
    EXPECT_EQ(grid.Nearest(glm::vec3(1000.f, 1000.f, 0.f)), 2);
    grid.Remove(2);
    EXPECT_EQ(grid.Nearest(glm::vec3(0.f)), std::nullopt);
    EXPECT_EQ(grid.Nearest(glm::vec3(nan, 0.f, 0.f)), std::nullopt);
    std::vector<int> out{42};
    grid.QueryRadius(glm::vec3(0.f), -1.f, out);
    EXPECT_TRUE(out.empty());
}

TEST(SpatialGrid, DegenerateConfigurationStillAnswers) {
    SpatialGrid grid({5.f, 5.f}, {5.f, 5.f}, 0.f);  // empty bounds, no cell size
    EXPECT_EQ(grid.CellCounts(), glm::ivec2(1, 1));
    grid.Insert(0, glm::vec2(3.f, 3.f));
    grid.Insert(1, glm::vec2(8.f, 8.f));
    EXPECT_EQ(grid.Nearest(glm::vec3(7.f, 7.f, 0.f)), 1);
    // A cell size that would need too many cells is enlarged instead.
    SpatialGrid huge({0.f, 0.f}, {1e5f, 1e5f}, 1e-3f);
    EXPECT_LE(huge.CellCounts().x * huge.CellCounts().y, SpatialGrid::kMaxCells);
}

}  // namespace
}  // namespace engine
