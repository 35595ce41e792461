// The snapping level carousel and the width-based progress bar.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/custom_image_slider.h"
#include "engine/ui/scroll_bar_custom.h"
#include "engine/ui/scroll_rect.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

struct CarouselTest : UiFixture {
    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    ScrollBarCustom* carousel = nullptr;
    // The indices reported by onFocusChanged, oldest first.
    std::vector<int> focus;

    // A 1080-wide view over `cards` cards 600 wide, 40 apart, padded so card i is centred at
    // the normalised position i / (cards - 1).
    void Build(int cards) {
        canvas = MakeCanvas();
        RectTransform* view = Rect("View", &canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {0, 0}, {1080, 1000});
        view->gameObject().AddComponent<Image>();
        // (1080 - 600) / 2 = 240 centres the first card in the view. Five cards make the content
        // 480 + 3000 + 160 = 3640 wide, which leaves 2560 to scroll. Centring card i takes 640 *
        // i, and 640 / 2560 is the 0.25 between neighbours.
        const float pad = 240.0f;
        content = Rect("Content", &view->transform(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0},
                       {2 * pad + cards * 600.0f + std::max(0, cards - 1) * 40.0f, 0});
        for (int i = 0; i < cards; ++i)
            Rect("Card " + std::to_string(i), &content->transform(), {0, 0.5f}, {0, 0.5f},
                 {0.5f, 0.5f}, {pad + 300.0f + i * 640.0f, 0}, {600, 900});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->inertia = false;
        scroll->movementType = ScrollMovementType::Clamped;
        carousel = view->gameObject().AddComponent<ScrollBarCustom>();
        carousel->ScrollRect = scroll;
        // Added before Initialize, which already reports a focus that the tests read.
        carousel->onFocusChanged.AddListener([this](int i) { focus.push_back(i); });
        carousel->Initialize();
    }
};

TEST_F(CarouselTest, ThePositionPicksTheCardByHalfToEvenRoundingAndTheEdges) {
    Build(5);
    EXPECT_FLOAT_EQ(carousel->factor, 0.25f);
    // 0.625 and 0.875 both fall halfway between cards: 2.5 goes down to 2 and 3.5 goes up to 4.
    // Rounding halves upwards would give 3 for the first.
    struct Case {
        float position;
        int card;
    };
    // 0.37 / 0.25 = 1.48; 0.625 / 0.25 = 2.5, half to even; 0.995 is within the edge.
    for (Case c : {Case{0.37f, 1}, Case{0.625f, 2}, Case{0.995f, 4}, Case{0.005f, 0},
                   Case{0.875f, 4}, Case{0.5f, 2}})
        EXPECT_EQ(carousel->IndexAt(c.position), c.card) << c.position;
}

TEST_F(CarouselTest, ScrollToIndexClampsMovesAndTellsTheSelectButton) {
    Build(5);
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.back(), 1);  // Initialize focuses the second card
    carousel->ScrollToIndex(3);
    EXPECT_EQ(focus.back(), 3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.75f, 1e-4);
    // Card 3 of 0..4 sits at 3 * 0.25 = 0.75. Out-of-range requests clamp to the end cards, so 9
    // becomes 4 and -2 becomes 0.
    EXPECT_EQ(carousel->lastFocusedChild.Get(), content->transform().GetChild(3));
    carousel->ScrollToIndex(9);
    EXPECT_EQ(focus.back(), 4);
    carousel->ScrollToIndex(-2);
    EXPECT_EQ(focus.back(), 0);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.0f, 1e-4);
    // The focused card grows, the one before shrinks back.
    rt.StepSeconds(0.5);
    EXPECT_NEAR(content->transform().GetChild(0)->localScale.x, carousel->focusedScale, 1e-4);
    EXPECT_NEAR(content->transform().GetChild(4)->localScale.x, carousel->normalScale, 1e-4);
}

TEST_F(CarouselTest, OneCardOrNoneNeverDividesByZero) {
    for (int cards : {0, 1}) {
        SCOPED_TRACE(cards);
        focus.clear();
        Build(cards);
        // With cards - 1 at zero or below there is no spacing to compute, so the factor stays 0
        // and each position maps to index 0. A focus change is still reported, even with no card
        // at all.
        EXPECT_EQ(carousel->factor, 0.0f);
        EXPECT_EQ(carousel->IndexAt(0.7f), 0);
        carousel->ScrollToIndex(5);
        EXPECT_EQ(focus.back(), 0);
        EXPECT_EQ(carousel->targetPosition, 0.0f);
    }
}

TEST_F(CarouselTest, AfterADragTheViewGlidesToTheNearestCard) {
    Build(5);
    input->SetScreenSize(540, 960);
    carousel->ScrollToIndex(0);
    // About 1.3 cards to the left.
    Drag(Px({900, 960}), Px({60, 960}), 6);
    EXPECT_FALSE(carousel->isDragging);
    EXPECT_TRUE(carousel->shouldSnap);
    // The target is read from the carousel and not fixed here. It is chosen and announced on
    // release, before the glide begins; shouldSnap clears once the view has arrived.
    const int target = carousel->targetIndex;
    EXPECT_EQ(focus.back(), target);
    rt.StepSeconds(3.0);
    EXPECT_FALSE(carousel->shouldSnap);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.25f * target, 1e-4);
}

TEST_F(CarouselTest, TheProgressBarClampsItsFill) {
    canvas = MakeCanvas();
    RectTransform* bar =
        Rect("Bar", &canvas->transform(), {0, 0}, {0, 0}, {0, 0.5f}, {0, 0}, {10, 40});
    auto* slider = bar->gameObject().AddComponent<CustomImageSlider>();
    slider->startvalue = 20.0f;
    slider->endvalue = 220.0f;
    struct Case {
        float value, width;
    };
    // The width runs from startvalue to endvalue: 20 + 0.5 * (220 - 20) = 120. Only the width is
    // clamped; currentFillValue keeps the number passed in, such as 1.5 or -1, and the height is
    // left alone.
    for (Case c : {Case{1.5f, 220.0f}, Case{-1.0f, 20.0f}, Case{0.5f, 120.0f}}) {
        slider->setfillamount(c.value);
        EXPECT_FLOAT_EQ(bar->rect().width, c.width) << c.value;
        EXPECT_FLOAT_EQ(bar->rect().height, 40.0f);
        EXPECT_FLOAT_EQ(slider->currentFillValue, c.value);
    }
    slider->ResetFill();
    EXPECT_FLOAT_EQ(bar->rect().width, 20.0f);
}

}  // namespace
}  // namespace engine::testing
