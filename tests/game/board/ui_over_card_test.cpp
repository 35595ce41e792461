// A press on UI drawn over a card (a tray button over a shop slot, say) belongs to the UI: the
// button gets it and the card under it is not picked, while the rest of the card still drags.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/geometric.hpp>

#include "board_fixture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

using namespace game;
using game::testing::MatchBoardTest;

namespace {

class UiOverCard : public MatchBoardTest {
  protected:
    FortInstance* card = nullptr;
    engine::Canvas* overlay = nullptr;
    glm::vec2 covered{0.0f}, uncovered{0.0f};  // screen points on the card
    int clicks = 0;

    void SetUp() override {
        MatchBoardTest::SetUp();
        // After the input system, as the game installs them.
        rt.AddSystem(std::make_unique<engine::EventSystem>());
        card = Put(Player(0));
        Settle();
        // Both points well inside the card: a quarter of the cell pitch either side of its centre.
        const glm::vec2 centre = Screen(Player(0));
        const glm::vec2 pitch = Screen(Player(1)) - centre;
        covered = centre - pitch * 0.25f;
        uncovered = centre + pitch * 0.25f;
        engine::GameObject* go = engine::CreateObject("Overlay");
        overlay = go->AddComponent<engine::Canvas>();
        overlay->sortingOrder = 50;
    }

    // A square UI image centred on a screen point, a tenth of the cell pitch wide.
    engine::Image* Cover(glm::vec2 screen) {
        const glm::vec3 at = overlay->ScreenToUiWorld(screen);
        const float pitchUnits = std::abs(overlay->ScreenToUiWorld(Screen(Player(1))).x -
                                          overlay->ScreenToUiWorld(Screen(Player(0))).x);
        engine::GameObject* go = engine::CreateUiObject("Cover", &overlay->transform());
        auto* r = go->GetComponent<engine::RectTransform>();
        r->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        r->sizeDelta = glm::vec2(pitchUnits * 0.1f);
        r->SetAnchoredPosition({at.x, at.y});
        return go->AddComponent<engine::Image>();
    }
};

TEST_F(UiOverCard, APressOnAButtonOverACardClicksItAndLeavesTheCard) {
    ASSERT_GT(glm::length(uncovered - covered), 10.0f);
    auto* button = Cover(covered)->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener([this] { ++clicks; });
    rt.Step();

    Press(covered);
    EXPECT_FALSE(drag().isDragging);
    EXPECT_EQ(drag().draggableObject(), nullptr);
    Move(covered + glm::vec2(2.0f, 0.0f));
    Release(covered + glm::vec2(2.0f, 0.0f));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Player(0)->AttachedCard.Get(), card);
    Settle();

    // The part of the card the button leaves free still picks it, and only it.
    Press(uncovered);
    EXPECT_TRUE(drag().isDragging);
    EXPECT_EQ(drag().draggableObject(), card->draggableItem.Get());
    Move(Screen(Player(2)));
    Release(Screen(Player(2)));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Player(2)->AttachedCard.Get(), card);
}

// Decoration that ignores the pointer (labels, glows) must not make the card under it dead.
TEST_F(UiOverCard, UiThatTakesNoPointerEventsDoesNotBlockThePick) {
    Cover(covered)->raycastTarget = false;
    rt.Step();
    Press(covered);
    EXPECT_TRUE(drag().isDragging);
    EXPECT_EQ(drag().draggableObject(), card->draggableItem.Get());
    Release(covered);
    EXPECT_FALSE(drag().isDragging);
}

}  // namespace
