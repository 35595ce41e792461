#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <vector>

#include "engine/core/present_hooks.h"
#include "engine/core/random.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect_transform_utility.h"
#include "ui_fixture.h"

namespace engine {
namespace {

using testing::UiFixture;

struct RectTransformTest : UiFixture {};

void ExpectNear(glm::vec2 a, glm::vec2 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

// A 200 x 100 button anchored to the bottom-right corner, 20 units in from both edges.
RectTransform* CornerButton(UiFixture& f, Canvas* c) {
    return f.Rect("Corner", &c->transform(), {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 100});
}

TEST_F(RectTransformTest, AnchorsKeepAButtonInTheBottomRightCorner) {
    Canvas* c = MakeCanvas();
    RectTransform* b = CornerButton(*this, c);
    struct Case {
        int w, h;
        glm::vec2 bottomRight, topLeft;  // expected screen pixels
    } cases[] = {
        {1080, 1920, {1060, 1900}, {860, 1800}},
        {540, 960, {530, 950}, {430, 900}},
        // Wider than 9:16: the canvas is centred with bars left and right.
        {1920,
         1080,
         {0.5f * (1920 - 607.5f) + 607.5f - 20 * 0.5625f, 1080 - 20 * 0.5625f},
         {0.5f * (1920 - 607.5f) + 607.5f - 220 * 0.5625f, 1080 - 120 * 0.5625f}},
        // Taller: bars top and bottom.
        {1080, 2400, {1060, 240 + 1900}, {860, 240 + 1800}},
    };
    for (const Case& k : cases) {
        input->SetScreenSize(k.w, k.h);
        glm::vec2 s[4];
        b->GetScreenCorners(s);
        ExpectNear(s[3], k.bottomRight);
        ExpectNear(s[1], k.topLeft);
    }
}

// An expanding canvas has the letterboxed scale but covers the window: edge anchors reach the
// window's edges, centred rects stay centred, and no bars are drawn.
TEST_F(RectTransformTest, AnExpandingCanvasReachesTheWindowEdgesWithoutBars) {
    Canvas* c = MakeCanvas();
    c->expandToScreen = true;
    RectTransform* corner = CornerButton(*this, c);
    RectTransform* centre = Rect("Centre", &c->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {0, 0}, {100, 100});
    struct Case {
        int w, h;
        glm::vec2 size;  // canvas units
    } cases[] = {{1080, 1920, {1080, 1920}},
                 {540, 1200, {1080, 2400}},
                 {600, 1300, {1080, 2340}},
                 {960, 540, {1920.0f * 960.0f / 540.0f, 1920}}};
    for (const Case& k : cases) {
        input->SetScreenSize(k.w, k.h);
        const float scale = std::min(k.w / 1080.0f, k.h / 1920.0f);
        ExpectNear(c->canvasSize(), k.size, 0.05f);
        EXPECT_FLOAT_EQ(c->scaleFactor(), scale);
        ExpectNear(c->screenOffset(), {0, 0}, 0.01f);
        EXPECT_EQ(c->rectTransform()->rect().width, c->canvasSize().x);
        glm::vec2 s[4];
        corner->GetScreenCorners(s);
        ExpectNear(s[3], {k.w - 20 * scale, k.h - 20 * scale}, 0.05f);
        centre->GetScreenCorners(s);
        ExpectNear((s[0] + s[2]) * 0.5f, {k.w / 2.0f, k.h / 2.0f}, 0.05f);
        // A screen point and the UI world agree both ways.
        const glm::vec3 ui = c->ScreenToUiWorld({10.0f, 20.0f});
        ExpectNear(c->UiWorldToScreen(ui), {10.0f, 20.0f}, 0.01f);
        FrameDrawList list;
        BuildFrameDrawList(list);
        EXPECT_EQ(list.letterbox[0].z * list.letterbox[0].w, 0.0f);
        EXPECT_EQ(list.letterbox[1].z * list.letterbox[1].w, 0.0f);
    }
}

TEST_F(RectTransformTest, UiWorldPositionsAreCanvasUnitsFromTheBottomLeft) {
    Canvas* c = MakeCanvas();
    RectTransform* b = CornerButton(*this, c);
    // Pivot at the rect's bottom-right corner.
    glm::vec3 p = b->transform().position();
    ExpectNear(glm::vec2(p), {1060, 20});
    EXPECT_EQ(b->rect().width, 200);
    EXPECT_EQ(c->rectTransform()->rect().width, 1080);
}

TEST_F(RectTransformTest, TransformWritesAreAdoptedAndParentResizesKeepTheAnchoredPosition) {
    Canvas* c = MakeCanvas();
    RectTransform* panel = Rect("Panel", &c->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0, 0}, {400, 400});
    RectTransform* badge =
        Rect("Badge", &panel->transform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {20, 20});
    ExpectNear(glm::vec2(badge->transform().position()), {540 + 190, 960 + 190});
    // Widening the panel moves the badge with the right edge.
    panel->sizeDelta = {600, 400};
    ExpectNear(badge->anchoredPosition(), {-10, -10});
    ExpectNear(glm::vec2(badge->transform().position()), {540 + 290, 960 + 190});
    // A tween that moves the Transform directly shows up as the anchored position.
    badge->transform().localPosition.x -= 50.0f;
    ExpectNear(badge->anchoredPosition(), {-60, -10});
    // Re-parenting keeps the world place and re-expresses it under the new parent.
    badge->SetParent(&c->transform(), true);
    ExpectNear(glm::vec2(badge->transform().position()), {540 + 240, 960 + 190});
    // Anchors (1, 1) of the canvas: the reference point is its top-right corner.
    ExpectNear(badge->anchoredPosition(), {540 + 240 - 1080, 960 + 190 - 1920});
    // Keeping local placement keeps the anchored position: the badge takes the panel's corner.
    badge->transform().SetParent(&panel->transform(), false);
    ExpectNear(badge->anchoredPosition(), {540 + 240 - 1080, 960 + 190 - 1920});
    ExpectNear(glm::vec2(badge->transform().position()), {540 + 300 - 300, 960 + 200 - 770});
}

TEST_F(RectTransformTest, StretchAndEdgeHelpers) {
    Canvas* c = MakeCanvas();
    RectTransform* r =
        Rect("R", &c->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {10, 10});
    r->Stretch({10, 20, 30, 40});
    glm::vec3 w[4];
    r->GetWorldCorners(w);
    ExpectNear(glm::vec2(w[0]), {10, 20});
    ExpectNear(glm::vec2(w[2]), {1080 - 30, 1920 - 40});
    r->SetInsetAndSizeFromParentEdge(RectEdge::Top, 5, 100);
    r->GetWorldCorners(w);
    EXPECT_NEAR(w[1].y, 1915, 1e-3);
    EXPECT_NEAR(w[0].y, 1815, 1e-3);
    r->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 300);
    EXPECT_NEAR(r->rect().width, 300, 1e-3);
}

TEST_F(RectTransformTest, ScreenPointConversions) {
    input->SetScreenSize(540, 960);
    Canvas* c = MakeCanvas();
    RectTransform* r = Rect("R", &c->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 200}, {300, 400});
    glm::vec2 local;
    // Screen (50, 960 - 100) is canvas (100, 200): the rect's pivot corner.
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToLocalPointInRectangle(*r, {50, 860}, nullptr, local));
    ExpectNear(local, {0, 0});
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*r, {100, 800}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*r, {10, 800}));
    glm::vec3 world;
    ASSERT_TRUE(
        RectTransformUtility::ScreenPointToWorldPointInRectangle(*r, {270, 480}, nullptr, world));
    ExpectNear(glm::vec2(world), {540, 960});
    engine::Rect sr = RectTransformUtility::ScreenRect(*r);
    ExpectNear({sr.x, sr.y}, {50, 960 - 300});
    ExpectNear(sr.size(), {150, 200});
    // Scaled and rotated rects still hit-test in their own space.
    r->transform().localScale = {2, 2, 1};
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*r, {50 + 290, 860 - 10}));
}

TEST_F(RectTransformTest, WorldSpaceCanvasMapsThroughTheCamera) {
    GameObject* camGo = CreateObject("Main Camera");
    camGo->tag = Camera::kMainCameraTag;
    camGo->transform().localPosition = {0, 0, -10};
    camGo->AddComponent<Camera>()->orthographicSize = 10.0f;  // 96 px per unit on 1080x1920

    GameObject* unit = CreateObject("Unit");
    unit->transform().localPosition = {2, 1, 0};
    GameObject* bar = CreateObject("Bar", &unit->transform());
    bar->transform().localPosition = {0, 0, 0};
    Canvas* c = bar->AddComponent<Canvas>();
    c->SetRenderMode(CanvasRenderMode::WorldSpace);
    EXPECT_FALSE(c->raycasterEnabled);
    // Created as a screen canvas first: switching gives the object its own placement back.
    EXPECT_EQ(bar->transform().localPosition, glm::vec3(0.0f));
    auto* other = CreateObject("Other", &unit->transform())
                      ->AddComponent<Canvas>(CanvasRenderMode::WorldSpace);
    EXPECT_EQ(other->transform().localPosition, glm::vec3(0.0f));
    c->rectTransform()->sizeDelta = {2, 0.5f};
    glm::vec2 s[4];
    c->rectTransform()->GetScreenCorners(s);
    ExpectNear(s[0], {540 + 96 * 1, 960 - 96 * 0.75f});
    ExpectNear(s[2], {540 + 96 * 3, 960 - 96 * 1.25f});
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*c->rectTransform(),
                                                                   {540 + 192, 960 - 96}));
    glm::vec3 w = c->ScreenToUiWorld({540, 960});
    ExpectNear(glm::vec2(w), {0, 0});
}

// The root canvas is cached; it must follow every change of the hierarchy: a new parent, a
// canvas added to or destroyed on an ancestor, and the subtree moving out from under it.
TEST_F(RectTransformTest, RootCanvasFollowsHierarchyChanges) {
    Canvas* outer = MakeCanvas("Outer");
    GameObject* holder = CreateUiObject("Holder");
    auto* inner = CreateUiObject("Inner", &holder->transform())->AddComponent<Canvas>();
    EXPECT_TRUE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), inner);
    holder->transform().SetParent(&outer->transform());
    EXPECT_FALSE(inner->isRootCanvas());
    EXPECT_EQ(inner->rootCanvas(), outer);
    auto* middle = holder->AddComponent<Canvas>();
    EXPECT_EQ(inner->rootCanvas(), outer);  // the topmost one wins
    holder->transform().SetParent(nullptr);
    EXPECT_EQ(inner->rootCanvas(), middle);
    Destroy(middle);
    rt.Step();
    EXPECT_EQ(inner->rootCanvas(), inner);
}

// The lookup is cached per object; adding, ending or destroying any RectTransform must show.
TEST_F(RectTransformTest, RectTransformLookupFollowsAddedAndDestroyedRects) {
    GameObject* plain = CreateObject("Plain");
    EXPECT_EQ(RectTransformOf(*plain), nullptr);
    EXPECT_EQ(RectTransformOf(*plain), nullptr);  // cached
    auto* first = plain->AddComponent<RectTransform>();
    EXPECT_EQ(RectTransformOf(*plain), first);
    auto* second = plain->AddComponent<RectTransform>();
    EXPECT_EQ(RectTransformOf(*plain), first);  // the first one, as before
    Destroy(first);
    rt.Step();
    EXPECT_EQ(RectTransformOf(*plain), second);
    Destroy(second);
    rt.Step();
    EXPECT_EQ(RectTransformOf(*plain), nullptr);
}

// A step leaves layout to the start of the next one; a drawn frame or a read of the scene
// (the present hooks) gets it up to date at once.
TEST_F(RectTransformTest, RectsChangedAfterAStepAreLaidOutWhenPresentedOrAtTheNextStep) {
    Canvas* c = MakeCanvas();
    RectTransform* b = CornerButton(*this, c);
    rt.Step();
    const glm::vec3 corner = b->transform().localPosition;
    for (bool present : {true, false}) {
        b->anchorMin = b->anchorMax = present ? glm::vec2(0, 1) : glm::vec2(1, 0);
        if (present)
            RunPresentHooks();
        else
            rt.Step();
        const glm::vec3 p = b->transform().localPosition;
        if (present)
            EXPECT_GT(glm::distance(p, corner), 100.0f);
        else
            ExpectNear(glm::vec2(p), glm::vec2(corner));
    }
}

// The layout keeps a plan of the trees between passes. After any pass every active rect must
// already stand where its own Sync puts it (what laying out every tree from scratch gives),
// whatever changed since: activity, rect fields and positions (which move no epoch), parents,
// new and destroyed rects, canvases enabled and disabled.
TEST_F(RectTransformTest, EveryPassLaysOutWhatAFullLayoutWould) {
    Canvas* screen = MakeCanvas("Screen");
    GameObject* unit = CreateObject("Unit");  // a world canvas on a plain object, as health bars
    auto* world =
        CreateObject("Bar", &unit->transform())->AddComponent<Canvas>(CanvasRenderMode::WorldSpace);
    RectTransformOf(world->gameObject())->sizeDelta = {4, 1};
    std::vector<Ref<GameObject>> objects{&screen->gameObject(), &world->gameObject()};
    std::vector<Ref<Canvas>> canvases{screen, world};
    Rng rng(7);
    auto pick = [&] { return objects[size_t(rng.Range(0, int(objects.size())))].Get(); };
    auto add = [&](Transform* parent) {
        if (rng.Value() < 0.15f) {
            objects.emplace_back(CreateObject("Plain", parent));
            return;
        }
        RectTransform* r = Rect("Rect", parent, {rng.Value(), rng.Value()}, {1, 1}, {0.5f, 0.5f},
                                {rng.Range(-50.0f, 50.0f), 0}, {rng.Range(0.0f, 90.0f), 30});
        objects.emplace_back(&r->gameObject());
    };
    for (int i = 0; i < 40; ++i)
        add(&pick()->transform());

    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        GameObject* a = pick();
        GameObject* b = pick();
        RectTransform* ra = a->IsDestroyed() ? nullptr : RectTransformOf(*a);
        const bool fixed = a == &screen->gameObject() || a == &world->gameObject();
        switch (rng.Range(0, 17)) {
            case 0:
                a->SetActive(!a->activeSelf());
                break;
            case 1:
            case 2:
            case 3:
                if (ra) ra->sizeDelta = {rng.Range(0.0f, 200.0f), rng.Range(0.0f, 200.0f)};
                break;
            case 4:
            case 5:
                if (ra) ra->SetAnchors({rng.Value() * 0.5f, 0}, {0.5f + rng.Value() * 0.5f, 1});
                break;
            case 6:
                if (ra) ra->pivot = {rng.Value(), rng.Value()};
                break;
            case 7:
            case 8:
            case 9:  // a tween's write
                if (ra) a->transform().localPosition.x += rng.Range(-30.0f, 30.0f);
                break;
            case 10:
            case 11:
                if (a != b && !fixed && !b->IsDestroyed())
                    a->transform().SetParent(&b->transform(), rng.Value() < 0.5f);
                break;
            case 12:
            case 13:
                if (!a->IsDestroyed()) add(&a->transform());
                break;
            case 14:
                if (!fixed) Destroy(a);
                break;
            case 15:
                if (Canvas* c = canvases[size_t(rng.Range(0, int(canvases.size())))].Get())
                    c->SetEnabled(!c->enabled());
                break;
            case 16:
                if (!a->IsDestroyed() && !a->GetComponent<Canvas>() && rng.Value() < 0.3f)
                    canvases.emplace_back(a->AddComponent<Canvas>());
                break;
        }
        if (round % 25 == 0) {
            rt.Step();  // destroyed objects go
            std::erase_if(objects, [](const Ref<GameObject>& go) { return !go; });
        }
        Canvas::SyncAll();
        for (const Ref<GameObject>& ref : objects) {
            GameObject* go = ref.Get();
            RectTransform* r = go && !go->IsDestroyed() ? RectTransformOf(*go) : nullptr;
            if (!r || !go->activeInHierarchy()) continue;
            // Only what an enabled root canvas lays out.
            const Canvas* c = r->canvas();
            if (!c || !c->rootCanvas()->isActiveAndEnabled()) continue;
            const glm::vec3 before = go->transform().localPosition;
            r->Sync();
            ASSERT_EQ(go->transform().localPosition, before) << go->name << " round " << round;
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
}

// A pass skips rects whose inputs are bit for bit what they were last laid out from, and lists
// the active rects again only when one hears of an activity change. Whatever is changed behind
// its back between passes (fields, the Transform, activity, a canvas switched off and on) must
// reach the next pass: each rect then stands bit for bit where its own Sync puts it, and where
// the change should move it.
TEST_F(RectTransformTest, ChangesBehindTheLayoutsBackReachTheNextPass) {
    struct Tree {
        Canvas* canvas;
        RectTransform *panel, *badge, *centre, *hidden, *loose;
        GameObject* plain;
    };
    auto build = [&] {
        Tree t{};
        t.canvas = MakeCanvas();
        t.panel = Rect("Panel", &t.canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                       {10, 20}, {400, 300});
        t.badge = Rect("Badge", &t.panel->transform(), {1, 1}, {1, 1}, {0.5f, 0.5f}, {-10, -10},
                       {20, 20});
        t.centre = Rect("Centre", &t.panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                        {0, 0}, {50, 50});  // local position exactly (0, 0)
        t.hidden = Rect("Hidden", &t.panel->transform(), {0, 0}, {0, 0}, {0, 0}, {4, 4}, {30, 30});
        t.hidden->gameObject().SetActive(false);
        t.plain = CreateObject("Plain", &t.panel->transform());
        t.loose = Rect("Loose", &t.plain->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                       {3, 3}, {10, 10});
        return t;
    };
    struct Case {
        const char* what;
        std::function<void(Tree&)> change;
        std::function<RectTransform*(Tree&)> moves;  // must end elsewhere; null: nothing moves
    };
    auto badge = [](Tree& t) { return t.badge; };
    auto hidden = [](Tree& t) { return t.hidden; };
    const Case cases[] = {
        {"parent resized", [](Tree& t) { t.panel->sizeDelta.x += 100; }, badge},
        {"anchors written",
         [](Tree& t) {
             t.badge->SetAnchors({0, 0}, {0, 0});
         },
         badge},
        {"parent's pivot written",
         [](Tree& t) {
             t.panel->pivot = {0, 0};
         },
         badge},
        {"moved through the Transform", [](Tree& t) { t.badge->transform().localPosition.x += 7; },
         badge},
        {"anchored position set",
         [](Tree& t) {
             t.badge->SetAnchoredPosition({5, 5});
         },
         badge},
        {"changed, read and changed back",
         [](Tree& t) {
             const glm::vec2 size = t.panel->sizeDelta;
             t.panel->sizeDelta = {900, 900};
             (void)t.badge->anchoredPosition();  // lays the badge out against the big panel
             t.panel->sizeDelta = size;
         },
         nullptr},
        {"read at another size, put back through the Transform, then its parent resized",
         [](Tree& t) {
             const glm::vec2 size = t.panel->sizeDelta;
             const glm::vec3 laid = t.badge->transform().localPosition;
             t.panel->sizeDelta = {900, 900};
             (void)t.badge->anchoredPosition();
             t.panel->sizeDelta = size;
             t.badge->transform().localPosition = laid;  // where the pass put it before
             Canvas::SyncAll();
             t.panel->sizeDelta.x += 100;  // the badge keeps to the corner
         },
         badge},
        {"negative zero written over zero",
         [](Tree& t) { t.centre->transform().localPosition.x = -0.0f; }, nullptr},
        {"woken after its parent changed",
         [](Tree& t) {
             t.panel->sizeDelta = {600, 500};
             Canvas::SyncAll();
             t.hidden->gameObject().SetActive(true);
         },
         hidden},
        {"woken under a plain object",
         [](Tree& t) {
             t.plain->SetActive(false);
             Canvas::SyncAll();
             t.loose->transform().localPosition.y += 9;
             t.plain->SetActive(true);
         },
         [](Tree& t) { return t.loose; }},
        {"canvas switched off, changed and on again",
         [](Tree& t) {
             t.canvas->SetEnabled(false);
             Canvas::SyncAll();
             t.panel->sizeDelta.x -= 120;
             t.canvas->SetEnabled(true);
         },
         badge},
        {"a disabled RectTransform put to sleep",
         [](Tree& t) {
             t.badge->SetEnabled(false);
             Canvas::SyncAll();
             t.badge->gameObject().SetActive(false);
             t.panel->sizeDelta.x += 60;
         },
         nullptr},
        {"a disabled RectTransform put to sleep and woken",
         [](Tree& t) {
             t.badge->SetEnabled(false);  // the layout still places it
             Canvas::SyncAll();
             t.badge->gameObject().SetActive(false);
             Canvas::SyncAll();
             t.panel->sizeDelta.x += 60;
             t.badge->gameObject().SetActive(true);
         },
         badge},
        {"a RectTransform switched off while asleep, then woken",
         [](Tree& t) {
             t.badge->gameObject().SetActive(false);
             Canvas::SyncAll();
             t.badge->SetEnabled(false);
             t.panel->sizeDelta.x += 60;
             t.badge->gameObject().SetActive(true);
         },
         badge},
    };
    auto same = [](const glm::vec3& a, const glm::vec3& b) {
        return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
               std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
               std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Tree t = build();
        Canvas::SyncAll();
        Canvas::SyncAll();  // the second pass skips everything
        RectTransform* moving = k.moves ? k.moves(t) : nullptr;
        const glm::vec3 start = moving ? moving->transform().position() : glm::vec3(0.0f);
        k.change(t);
        const std::vector<RectTransform*> rects{t.panel, t.badge, t.centre, t.hidden, t.loose};
        std::vector<glm::vec3> before;
        for (RectTransform* r : rects)
            before.push_back(r->transform().localPosition);
        Canvas::SyncAll();
        for (size_t i = 0; i < rects.size(); ++i) {
            RectTransform* r = rects[i];
            if (!r->gameObject().activeInHierarchy()) {
                // A pass leaves inactive rects where they are.
                EXPECT_TRUE(same(r->transform().localPosition, before[i])) << r->gameObject().name;
                continue;
            }
            const glm::vec3 laid = r->transform().localPosition;
            r->Sync();
            EXPECT_TRUE(same(r->transform().localPosition, laid))
                << r->gameObject().name << " laid out at " << laid.x << ", " << laid.y;
        }
        if (moving) {
            EXPECT_GT(glm::distance(moving->transform().position(), start), 1.0f);
        }
        Destroy(&t.canvas->gameObject());
        rt.Step();
    }
}

}  // namespace
}  // namespace engine
