/*
 * Checks how renderers enter and leave the RenderWorld, how they are sorted, and how
 * BuildFrameDrawList turns the world and its canvases into draw commands in window pixels. The
 * tests create objects, set the window size where it matters, then build a list and inspect its
 * commands in drawing order. World sizes scale by window height over the camera's 20 visible
 * units, while canvas sizes scale by the canvas's fit to the window. Window y runs downwards, so
 * higher world points get smaller y values.
 */
#include "engine/render/render_world.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/draw_list.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_fixture.h"

namespace engine {
namespace {

using testing::UiFixture;

// Adds a main camera at the origin of x and y to the UI fixture, whose runtime, input and canvas
// helpers the tests use. A half height of 10 makes the view 20 units tall, the divisor behind the
// world pixel sizes below.
struct RenderWorldTest : UiFixture {
    Camera* cam = nullptr;
    void SetUp() override {
        GameObject* go = CreateObject("Main Camera");
        go->tag = Camera::kMainCameraTag;
        go->transform().localPosition = {0, 0, -10};
        cam = go->AddComponent<Camera>();
        cam->orthographicSize = 10.0f;
    }
    // The object's name doubles as the sprite's name, so a test can recognise a sprite by either.
    SpriteRenderer* Sprite(const char* name, glm::vec3 pos, int layer = SortingLayer::Default,
                           int order = 0) {
        GameObject* go = CreateObject(name);
        go->transform().localPosition = pos;
        auto* s = go->AddComponent<SpriteRenderer>();
        s->sprite = name;
        s->sortingLayer = layer;
        s->sortingOrder = order;
        return s;
    }
};

TEST_F(RenderWorldTest, RegistersWhileActiveAndEnabled) {
    SpriteRenderer* a = Sprite("a", {0, 0, 0});
    Sprite("b", {1, 0, 0});
    EXPECT_EQ(RenderWorld::Get().stats().sprites, 2);
    // Disabling the component and deactivating its object each take the sprite out at once,
    // without a step. For Destroy the count is read after a step.
    a->SetEnabled(false);
    EXPECT_EQ(RenderWorld::Get().stats().sprites, 1);
    a->SetEnabled(true);
    a->gameObject().SetActive(false);
    EXPECT_EQ(RenderWorld::Get().stats().sprites, 1);
    a->gameObject().SetActive(true);
    Destroy(&a->gameObject());
    rt.Step();
    EXPECT_EQ(RenderWorld::Get().stats().sprites, 1);
    EXPECT_EQ(RenderWorld::Get().stats().cameras, 1);
}

TEST_F(RenderWorldTest, SortsByLayerThenOrderThenHigherYFirstThenEnableOrder) {
    Sprite("front", {0, 0, 0}, SortingLayer::Foreground);
    Sprite("units-low", {0, -3, 0}, SortingLayer::Units);
    Sprite("units-high", {0, 3, 0}, SortingLayer::Units);
    // At y = 9 this would come first among the units if height decided, but its order of 1 is
    // compared earlier and puts it after them. The two sprites at y = -3 tie on layer, order and
    // height, so the one enabled first leads.
    Sprite("units-over", {0, 9, 0}, SortingLayer::Units, 1);
    Sprite("bg", {0, 0, 0}, SortingLayer::Background);
    Sprite("units-low-2", {0, -3, 0}, SortingLayer::Units);
    std::vector<Renderer*> sorted;
    RenderWorld::Get().CollectSorted(sorted);
    std::vector<std::string> names;
    for (Renderer* r : sorted)
        names.push_back(r->gameObject().name);
    EXPECT_EQ(names, (std::vector<std::string>{"bg", "units-high", "units-low", "units-low-2",
                                               "units-over", "front"}));
}

TEST_F(RenderWorldTest, SortingLayerNamesMapToValues) {
    SpriteRenderer* s = Sprite("s", {0, 0, 0});
    s->SetSortingLayerName("Effects");
    EXPECT_EQ(s->sortingLayer, SortingLayer::Effects);
    // The capture has to exist before the unknown name is set, so that it sees the warning. The
    // layer set before is kept rather than falling back to a default.
    LogCapture log;
    s->SetSortingLayerName("Sky");
    EXPECT_EQ(s->sortingLayer, SortingLayer::Effects);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(RenderWorldTest, SpriteBoundsFollowScaleRotationAndPivot) {
    SpriteRenderer* s = Sprite("s", {2, 1, 0});
    s->size = {2, 4};
    s->transform().localScale = {3, 1, 1};
    Bounds b = s->bounds();
    // The pivot starts at the middle, so the bounds centre on the position. Scaling x by 3 makes
    // the 2 by 4 sprite 6 by 4, giving extents of 3 and 2.
    EXPECT_NEAR(b.center.x, 2, 1e-5);
    EXPECT_NEAR(b.extents.x, 3, 1e-5);
    EXPECT_NEAR(b.extents.y, 2, 1e-5);
    // With the pivot at zero the position becomes the lower left corner, so the minimum is (2, 1)
    // itself.
    s->pivot = {0, 0};
    b = s->bounds();
    EXPECT_NEAR(b.min().x, 2, 1e-5);
    EXPECT_NEAR(b.min().y, 1, 1e-5);
    s->transform().SetLocalEulerAngles({0, 0, 90});
    b = s->bounds();
    // A quarter turn swaps the sides: 6 by 4 becomes 4 by 6.
    EXPECT_NEAR(b.size().x, 4, 1e-4);
    EXPECT_NEAR(b.size().y, 6, 1e-4);
}

TEST_F(RenderWorldTest, DrawListPutsSpritesWhereTheCameraSeesThem) {
    input->SetScreenSize(1000, 2000);  // 100 px per world unit
    SpriteRenderer* s = Sprite("hero", {2, 3, 0});
    s->size = {1, 2};
    s->transform().localScale = {-1, 1, 1};  // mirrored: drawn with a flip
    FrameDrawList list;
    BuildFrameDrawList(list);
    ASSERT_EQ(list.commands.size(), 1u);
    const DrawCommand& c = list.commands[0];
    EXPECT_EQ(c.kind, DrawKind::Sprite);
    EXPECT_EQ(*c.sprite, "hero");
    // The window's centre is (500, 1000). Two units right adds 200 to x and three units up takes
    // 300 from y, so both come to 700.
    EXPECT_NEAR(c.quad.center.x, 700, 1e-3);
    EXPECT_NEAR(c.quad.center.y, 700, 1e-3);
    EXPECT_NEAR(c.quad.size.x, 100, 1e-3);
    EXPECT_NEAR(c.quad.size.y, 200, 1e-3);
    // The negative x scale must show up as flipX alone; the size stays positive and the angle
    // stays 0.
    EXPECT_NEAR(c.quad.angleDegrees, 0, 1e-3);
    EXPECT_TRUE(c.flipX);
    EXPECT_EQ(list.clearColor, cam->backgroundColor);
}

TEST_F(RenderWorldTest, DrawListOrdersWorldThenCanvasesAndAppliesGroupAlpha) {
    Sprite("ground", {0, 0, 0});
    auto* line = CreateObject("aim")->AddComponent<LineRenderer>();
    line->points = {{0, 0, 0}, {1, 1, 0}};
    line->SetWidth(0.5f);
    // Created in the opposite order to their sorting values, so the test fails if canvases are
    // drawn in creation order instead of from 1 to 5.
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", 1);
    Image* over = Box("over", &top->transform(), {540, 960});
    Image* under = Box("under", &bottom->transform(), {540, 960});
    Box("hidden", &bottom->transform(), {100, 100})->SetAlpha(0.0f);
    auto* group = bottom->gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    under->color = {1, 0, 0, 0.8f};

    FrameDrawList list;
    BuildFrameDrawList(list);
    ASSERT_EQ(list.commands.size(), 4u);  // the transparent box is left out
    EXPECT_EQ(list.commands[0].kind, DrawKind::Sprite);
    EXPECT_EQ(list.commands[1].kind, DrawKind::Polyline);
    EXPECT_EQ(list.commands[1].count, 2u);
    // Line widths are converted to pixels as well: 0.5 units at 1920 / 20 = 96 pixels per unit is
    // 48.
    EXPECT_NEAR(list.polylinePoints[0].width, 0.5f * 1920.0f / 20.0f, 1e-3);
    EXPECT_EQ(list.commands[2].graphic, under);
    // The group's alpha multiplies the graphic's own: 0.8 * 0.5 = 0.4. It belongs to the bottom
    // canvas and so does not concern the top one.
    EXPECT_NEAR(list.commands[2].color.w, 0.4f, 1e-5);
    EXPECT_EQ(list.commands[3].graphic, over);
    EXPECT_NEAR(list.commands[3].quad.center.x, 540, 1e-3);
    EXPECT_NEAR(list.commands[3].quad.center.y, 960, 1e-3);
}

TEST_F(RenderWorldTest, DrawListLetterboxesAWideWindow) {
    input->SetScreenSize(1920, 1080);
    Canvas* c = MakeCanvas();
    Image* img = Box("full", &c->transform(), {540, 960});
    img->rectTransform()->Stretch();
    FrameDrawList list;
    BuildFrameDrawList(list);
    // The portrait canvas of 1080x1920 is fitted by height: scale 0.5625, width 607.5, which
    // leaves a bar of 656.25 pixels on each side.
    const float scale = 1080.0f / 1920.0f, width = 1080.0f * scale;
    const float bar = (1920.0f - width) / 2.0f;
    EXPECT_NEAR(list.letterbox[0].z, bar, 1e-3);
    // The second bar begins where the canvas ends, at 656.25 + 607.5 = 1263.75.
    EXPECT_NEAR(list.letterbox[1].x, bar + width, 1e-3);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NEAR(list.commands[0].quad.size.x, width, 1e-3);
    EXPECT_NEAR(list.commands[0].quad.size.y, 1080.0f, 1e-3);
    EXPECT_NEAR(list.commands[0].quad.corners[0].x, bar, 1e-3);  // bottom-left
    EXPECT_NEAR(list.commands[0].quad.corners[0].y, 1080.0f, 1e-3);
}

TEST_F(RenderWorldTest, CanvasParticlesAreDrawnInCanvasPixels) {
    input->SetScreenSize(540, 960);  // half scale
    Canvas* c = MakeCanvas();
    GameObject* fx = CreateUiObject("coins", &c->transform());
    // Inactive while it is configured, since activation starts the effect and the defaults would
    // otherwise be in force at that moment.
    fx->SetActive(false);
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->rateOverTime = 0.0f;
    ps->bursts = {{0.0f, 3}};
    // Without speed the particles stay where they are emitted, so their position can be checked
    // exactly.
    ps->startSpeedMin = ps->startSpeedMax = 0.0f;
    ps->startSizeMin = ps->startSizeMax = 40.0f;
    fx->SetActive(true);
    fx->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});  // canvas centre
    rt.Step();
    FrameDrawList list;
    BuildFrameDrawList(list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].kind, DrawKind::Particles);
    EXPECT_EQ(list.commands[0].count, 3u);
    // The canvas centre of (540, 960) and the size of 40 are both halved by the canvas scale, to
    // (270, 480) and 20.
    EXPECT_NEAR(list.particles[0].center.x, 270, 1e-3);
    EXPECT_NEAR(list.particles[0].center.y, 480, 1e-3);
    EXPECT_NEAR(list.particles[0].size, 20, 1e-3);
    EXPECT_EQ(RenderWorld::Get().stats().particles, 3);
}

}  // namespace
}  // namespace engine
