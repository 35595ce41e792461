// Grid authoring: the arranger's layout, the random lock pattern, the template placer and the
// child counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "game/board/child_count_display.h"
#include "game/board/grid_arranger.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_level_designer.h"
#include "game/board/grid_placer.h"

using namespace game;

namespace {

class Authoring : public ::testing::Test {
  protected:
    engine::LogCapture log;
    engine::Runtime rt;
    engine::Scene* scene = nullptr;

    void SetUp() override {
        rt.scenes.Register(0, "S", nullptr);
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();
        engine::Random::Seed(42);
    }
    // A parent with n cells, inactive so that its components wake after the cells exist.
    engine::GameObject* Parent(int n, std::vector<GridHolder*>& cells) {
        engine::GameObject* root = scene->CreateObject("Parent");
        root->SetActive(false);
        for (int i = 0; i < n; ++i)
            cells.push_back(
                scene->CreateObject("Cell", &root->transform())->AddComponent<GridHolder>());
        return root;
    }
};

}  // namespace

TEST_F(Authoring, TheArrangerCentresRowsAndHidesCellsBeyondTheBlock) {
    std::vector<GridHolder*> cells;
    engine::GameObject* root = Parent(8, cells);
    auto* a = root->AddComponent<GridArranger>();
    // columnSize counts the cells in a row and rowSize the rows, so this block holds six of the
    // eight cells, and cells 6 and 7 are hidden.
    a->columnSize = 3;
    a->rowSize = 2;
    a->gridVisualScale = glm::vec3(0.5f);
    root->SetActive(true);  // wakes: fetch, then arrange
    ASSERT_EQ(a->gridHolders.size(), 8u);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(cells[static_cast<size_t>(i)]->gameObject().activeSelf()) << i;
    EXPECT_FALSE(cells[6]->gameObject().activeSelf());
    EXPECT_FALSE(cells[7]->gameObject().activeSelf());
    // Cell 4 is in row 4 / 3 = 1 at place 4 % 3 = 1. Centring gives x = 1 - 1 = 0 and y = 1 - 0.5
    // = 0.5; cell 0 gets -1 and -0.5. The visual scale of 0.5 does not shrink the spacing.
    EXPECT_EQ(cells[4]->transform().localPosition, glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(cells[0]->transform().localPosition, glm::vec3(-1, -0.5f, 0));
    EXPECT_EQ(cells[0]->transform().localScale, glm::vec3(0.5f));
    EXPECT_EQ(cells[7]->transform().localScale, glm::vec3(1.0f));  // hidden: untouched

    // Three rows of three have room for nine cells, so arranging again must also bring back cells
    // that were hidden earlier.
    a->rowSize = 3;
    a->Arrange();
    EXPECT_TRUE(cells[7]->gameObject().activeSelf());
}

TEST_F(Authoring, AColumnSizeBelowOneArrangesOneCellPerRowWithAWarning) {
    std::vector<GridHolder*> cells;
    engine::GameObject* root = Parent(3, cells);
    auto* a = root->AddComponent<GridArranger>();
    // A width of 0 falls back to one cell per row. The three rows are centred, so y runs -1, 0, 1.
    a->columnSize = 0;
    a->rowSize = 3;
    root->SetActive(true);
    EXPECT_TRUE(
        log.Contains("[GridArranger] columnSize 0 is not above 0; arranging with 1 cell per row."));
    EXPECT_EQ(cells[0]->transform().localPosition, glm::vec3(0, -1, 0));
    EXPECT_EQ(cells[2]->transform().localPosition, glm::vec3(0, 1, 0));
}

TEST_F(Authoring, TheLevelDesignerLeavesTheFreeCellsItIsAskedFor) {
    std::vector<GridHolder*> cells;
    engine::GameObject* root = Parent(12, cells);
    auto* d = root->AddComponent<GridLevelDesigner>();
    root->SetActive(true);
    // The designer keeps its default settings here, which the checks show to be four free cells
    // and lock numbers from 1 to 3.
    d->SetupLevels();  // fetches the cells itself
    ASSERT_EQ(d->gridHolders.size(), 12u);
    int free = 0;
    std::map<int, int> numbers;
    for (GridHolder* c : cells) {
        if (!c->isLocked) {
            ++free;
            EXPECT_EQ(c->lockAmount, 0);
        } else {
            ++numbers[c->lockAmount];
        }
    }
    EXPECT_EQ(free, 4);
    for (const auto& [n, count] : numbers)
        EXPECT_TRUE(n >= 1 && n <= 3) << n;

    // A minimum of 20 exceeds the 12 cells, so all stay free; -1 counts as 0 free cells. A number
    // range of 0 to 0 is raised to 1, since a lock of 0 would mean an open cell, and with 4 to 2
    // the lower bound wins, giving 4.
    const struct {
        int minFree, lo, hi, expectedFree;
        std::vector<int> allowed;
    } cases[] = {
        {20, 1, 3, 12, {}}, {-1, 1, 3, 0, {1, 2, 3}}, {0, 0, 0, 0, {1}}, {0, 4, 2, 0, {4}}};
    for (const auto& c : cases) {
        // The same designer and cells are reused: the first case frees all twelve, so the later
        // ones also show that a new setup replaces the old pattern.
        d->minUnlockedSlots = c.minFree;
        d->minLockNumber = c.lo;
        d->maxLockNumber = c.hi;
        d->SetupLevels();
        int f = 0;
        for (GridHolder* cell : cells) {
            if (!cell->isLocked) {
                ++f;
                continue;
            }
            EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), cell->lockAmount),
                      c.allowed.end())
                << cell->lockAmount;
        }
        EXPECT_EQ(f, c.expectedFree) << c.minFree;
    }
}

TEST_F(Authoring, ShuffleKeepsEveryValueAndIsRepeatableForASeed) {
    std::vector<int> a{0, 1, 2, 3, 4, 5, 6, 7}, b = a;
    engine::Random::Seed(9);
    GridLevelDesigner::Shuffle(a);
    // Seeding again restarts the random sequence, so two equal inputs must come out in the same
    // order.
    engine::Random::Seed(9);
    GridLevelDesigner::Shuffle(b);
    EXPECT_EQ(a, b);
    // Sorting back to 0..7 shows that the shuffle neither lost nor duplicated a value.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    std::vector<int> one{5};
    GridLevelDesigner::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{5});
}

TEST_F(Authoring, ThePlacerFillsItsParentSquareOrIsometric) {
    auto* placer = scene->CreateObject("Placer")->AddComponent<GridPlacer>();
    placer->GenerateGrid();
    EXPECT_TRUE(log.Contains("[GridPlacer] The grid template is not assigned."));
    placer->templateObject = [](engine::Transform* parent) {
        return engine::CreateObject("Tile", parent);
    };
    placer->gridX = 2;
    placer->gridY = 2;
    placer->isIsometric = true;
    placer->GenerateGrid();
    auto* counter = placer->gameObject().AddComponent<ChildCountDisplay>();
    EXPECT_EQ(counter->ChildCount(), 4);
    EXPECT_EQ(counter->DisplayChildCount(), "Number of Children: 4");
    engine::Transform* t10 = placer->transform().Find("Grid_1_0");
    engine::Transform* t01 = placer->transform().Find("Grid_0_1");
    ASSERT_NE(t10, nullptr);
    ASSERT_NE(t01, nullptr);
    // Isometric tiles sit at x = first index - second index and y = half their sum: tile (1, 0)
    // lands on (1, 0.5) and tile (0, 1) on (-1, 0.5).
    EXPECT_EQ(t10->position(), glm::vec3(1, 0.5f, 0));
    EXPECT_EQ(t01->position(), glm::vec3(-1, 0.5f, 0));
    placer->gridX = 3;
    placer->gridY = 1;
    placer->isIsometric = false;
    placer->GenerateGrid();  // the old tiles go first
    // Three children and not seven: the four old tiles no longer count, even though no frame has
    // run since.
    EXPECT_EQ(counter->NumberOfChildren(), 3);
    EXPECT_EQ(placer->transform().Find("Grid_2_0")->position(), glm::vec3(2, 0, 0));
}
