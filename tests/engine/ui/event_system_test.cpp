/*
 * Checks which object receives a press, click or drag when pointer input meets overlapping UI,
 * nested groups, masks, several canvases and the world behind them. The tests build a small scene,
 * feed in screen points, and then read click counters or a log of handler calls. Click and Drag
 * run whole gestures, while the Inject calls paired with rt.Step() stop between events so that the
 * state in mid-gesture can be read. An injected event has to be followed by a step before its
 * effect is checked. The log belongs to the fixture, so it can still be read after the component
 * that wrote to it is gone.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/click_through_rect.h"
#include "engine/ui/rect_mask.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::PointerLog;
using testing::UiFixture;

struct EventSystemTest : UiFixture {
    std::vector<std::string> log;
    Canvas* canvas = nullptr;
    void SetUp() override { canvas = MakeCanvas(); }
};

TEST_F(EventSystemTest, TopmostElementGetsTheClick) {
    int below = 0, above = 0;
    MakeButton("Below", &canvas->transform(), {540, 960}, &below);
    MakeButton("Above", &canvas->transform(), {560, 960}, &above);  // later sibling: on top
    Click(Px({550, 960}));
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // 445 is 95 left of Below's centre but 115 left of Above's, so only the lower button reaches
    // that far.
    Click(Px({445, 960}));  // only the lower one is there
    EXPECT_EQ(below, 1);
}

TEST_F(EventSystemTest, CanvasSortingOrderBeatsHierarchyOrder) {
    int low = 0, high = 0;
    Canvas* overlay = MakeCanvas("Overlay", 10);
    MakeButton("High", &overlay->transform(), {540, 960}, &high);
    MakeButton("Low", &canvas->transform(), {540, 960}, &low);  // created later, lower canvas
    Click(Px({540, 960}));
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    // The order is changed on a live canvas, so the next click has to follow the new value and not
    // the order in which the canvases were set up.
    overlay->sortingOrder = -1;
    Click(Px({540, 960}));
    EXPECT_EQ(low, 1);
}

TEST_F(EventSystemTest, CanvasGroupGatesInteractionAndHits) {
    int clicks = 0, behind = 0;
    MakeButton("Behind", &canvas->transform(), {540, 960}, &behind);
    GameObject* panel = CreateUiObject("Panel", &canvas->transform());
    auto* group = panel->AddComponent<CanvasGroup>();
    Button* b = MakeButton("Child", &panel->transform(), {0, 0}, &clicks);
    // Anchoring to the panel's middle with no offset lays the child over Behind, so one click
    // point shows which of the two gets the hit.
    b->gameObject().GetComponent<RectTransform>()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    b->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    Click(Px({540, 960}));
    EXPECT_EQ(clicks, 1);

    // Not interactable: the button still takes the hit but does nothing.
    group->interactable = false;
    // Read straight after the field write, with no step between: both the flag and the state have
    // to follow the group at once.
    EXPECT_FALSE(b->IsInteractable());
    EXPECT_EQ(b->currentState(), SelectionState::Disabled);
    Click(Px({540, 960}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behind, 0);

    // Not blocking: clicks go through to what lies beneath.
    group->interactable = true;
    group->blocksRaycasts = false;
    Click(Px({540, 960}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(behind, 1);

    // A disabled group has no effect; a nested group that ignores its parents escapes it.
    group->SetEnabled(false);
    // blocksRaycasts is still false here, so the child can be reached again only because the
    // disabled group is ignored.
    Click(Px({540, 960}));
    EXPECT_EQ(clicks, 2);
    // The parent group lets hits through once more; without the child's own group this click would
    // land on Behind.
    group->SetEnabled(true);
    auto* own = b->gameObject().AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    Click(Px({540, 960}));
    EXPECT_EQ(clicks, 3);
}

TEST_F(EventSystemTest, EmptyUiFallsThroughToTheWorldPicker) {
    // Decor lies under the click point but takes no raycasts, so the spot has to count as empty
    // UI.
    Box("Decor", &canvas->transform(), {100, 100})->raycastTarget = false;
    GameObject* unit = CreateObject("Unit");
    unit->AddComponent<PointerLog>(&log);
    std::vector<glm::vec2> asked;
    events->worldPicker = [&](glm::vec2 s) -> GameObject* {
        asked.push_back(s);
        return unit;
    };
    Click(Px({100, 100}));
    EXPECT_EQ(log, (std::vector<std::string>{"Unit down", "Unit up", "Unit click"}));
    ASSERT_FALSE(asked.empty());
    // The picker is handed the point in screen pixels, the same value that was clicked.
    EXPECT_EQ(asked.front(), Px({100, 100}));
    EXPECT_FALSE(events->IsPointerOverUIAt(Px({100, 100})));

    // A UI hit never reaches the world.
    log.clear();
    asked.clear();
    int clicks = 0;
    MakeButton("Shop", &canvas->transform(), {500, 500}, &clicks);
    Click(Px({500, 500}));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(log.empty());
    // The picker is not even asked when UI takes the hit, so a costly world pick is spared and not
    // just its result dropped.
    EXPECT_TRUE(asked.empty());
}

TEST_F(EventSystemTest, EventsBubbleToTheNearestHandlingAncestor) {
    int clicks = 0;
    Button* b = MakeButton("Play", &canvas->transform(), {540, 960}, &clicks);
    // The icon is the topmost hit but handles no click itself, so the click has to climb to the
    // button that is its parent.
    Image* icon = Box("Icon", &b->transform(), {100, 100}, 100);  // centred on the button
    Click(Px({540, 960}));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(icon->rectTransform()->parentRect(), b->gameObject().GetComponent<RectTransform>());
}

// Handles drags but neither presses nor clicks, so a press on a child stays with the child while a
// drag finds its way up to this component. The log is borrowed and must outlive it.
struct DragOnly : Component, IBeginDragHandler, IDragHandler, IEndDragHandler {
    std::vector<std::string>* log;
    explicit DragOnly(std::vector<std::string>* l) : log(l) {}
    void OnBeginDrag(PointerEventData&) override { log->push_back("begin"); }
    void OnDrag(PointerEventData& e) override {
        // Only the whole-pixel part of the horizontal movement is kept, so the expected strings
        // stay exact: a move of 60 px gives "drag 60".
        log->push_back("drag " + std::to_string(int(e.delta.x)));
    }
    void OnEndDrag(PointerEventData&) override { log->push_back("end"); }
};

TEST_F(EventSystemTest, DragSequenceOnOneHandler) {
    Image* card = Box("Card", &canvas->transform(), {540, 960}, 400);
    card->gameObject().AddComponent<PointerLog>(&log);
    Drag(Px({540, 960}), Px({640, 960}), 5);  // 20 px per step
    // Begin comes in the same step as the first drag, so five moves give five drags. The click
    // still arrives, before the end, because the card holds both the press and the drag; a pressed
    // child loses its click when a parent takes the drag.
    EXPECT_EQ(log, (std::vector<std::string>{"Card down", "Card begin", "Card drag", "Card drag",
                                             "Card drag", "Card drag", "Card drag", "Card up",
                                             "Card click", "Card end"}));
    // Small wobble under the threshold is still a click, with no drag at all.
    log.clear();
    Drag(Px({540, 960}), Px({545, 960}), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"Card down", "Card up", "Card click"}));
}

// What lies under a moving pointer is looked up for a drag's handlers only: a press that no
// drag handler took costs a pick at the press and one at the release, however long it moves.
TEST_F(EventSystemTest, MovesPickOnlyForADrag) {
    GameObject* ground = CreateObject("Ground");
    ground->AddComponent<PointerLog>(&log);
    GameObject* decor = CreateObject("Decor");  // takes no drag
    int picks = 0;
    GameObject* under = decor;
    // Captures by reference, so assigning to under later re-aims the same picker, and resetting
    // picks starts a new count.
    events->worldPicker = [&](glm::vec2) -> GameObject* {
        ++picks;
        return under;
    };
    Drag(Px({100, 100}), Px({400, 100}), 5);
    EXPECT_EQ(picks, 2);
    EXPECT_TRUE(log.empty());

    picks = 0;
    under = ground;
    Drag(Px({100, 100}), Px({400, 100}), 5);
    // One press, five moves and one release: 1 + 5 + 1 = 7.
    EXPECT_EQ(picks, 7);  // the press, every move, the release
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ground drag"), 5);
}

TEST_F(EventSystemTest, DraggingAParentTakesThePressAwayFromAChildButton) {
    Image* list = Box("List", &canvas->transform(), {540, 960}, 800);
    list->gameObject().AddComponent<DragOnly>(&log);
    int clicks = 0;
    Button* item = MakeButton("Item", &list->transform(), {400, 400}, &clicks);
    // Injected by hand instead of through Drag, so that the pressed and dragging states can be
    // checked between the events.
    input->InjectPointerDown(Px({540, 960}));
    rt.Step();
    EXPECT_TRUE(item->isPressed());
    // The press and the drag have separate targets: the item holds the press although only the
    // list could take a drag.
    EXPECT_EQ(events->currentPressed(), &item->gameObject());
    input->InjectPointerMove(Px({600, 960}));
    rt.Step();
    EXPECT_FALSE(item->isPressed());  // got its pointer-up when the drag began
    EXPECT_TRUE(events->isDragging());
    input->InjectPointerUp(Px({600, 960}));
    rt.Step();
    // The release is still over the item, 60 from its centre, so the missing click comes from the
    // lost press and not from a miss.
    EXPECT_EQ(clicks, 0);
    // The release is at the point of the last move, so it adds no second drag entry.
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag 60", "end"}));
    EXPECT_FALSE(events->isDragging());
}

TEST_F(EventSystemTest, DestroyingThePressedObjectEndsTheGestureQuietly) {
    Image* card = Box("Card", &canvas->transform(), {540, 960}, 400);
    card->gameObject().AddComponent<PointerLog>(&log);
    input->InjectPointerDown(Px({540, 960}));
    rt.Step();
    Destroy(&card->gameObject());
    // Lets the destruction go through while the pointer is still down, so the later events meet a
    // press whose target is gone.
    rt.Step();
    // 160 px is far past the drag threshold; a surviving card would have logged a begin, a drag
    // and an up.
    input->InjectPointerMove(Px({700, 960}));
    rt.Step();
    input->InjectPointerUp(Px({700, 960}));
    rt.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"Card down"}));
}

TEST_F(EventSystemTest, PointerOverUiQueries) {
    Box("Panel", &canvas->transform(), {540, 960}, 400);
    EXPECT_FALSE(events->IsPointerOverUI());  // no pointer yet
    input->InjectPointerMove(Px({540, 960}));
    rt.Step();
    EXPECT_TRUE(events->IsPointerOverUI());
    input->InjectPointerMove(Px({10, 10}));
    rt.Step();
    EXPECT_FALSE(events->IsPointerOverUI());
    input->InjectTouch(4, TouchPhase::Began, Px({540, 960}));
    rt.Step();
    // Each touch is asked about by its own id: finger 4 is over the panel while the pointer moved
    // earlier still rests at (10, 10). An id that never touched counts as not over UI.
    EXPECT_TRUE(events->IsPointerOverUI(4));
    EXPECT_FALSE(events->IsPointerOverUI(5));
}

TEST_F(EventSystemTest, ClickThroughHoleLetsPointerEventsPass) {
    int inHole = 0, outside = 0;
    MakeButton("Target", &canvas->transform(), {540, 960}, &inHole);
    MakeButton("Other", &canvas->transform(), {200, 200}, &outside);
    Image* blocker = Box("Blocker", &canvas->transform(), {540, 960});
    blocker->rectTransform()->Stretch();
    blocker->SetAlpha(0.0f);  // invisible, still blocks
    // With no hole set yet, the filter lets nothing through and the blocker covers both buttons.
    auto* filter = blocker->gameObject().AddComponent<ClickThroughRect>();
    Click(Px({540, 960}));
    Click(Px({200, 200}));
    EXPECT_EQ(inHole, 0);
    EXPECT_EQ(outside, 0);
    // The hole is 250 x 250 around (540, 960), so it spans 415 to 665 across and leaves (200, 200)
    // blocked.
    filter->hole =
        Rect("Hole", &canvas->transform(), {0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {250, 250});
    Click(Px({540, 960}));
    Click(Px({200, 200}));
    EXPECT_EQ(inHole, 1);
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(blocker->IsHitAt(Px({540, 960})));
    EXPECT_TRUE(blocker->IsHitAt(Px({200, 200})));
}

TEST_F(EventSystemTest, MaskClipsHitsOfItsChildren) {
    Image* viewport = Box("Viewport", &canvas->transform(), {540, 960}, 200);
    viewport->raycastTarget = false;
    viewport->gameObject().AddComponent<RectMask2D>();
    int clicks = 0;
    // Positions count from the parent's bottom-left corner: the viewport spans 440 to 640 across,
    // so the item is centred at 690. A click at 700 is past the mask's edge, while 620 is inside
    // both.
    MakeButton("Item", &viewport->transform(), {250, 100}, &clicks);  // half outside, right
    Click(Px({700, 960}));  // on the item but outside the mask
    EXPECT_EQ(clicks, 0);
    Click(Px({620, 960}));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, WorldSpaceCanvasesAreDisplayOnlyByDefault) {
    GameObject* camGo = CreateObject("Main Camera");
    camGo->transform().localPosition = {0, 0, -10};
    camGo->AddComponent<Camera>();
    GameObject* unit = CreateObject("Unit");
    unit->AddComponent<PointerLog>(&log);
    // Returns the unit for any point, so the log shows whether the UI or the world was given the
    // click.
    events->worldPicker = [&](glm::vec2) { return unit; };
    auto* bar =
        CreateObject("Bar", &unit->transform())->AddComponent<Canvas>(CanvasRenderMode::WorldSpace);
    bar->rectTransform()->sizeDelta = {4, 4};
    Image* fill = Box("Fill", &bar->transform(), {0, 0}, 4);
    fill->rectTransform()->Stretch();
    fill->gameObject().AddComponent<PointerLog>(&log);
    // Raw screen pixels: the middle of the screen, where the camera sees the world origin and the
    // bar on the unit.
    Click({540, 960});
    EXPECT_EQ(log.front(), "Unit down");
    log.clear();
    // Once its raycaster is on, the canvas takes the hit ahead of the world picker, like a screen
    // canvas.
    bar->raycasterEnabled = true;
    Click({540, 960});
    EXPECT_EQ(log.front(), "Fill down");
}

TEST_F(EventSystemTest, TwoFingersPressTwoButtonsAtOnce) {
    int left = 0, right = 0;
    MakeButton("Left", &canvas->transform(), {200, 960}, &left);
    MakeButton("Right", &canvas->transform(), {880, 960}, &right);
    input->InjectTouch(0, TouchPhase::Began, Px({200, 960}));
    input->InjectTouch(1, TouchPhase::Began, Px({880, 960}));
    rt.Step();
    // The finger that came down second lifts first; its click must neither wait for the other
    // finger nor end that finger's press.
    input->InjectTouch(1, TouchPhase::Ended, Px({880, 960}));
    rt.Step();
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0);
    input->InjectTouch(0, TouchPhase::Ended, Px({200, 960}));
    rt.Step();
    EXPECT_EQ(left, 1);
}

}  // namespace
}  // namespace engine
