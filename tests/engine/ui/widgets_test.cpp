/*
 * Drives toggle, button, slider, scroll and layout widgets the way a player or game code would: by
 * injected pointer gestures and by direct calls. A gesture is followed by a runtime step before
 * its result is read, because input reaches the widgets during a step. Listeners write into local
 * counters or vectors, so the tests check how often a widget notifies as well as the value it
 * passes. The fixtures stack up: the base one makes a canvas, and the slider and scroll ones
 * parent their rectangles to it. Positions are canvas units on a 1080 x 1920 canvas, turned into
 * window pixels by Px.
 */
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::UiFixture;

// Derived fixtures must run this SetUp before their own work, since they parent their rectangles
// to the canvas made here.
struct WidgetsTest : UiFixture {
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = MakeCanvas(); }
};

TEST_F(WidgetsTest, ToggleNotifiesOnlyOnRealChanges) {
    // Box anchors to the parent's lower left corner, so its centre is also its canvas point: {540,
    // 960} is the middle of the 1080 x 1920 canvas and where the clicks below land.
    Image* bg = Box("Sound", &canvas->transform(), {540, 960});
    auto* t = bg->gameObject().AddComponent<Toggle>();
    Image* check = Box("Check", &bg->transform(), {100, 100}, 50);
    t->graphic = check;
    std::vector<bool> seen;
    t->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    t->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->enabled());
    EXPECT_TRUE(seen.empty());
    t->SetIsOn(true);  // unchanged
    EXPECT_TRUE(seen.empty());
    // The toggle is on by now, so the click flips it to off and the listener gets its first value,
    // false.
    Click(Px({540, 960}));
    EXPECT_EQ(seen, std::vector<bool>{false});
    EXPECT_FALSE(check->enabled());
    // With interactable cleared, the same click must add no second entry to seen.
    t->interactable = false;
    Click(Px({540, 960}));
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(WidgetsTest, ButtonTintFollowsItsState) {
    int clicks = 0;
    Button* b = MakeButton("B", &canvas->transform(), {540, 960}, &clicks);
    Image* img = b->gameObject().GetComponent<Image>();
    EXPECT_EQ(img->tint(), b->colors.normalColor);
    input->InjectPointerDown(Px({540, 960}));
    rt.Step();
    // State and tint are read while the pointer is still down; the click itself is counted after
    // the release.
    EXPECT_EQ(b->currentState(), SelectionState::Pressed);
    EXPECT_EQ(img->tint(), b->colors.pressedColor);
    input->InjectPointerUp(Px({540, 960}));
    rt.Step();
    EXPECT_EQ(clicks, 1);
    b->interactable = false;
    // No step runs between clearing interactable and this read, so the disabled colour has to show
    // at once.
    EXPECT_EQ(img->EffectiveColor(), b->colors.disabledColor);
    // Calling Press from code obeys interactable as well, so the count stays at 1.
    b->Press();
    EXPECT_EQ(clicks, 1);
    // Interactable is switched back on before the next Press, so the unchanged count can be put
    // down to the missing listener and not to a disabled button.
    b->onClick.RemoveAllListeners();
    b->interactable = true;
    b->Press();
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetsTest, AClickGateHoldsBackTheClickUntilItIsRaisedByHand) {
    int clicks = 0;
    Button* b = MakeButton("B", &canvas->transform(), {540, 960}, &clicks);
    int asked = 0;
    // Refuses the first request (1 > 1 is false) and allows the second (2 > 1). The count of
    // clicks therefore goes 0 after the first click, 1 after the manual Invoke and 2 after the
    // second click.
    b->clickGate = [&] { return ++asked > 1; };
    Click(Px({540, 960}));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(clicks, 0);
    b->onClick.Invoke();  // what a confirmation does
    EXPECT_EQ(clicks, 1);
    Click(Px({540, 960}));
    EXPECT_EQ(clicks, 2);
}

// The bar covers canvas x 40 to 1040 (540 - 500 to 540 + 500) and the range is 0 to 10, so a press
// at x gives (x - 40) / 100.
struct SliderTest : WidgetsTest {
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    void SetUp() override {
        WidgetsTest::SetUp();
        // A 1000 x 50 bar centred on the canvas, its fill area stretched over it.
        RectTransform* bar = Rect("Volume", &canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                  {0.5f, 0.5f}, {0, 0}, {1000, 50});
        bar->gameObject().AddComponent<Image>();
        RectTransform* area =
            Rect("Fill Area", &bar->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // Starts with both x anchors at 0 and no width of its own, stretched over the area's
        // height. The slider shows its value by moving these anchors, which is what the tests
        // read.
        fill = Rect("Fill", &area->transform(), {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        slider = bar->gameObject().AddComponent<Slider>();
        slider->fillRect = fill;
        slider->SetRange(0.0f, 10.0f);
    }
};

TEST_F(SliderTest, PressAndDragSetTheValueAlongTheBar) {
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    input->InjectPointerDown(Px({40 + 250, 960}));  // a quarter along
    rt.Step();
    EXPECT_NEAR(slider->value(), 2.5f, 1e-3);
    // The three moves ask for 5, 9 and 12; the last lies beyond the bar and is held at 10.
    for (float x : {40 + 500.0f, 40 + 900.0f, 40 + 1200.0f}) {
        input->InjectPointerMove(Px({x, 960}));
        rt.Step();
    }
    EXPECT_NEAR(slider->value(), 10.0f, 1e-3);  // clamped past the end
    input->InjectPointerUp(Px({1200, 960}));
    rt.Step();
    // One notification for the press and one for each of the three moves. The release at x = 1200
    // is also past the end, so the value stays 10 and nothing more is sent.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_NEAR(seen[1], 5.0f, 1e-3);
    EXPECT_NEAR(seen[2], 9.0f, 1e-3);
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    // The fill follows to 3 / 10 = 0.3 although the listener is not called.
    slider->SetValueWithoutNotify(3.0f);
    EXPECT_NEAR(fill->anchorMax.x, 0.3f, 1e-5);
    EXPECT_EQ(seen.size(), 4u);
}

TEST_F(SliderTest, WholeNumbersAndReversedDirection) {
    slider->SetWholeNumbers(true);
    slider->direction = SliderDirection::RightToLeft;
    Click(Px({40 + 260, 960}));  // 26% from the left = 74% from the right
    // 0.74 of the range is 7.4, rounded to 7. The fill now grows from the right edge, so its left
    // anchor sits at 1 - 0.7 = 0.3 and its right one stays at 1.
    EXPECT_EQ(slider->value(), 7.0f);
    EXPECT_NEAR(fill->anchorMin.x, 0.3f, 1e-5);
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
    slider->SetValue(-4.0f);
    EXPECT_EQ(slider->value(), 0.0f);
}

// Inertia is off and movement clamped here, so the content stays where a drag leaves it; the test
// of elastic movement and coasting changes both settings itself.
struct ScrollTest : WidgetsTest {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    void SetUp() override {
        WidgetsTest::SetUp();
        // A 1000-wide viewport showing a 3000-wide strip: 2000 units can be hidden.
        RectTransform* view = Rect("Scroll", &canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {0, 0}, {1000, 400});
        view->gameObject().AddComponent<Image>();
        // Anchored and pivoted at the viewport's left edge, so anchoredPosition.x is 0 at the
        // start and -2000 at the far end. The normalized position is -x / 2000.
        content = Rect("Content", &view->transform(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {3000, 0});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->inertia = false;
        scroll->movementType = ScrollMovementType::Clamped;
    }
};

TEST_F(ScrollTest, NormalizedPositionMapsTheHiddenLength) {
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-5);
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(content->anchoredPosition().x, -1000.0f, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-5);
    scroll->SetHorizontalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->anchoredPosition().x, -2000.0f, 1e-3);
    std::vector<glm::vec2> seen;
    scroll->onValueChanged.AddListener([&](glm::vec2 v) { seen.push_back(v); });
    scroll->SetNormalizedPosition({0.25f, 0.0f});
    // Looks at the last notification and leaves their number open.
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().x, 0.25f, 1e-5);
}

TEST_F(ScrollTest, DraggingScrollsAndClampedStopsAtTheEdges) {
    // Has to come before the Px calls, which convert for the window size in force at that moment.
    input->SetScreenSize(540, 960);  // gestures in half-size pixels still move canvas units
    scroll->SetHorizontalNormalizedPosition(0.5f);
    Drag(Px({700, 960}), Px({200, 960}), 5);  // 500 units to the left
    // Starting at -1000, 500 units to the left give -1500, and 1500 / 2000 = 0.75. The next drag
    // asks for another 800, which would be -2300, and is stopped at -2000.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-3);
    Drag(Px({900, 960}), Px({100, 960}), 4);  // would pass the right end
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 1.0f, 1e-3);
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollTest, ElasticSpringsBackAndInertiaCoasts) {
    scroll->movementType = ScrollMovementType::Elastic;
    input->InjectPointerDown(Px({500, 960}));
    rt.Step();
    input->InjectPointerMove(Px({800, 960}));  // past the left end
    rt.Step();
    // Taken while the pointer is still down, before the release lets the content spring back to 0.
    const float over = content->anchoredPosition().x;
    EXPECT_GT(over, 0.0f);
    EXPECT_LT(over, 300.0f);  // rubber band: less than the pointer moved
    input->InjectPointerUp(Px({800, 960}));
    rt.Step();
    rt.StepSeconds(1.0);
    EXPECT_NEAR(content->anchoredPosition().x, 0.0f, 0.5f);

    scroll->inertia = true;
    scroll->SetHorizontalNormalizedPosition(0.5f);
    input->InjectPointerDown(Px({600, 960}));
    rt.Step();
    // Four moves of 40 units, one per frame, build up the speed that carries on after the release.
    // The pointer goes up at 440, exactly where the last move left it, so the release adds no
    // movement.
    for (int i = 1; i <= 4; ++i) {
        input->InjectPointerMove(Px({600.0f - 40.0f * i, 960}));
        rt.Step();
    }
    input->InjectPointerUp(Px({440, 960}));
    rt.Step();
    const float released = scroll->horizontalNormalizedPosition();
    rt.StepSeconds(0.5);
    EXPECT_GT(scroll->horizontalNormalizedPosition(), released + 0.01f);
    rt.StepSeconds(5.0);
    // Exact equality: coasting has to end in a true zero, not in a speed that keeps shrinking.
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
}

TEST_F(WidgetsTest, HorizontalLayoutPlacesChildrenInARow) {
    RectTransform* row = Rect("Row", &canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0, 0}, {1000, 200});
    auto* layout = row->gameObject().AddComponent<HorizontalLayoutGroup>();
    // The first two values are the horizontal padding: 1000 - 10 - 10 leaves the 980 used below.
    // The other two are equal, so they do not shift the vertical centre.
    layout->padding = {10, 10, 20, 20};
    layout->spacing = 30;
    layout->childAlignment = TextAnchor::MiddleCenter;
    std::vector<RectTransform*> kids;
    for (int i = 0; i < 3; ++i)
        kids.push_back(Rect("Tab" + std::to_string(i), &row->transform(), {0.5f, 0.5f},
                            {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}));
    RectTransform* hidden = Rect("Hidden", &row->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {0, 0}, {100, 100});
    // An inactive child must take no room. If it counted, the row would be 4 x 100 + 3 x 30 = 490
    // wide and every position below would shift.
    hidden->gameObject().SetActive(false);
    LayoutRebuilder::ForceRebuildLayoutImmediate(row);
    // 3 x 100 + 2 x 30 = 360 wide, centred in the 980 inner width.
    const float left = 540 - 500 + 10 + (980 - 360) / 2.0f;
    for (int i = 0; i < 3; ++i) {
        glm::vec3 w[4];
        kids[i]->GetWorldCorners(w);
        // Corner 0 is the lower left one. The left edges come out at 360, 490 and 620, a child's
        // width plus the spacing apart.
        EXPECT_NEAR(w[0].x, left + 130.0f * i, 1e-3) << i;
        EXPECT_NEAR(w[0].y, 960 - 50, 1e-3) << i;
    }
    // The 360 of content plus 20 of horizontal padding.
    EXPECT_NEAR(layout->PreferredSize().x, 380, 1e-3);
    // Added after the position checks because it shrinks the row from 1000 to the preferred 380.
    auto* fit = row->gameObject().AddComponent<ContentSizeFitter>();
    fit->horizontalFit = FitMode::PreferredSize;
    rt.Step();  // groups also lay out on their own each step
    EXPECT_NEAR(row->rect().width, 380, 1e-3);
}

TEST_F(WidgetsTest, VerticalLayoutStacksFromTheTop) {
    RectTransform* col = Rect("Col", &canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                              {0, 0}, {300, 1000});
    auto* layout = col->gameObject().AddComponent<VerticalLayoutGroup>();
    layout->spacing = 10;
    // Lets the group set the children's widths, so the 50 given to each below becomes the column's
    // 300.
    layout->childControlCrossSize = true;
    RectTransform* a =
        Rect("A", &col->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 100});
    RectTransform* b =
        Rect("B", &col->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 200});
    LayoutRebuilder::ForceRebuildLayoutImmediate(col);
    glm::vec3 wa[4], wb[4];
    a->GetWorldCorners(wa);
    b->GetWorldCorners(wb);
    EXPECT_NEAR(wa[1].y, 960 + 500, 1e-3);  // top edge at the column's top
    // Corner 1 is the upper left one. B starts below A's height of 100 and the spacing of 10, at
    // 1460 - 110 = 1350.
    EXPECT_NEAR(wb[1].y, 960 + 500 - 110, 1e-3);
    EXPECT_NEAR(b->rect().width, 300, 1e-3);  // stretched across
}

}  // namespace
}  // namespace engine
