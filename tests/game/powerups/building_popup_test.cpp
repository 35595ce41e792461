// The building card popup over a set of cells: the choices it shows in turn, where a pick's
// card goes (the next free cell, or every free one), the queue of free cells following the
// cells' attach events, cells that cannot take a card now, a refused spawn, and the sound only
// when something was spawned.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/powerups/powerup_popup.h"
#include "support/runtime_fixture.h"

namespace game::testing {
namespace {

// Cells as plain flags; a spawn fills the cell and reports the attach like a grid cell would.
struct FakeCells {
    std::vector<bool> card, locked, lifted;
    std::vector<std::pair<int, std::string>> spawned;  // (cell, choice name)
    bool refuse = false;
    PowerupDummy* dummy = nullptr;

    explicit FakeCells(int n) : card(n, false), locked(n, false), lifted(n, false) {}

    PowerupDummy::CellPort Port() {
        PowerupDummy::CellPort p;
        p.count = static_cast<int>(card.size());
        p.hasCard = [this](int i) { return static_cast<bool>(card[i]); };
        p.canReceive = [this](int i) { return !locked[i] && !lifted[i]; };
        p.spawnAndAttach = [this](int i, const PowerupSpec& s) {
            if (refuse) return false;
            Attach(i, true);
            spawned.emplace_back(i, s.name);
            return true;
        };
        return p;
    }
    void Attach(int i, bool on) {
        card[i] = on;
        dummy->OnCardAttachedChanged(on, i);
    }
};

class Popup : public RuntimeFixture {
  protected:
    PowerupDummy* dummy = nullptr;
    PowerupPopupManager* popup = nullptr;
    std::vector<PowerupDataHolder*> widgets;
    int sounds = 0;
    std::vector<int> picks;

    void SetUp() override {
        RuntimeFixture::SetUp();
        engine::GameObject* holder = scene->CreateObject("Popup");
        dummy = holder->AddComponent<PowerupDummy>();
        popup = holder->AddComponent<PowerupPopupManager>();
        engine::GameObject* root = engine::CreateUiObject("Root", &holder->transform());
        popup->root = root;
        popup->dummy = dummy;
        dummy->powerupManager = popup;
        for (int i = 0; i < 2; ++i) {
            engine::GameObject* w = engine::CreateUiObject("Choice", &root->transform());
            auto* h = w->AddComponent<PowerupDataHolder>();
            h->button = w->AddComponent<engine::Button>();
            h->TypeText =
                engine::CreateUiObject("Type", &w->transform())->AddComponent<engine::Text>();
            h->levelText =
                engine::CreateUiObject("Level", &w->transform())->AddComponent<engine::Text>();
            widgets.push_back(h);
            popup->holders.emplace_back(h);
        }
        root->SetActive(false);
        popup->onUpgradeSound = [this] { ++sounds; };
        popup->onPicked = [this](int n) { picks.push_back(n); };
    }

    static PowerupSpec S(const std::string& name, bool all = false,
                         BuildingType type = BuildingType::Sworder) {
        PowerupSpec s;
        s.name = name;
        s.all = all;
        s.buildingType = type;
        return s;
    }
    void Watch(FakeCells& cells) {
        cells.dummy = dummy;
        dummy->cells = cells.Port();
        dummy->RebuildFromCells();
    }
    std::pair<std::string, std::string> Shown() const {
        return {widgets[0]->spec.name, widgets[1]->spec.name};
    }
};

TEST_F(Popup, FiveChoicesOnTwoWidgetsComeInTurn) {
    dummy->powerupOptions = {S("0"), S("1"), S("2"), S("3"), S("4")};
    using P = std::pair<std::string, std::string>;
    const std::vector<P> expected = {{"0", "1"}, {"2", "3"}, {"4", "0"}, {"1", "2"}};
    for (const P& e : expected) {
        popup->ShowNextPair();
        EXPECT_TRUE(popup->isOpen());
        EXPECT_EQ(Shown(), e);
    }
    EXPECT_EQ(widgets[0]->levelText->text, "Lv 1");
    EXPECT_EQ(widgets[0]->TypeText->text, "Sworder");
}

TEST_F(Popup, APickSpawnsOnTheNextFreeCellAndPlaysTheSoundOnlyWhenItDid) {
    FakeCells cells(4);
    cells.card[0] = true;
    cells.locked[1] = true;  // no card, but no place for one either
    Watch(cells);
    dummy->powerupOptions = {S("a"), S("b")};
    EXPECT_TRUE(dummy->HasFreeCell());
    popup->ShowNextPair();
    widgets[1]->button->Press();
    EXPECT_FALSE(popup->isOpen());
    ASSERT_EQ(cells.spawned.size(), 1u);
    EXPECT_EQ(cells.spawned[0], std::make_pair(2, std::string("b")));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(picks, std::vector<int>{1});
    // The locked cell stays queued (it is free); it is skipped, not filled.
    EXPECT_TRUE(dummy->IsQueued(1));
    // A cell whose card is being dragged off is skipped too.
    cells.lifted[3] = true;
    EXPECT_FALSE(dummy->HasFreeCell());
    popup->ShowNextPair();
    widgets[0]->button->Press();
    EXPECT_EQ(cells.spawned.size(), 1u);
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(picks, (std::vector<int>{1, 0}));
}

TEST_F(Popup, ARefusedSpawnLeavesTheCellQueuedAndPlaysNoSound) {
    FakeCells cells(2);
    Watch(cells);
    cells.refuse = true;
    EXPECT_EQ(dummy->ApplyPowerupSpec(S("a")), 0);
    EXPECT_TRUE(dummy->IsQueued(0));
    dummy->powerupOptions = {S("a"), S("b")};
    popup->ShowNextPair();
    widgets[0]->button->Press();
    EXPECT_EQ(sounds, 0);
    EXPECT_EQ(picks, std::vector<int>{0});
}

TEST_F(Popup, AChoiceForAllFillsEveryFreeCellAndDisablesTheButton) {
    FakeCells cells(6);
    cells.card[0] = cells.card[2] = cells.card[4] = true;
    Watch(cells);
    engine::GameObject* b = scene->CreateObject("Add");
    auto* button = b->AddComponent<engine::Button>();
    dummy->addNextCardButton = button;
    rt.Step();  // the dummy starts: the button follows the queue
    EXPECT_TRUE(button->interactable);
    dummy->powerupOptions = {S("everywhere", true)};
    EXPECT_EQ(dummy->AddNextCard(), 3);
    EXPECT_EQ(cells.spawned.size(), 3u);
    EXPECT_TRUE(dummy->freeQueue.empty());
    EXPECT_FALSE(button->interactable);
    // A card that leaves a cell queues it last and the button comes back.
    cells.Attach(2, false);
    cells.Attach(4, false);
    EXPECT_EQ(dummy->freeQueue, (std::deque<int>{2, 4}));
    EXPECT_TRUE(button->interactable);
}

TEST_F(Popup, TheAddButtonHandsOutTheChoicesInTurn) {
    FakeCells cells(3);
    Watch(cells);
    dummy->powerupOptions = {S("x"), S("y")};
    EXPECT_EQ(dummy->FillCurrentEmpties(), 3);
    ASSERT_EQ(cells.spawned.size(), 3u);
    EXPECT_EQ(cells.spawned[0].second, "x");
    EXPECT_EQ(cells.spawned[1].second, "y");
    EXPECT_EQ(cells.spawned[2].second, "x");
    EXPECT_EQ(dummy->AddNextCard(), 0);  // nothing free
    const auto [i, j] = dummy->RollTwoDistinct();
    EXPECT_NE(i, j);
}

TEST_F(Popup, WithoutChoicesNothingOpens) {
    FakeCells cells(2);
    Watch(cells);
    popup->ShowNextPair();
    EXPECT_FALSE(popup->isOpen());
    EXPECT_EQ(dummy->AddNextCard(), 0);
    EXPECT_EQ(dummy->AddCardToAll(), 0);
    EXPECT_EQ(dummy->RollTwoDistinct(), std::make_pair(0, 0));
}

}  // namespace
}  // namespace game::testing
