// What the drawer puts on screen for each kind of thing in the render and UI models, read
// back from an offscreen frame. Sprites here are solid squares of known colours.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "sdl_test_support.h"

namespace {

using namespace engine;
using sdltest::ColorNear;
using sdltest::Rgb;

// Opaque black adds nothing to a blend, so a half-transparent white sprite reads back as plain 255
// * 0.5 = 128.
const glm::vec4 kBg{0.0f, 0.0f, 0.0f, 1.0f};

// 108 x 192 pixels: exactly 1/10 of the UI reference, so canvas units map to 0.1 px.
// The camera sees 10 world units vertically: 19.2 px per unit.
class DrawTest : public ::testing::Test {
  protected:
    static constexpr int kW = 108, kH = 192;

    // The sprites go into the data directory before Start opens the game on its path. "wide" is
    // the one that isn't square, so the stretching test can use it.
    void SetUp() override {
        data_.AddSolidSprite("red", "#ff0000");
        data_.AddSolidSprite("blue", "#0000ff");
        data_.AddSolidSprite("white", "#ffffff");
        data_.AddSolidSprite("wide", "#00ff00", 128, 64);
    }

    // Builds the scene (a camera at the origin plus whatever `build` adds) and steps once.
    void Start(const std::function<void(Scene&)>& build, int w = kW, int h = kH) {
        // Start returns void because ASSERT_TRUE can only be used in a function that does.
        ASSERT_TRUE(game_.Open(w, h, data_.path()));
        // The builder is copied into the lambda, not referenced: a scene can be loaded again after
        // Start has returned, as FadeAndLoad(0, ...) does, and the std::function made for the call
        // is gone by then. Locals that a test's own builder captures by reference must live as
        // long as the test body.
        game_.rt->scenes.Register(0, "Test", [build](Scene& s) {
            GameObject* cam = s.CreateObject("Camera");
            cam->tag = Camera::kMainCameraTag;
            cam->transform().localPosition = {0, 0, -10};
            auto* c = cam->AddComponent<Camera>();
            // Half the visible height: 5 units above and 5 below the centre give the 10 units that
            // W() divides kH by.
            c->orthographicSize = 5.0f;
            c->backgroundColor = kBg;
            build(s);
        });
        game_.rt->scenes.LoadScene(0);
        game_.rt->Step();
    }

    // Screen pixel of a world point (camera at the origin).
    static glm::ivec2 W(float x, float y) {
        // World y grows upwards and pixel rows grow downwards, hence the minus. W(1.8, 1.0) is 54
        // + 34.56 and 96 - 19.2, cut to pixel (88, 76). The sums use kW and kH, so they hold only
        // for the default window; tests that open another size give pixels directly.
        const float ppu = kH / 10.0f;
        return {static_cast<int>(kW / 2 + x * ppu), static_cast<int>(kH / 2 - y * ppu)};
    }
    // Draws a new frame before reading, so a field changed since the last call shows up without a
    // runtime step. To read several pixels of one frame, call Render once and then Pixel.
    Rgb At(glm::ivec2 p) { return game_.RenderAndRead(p.x, p.y); }

    // The id serves as both object name and sprite name. The returned pointer lets a test change
    // the sprite after Start and look again.
    static SpriteRenderer* Sprite(Scene& s, const char* id, glm::vec2 pos,
                                  glm::vec2 size = {2, 2}) {
        GameObject* go = s.CreateObject(id);
        go->transform().localPosition = {pos.x, pos.y, 0};
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = id;
        sr->size = size;
        return sr;
    }

    // Position and size are in the parent's units: canvas units below a screen canvas, with y
    // upwards. A position of (0, 600) on the default window is 60 px above the centre.
    static RectTransform* UiBox(Transform* parent, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = CreateUiObject("Box", parent);
        auto* rt = go->GetComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    // Leaves the render mode at its default, which the tests take to be screen space; the
    // world-space test builds its own canvas and sets the mode.
    static GameObject* ScreenCanvas() {
        GameObject* root = CreateUiObject("Canvas");
        root->AddComponent<Canvas>();
        return root;
    }

    // Declared before game_ so that it is destroyed after it: the directory outlives the game that
    // was opened on it.
    sdltest::TempDataDir data_;
    sdltest::OffscreenGame game_;
};

// Both squares cover the origin throughout (red spans y -0.7 to 1.3, blue -1 to 1), so the pixel
// there shows which one was drawn last. Each step gives red or blue an advantage in a stronger key
// than the one that decided before.
TEST_F(DrawTest, SpritesSortByLayerThenOrderThenLowerYOnTop) {
    SpriteRenderer *red = nullptr, *blue = nullptr;
    Start([&](Scene& s) {
        red = Sprite(s, "red", {0, 0.3f});
        blue = Sprite(s, "blue", {0, 0});
    });
    EXPECT_TRUE(ColorNear(At(W(0, 0)), {0, 0, 255})) << "lower y is nearer";
    red->sortingOrder = 1;
    EXPECT_TRUE(ColorNear(At(W(0, 0)), {255, 0, 0})) << "order beats y";
    blue->sortingLayer = SortingLayer::Units;
    // Red's order is raised far above blue's 0, so blue can only win by its layer.
    red->sortingOrder = 50;
    EXPECT_TRUE(ColorNear(At(W(0, 0)), {0, 0, 255})) << "layer beats order";
}

TEST_F(DrawTest, SpriteColourMultipliesAndAlphaBlends) {
    SpriteRenderer* white = nullptr;
    Start([&](Scene& s) { white = Sprite(s, "white", {0, 0}); });
    white->color = {1.0f, 0.5f, 0.0f, 1.0f};
    EXPECT_TRUE(ColorNear(At(W(0, 0)), {255, 128, 0}));
    white->color = {1.0f, 1.0f, 1.0f, 0.5f};
    EXPECT_TRUE(ColorNear(At(W(0, 0)), {128, 128, 128}));
}

// At (1, 1) with size 2 x 1 the sprite spans x 0 to 2 and y 0.5 to 1.5, so (1, 1.7) is background.
// Doubling the y scale stretches it to y 0 to 2, which takes that point in. After the move it
// spans -3 to -1 both ways and its old centre must be black again.
TEST_F(DrawTest, SpriteIsStretchedToItsSizeAndMovesWithItsTransform) {
    SpriteRenderer* wide = nullptr;
    Start([&](Scene& s) { wide = Sprite(s, "wide", {1, 1}, {2, 1}); });
    EXPECT_TRUE(ColorNear(At(W(1.8f, 1.0f)), {0, 255, 0}));
    EXPECT_TRUE(ColorNear(At(W(1.0f, 1.7f)), {0, 0, 0}));
    wide->transform().localScale = {1, 2, 1};
    EXPECT_TRUE(ColorNear(At(W(1.0f, 1.7f)), {0, 255, 0}));
    wide->transform().localPosition = {-2, -2, 0};
    EXPECT_TRUE(ColorNear(At(W(-2.0f, -2.0f)), {0, 255, 0}));
    EXPECT_TRUE(ColorNear(At(W(1.0f, 1.0f)), {0, 0, 0}));
}

// The capture is in place before the scene starts, so a warning from the very first frame is
// counted too.
TEST_F(DrawTest, MissingSpriteDrawsMagentaAndWarnsOncePerId) {
    LogCapture log;
    Start([&](Scene& s) {
        Sprite(s, "ghost", {-1, 0});
        Sprite(s, "ghost", {1, 0});
        Sprite(s, "../escape", {0, 2});
    });
    // Several frames give a repeated warning the chance to show. The checks below use Pixel, which
    // reads the frame already drawn.
    for (int i = 0; i < 3; ++i)
        game_.frontend.Render();
    EXPECT_TRUE(ColorNear(game_.Pixel(W(-1, 0).x, W(-1, 0).y), {255, 0, 255}));
    EXPECT_TRUE(ColorNear(game_.Pixel(W(0, 2).x, W(0, 2).y), {255, 0, 255}));
    int ghost = 0, escape = 0;
    for (const LogLine& l : log.Lines()) {
        // The comparison adds 1 for a line that names the id and 0 otherwise; two "ghost" sprites
        // over three frames must still give one line.
        ghost += l.text.find("ghost") != std::string::npos;
        escape += l.text.find("escape") != std::string::npos;
    }
    EXPECT_EQ(ghost, 1);
    EXPECT_EQ(escape, 1);
    // The count is for one frame: three sprites drawn as placeholders, not nine for the three
    // renders.
    EXPECT_EQ(game_.frontend.drawer().stats().placeholders, 3);
}

// The line runs right to the origin and then up, and is 0.25 units thick to either side of its
// path. The two black samples lie beyond that: 0.6 above the first segment and 1.0 to the right of
// the second.
TEST_F(DrawTest, LinesAreDrawnAtTheirWidth) {
    Start([&](Scene& s) {
        auto* line = s.CreateObject("Line")->AddComponent<LineRenderer>();
        line->points = {{-4, 0, 0}, {0, 0, 0}, {0, 3, 0}};
        line->SetWidth(0.5f);
        line->SetColor({0, 1, 0, 1});
    });
    EXPECT_TRUE(ColorNear(At(W(-2, 0)), {0, 255, 0}));
    EXPECT_TRUE(ColorNear(At(W(0, 1.5f)), {0, 255, 0}));
    EXPECT_TRUE(ColorNear(At(W(-2, 0.6f)), {0, 0, 0}));
    EXPECT_TRUE(ColorNear(At(W(1.0f, 1.5f)), {0, 0, 0}));
}

TEST_F(DrawTest, ParticlesAreTintedDiscs) {
    Start([&](Scene& s) {
        GameObject* go = s.CreateObject("Fx");
        go->transform().localPosition = {1, -1, 0};
        auto* ps = go->AddComponent<ParticleSystem>();
        // Emit(1) is then the only source of particles. Zero speed keeps the particle at (1, -1)
        // through the step, and equal minimum and maximum values leave nothing to chance.
        ps->playOnAwake = false;
        ps->startSpeedMin = ps->startSpeedMax = 0.0f;
        ps->startSizeMin = ps->startSizeMax = 1.0f;
        ps->startColor = ps->startColorAlt = {1, 1, 0, 1};
        ps->Emit(1);
    });
    EXPECT_TRUE(ColorNear(At(W(1, -1)), {255, 255, 0}));
    // The sample is 0.45 off the centre on both axes: inside a 1 x 1 square, but about 0.64 away,
    // beyond the disc's radius of 0.5.
    EXPECT_TRUE(ColorNear(At(W(1.45f, -0.55f)), {0, 0, 0})) << "a disc, not a square";
}

// Three 40 px boxes stand above each other, centred on rows 36, 96 and 156. Each is sampled once
// in the part that should be filled and once in the part that should be empty, then the fill
// settings change and the same places are read again.
TEST_F(DrawTest, ImageFillsCoverTheirPartOnly) {
    Image *radial = nullptr, *horizontal = nullptr, *vertical = nullptr;
    Start([&](Scene&) {
        GameObject* canvas = ScreenCanvas();
        auto make = [&](glm::vec2 pos, FillMethod m, int origin, float amount) {
            auto* img =
                UiBox(&canvas->transform(), pos, {400, 400})->gameObject().AddComponent<Image>();
            img->color = {1, 1, 1, 1};
            img->type = ImageType::Filled;
            img->fillMethod = m;
            img->fillOrigin = origin;
            img->fillAmount = amount;
            return img;
        };
        radial = make({0, 600}, FillMethod::Radial360, FillOrigin::RadialBottom, 0.5f);
        // A quarter of the 40 px box is 10 px: columns 34 to 44 from the left, so column 37 is
        // white and 49 black. Filled from the right it is 64 to 74, which turns 71 white and 37
        // black.
        horizontal = make({0, 0}, FillMethod::Horizontal, FillOrigin::Left, 0.25f);
        vertical = make({0, -600}, FillMethod::Vertical, FillOrigin::Top, 0.5f);
    });
    // Canvas units: centre (540, 960) is pixel (54, 96); a 400 box is 40 px.
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    game_.frontend.Render();
    // Clockwise from the bottom for half a turn: the left half.
    EXPECT_TRUE(ColorNear(game_.Pixel(54 - 10, 96 - 60), white));
    EXPECT_TRUE(ColorNear(game_.Pixel(54 + 10, 96 - 60), black));
    // A quarter from the left.
    EXPECT_TRUE(ColorNear(game_.Pixel(54 - 17, 96), white));
    EXPECT_TRUE(ColorNear(game_.Pixel(54 - 5, 96), black));
    // The upper half.
    EXPECT_TRUE(ColorNear(game_.Pixel(54, 96 + 60 - 10), white));
    EXPECT_TRUE(ColorNear(game_.Pixel(54, 96 + 60 + 10), black));
    radial->fillClockwise = false;
    horizontal->fillOrigin = FillOrigin::Right;
    vertical->fillAmount = 0.0f;
    game_.frontend.Render();
    EXPECT_TRUE(ColorNear(game_.Pixel(54 + 10, 96 - 60), white));
    EXPECT_TRUE(ColorNear(game_.Pixel(54 - 10, 96 - 60), black));
    EXPECT_TRUE(ColorNear(game_.Pixel(54 + 17, 96), white));
    EXPECT_TRUE(ColorNear(game_.Pixel(54 - 17, 96), black));
    EXPECT_TRUE(ColorNear(game_.Pixel(54, 96 + 60 - 10), black));
}

// The group sits on the panel and the image on the panel's child, so the fade has to be inherited.
// Red at a quarter alpha over black is 255 * 0.25, rounded to 64.
TEST_F(DrawTest, CanvasGroupAlphaFadesItsWholeSubtree) {
    CanvasGroup* group = nullptr;
    Start([&](Scene&) {
        GameObject* canvas = ScreenCanvas();
        RectTransform* panel = UiBox(&canvas->transform(), {0, 0}, {800, 800});
        group = panel->gameObject().AddComponent<CanvasGroup>();
        auto* child =
            UiBox(&panel->transform(), {0, 0}, {400, 400})->gameObject().AddComponent<Image>();
        child->sprite = "red";
    });
    EXPECT_TRUE(ColorNear(game_.RenderAndRead(54, 96), {255, 0, 0}));
    group->alpha = 0.25f;
    EXPECT_TRUE(ColorNear(game_.RenderAndRead(54, 96), {64, 0, 0}));
}

TEST_F(DrawTest, ScreenCanvasIsLetterboxedOnAWideWindow) {
    Start(
        [&](Scene& s) {
            // White behind the canvas makes the test tell: black at the sides can then only be the
            // bars, not the camera's background.
            Sprite(s, "white", {0, 0}, {40, 40});  // the world fills the whole window
            GameObject* canvas = ScreenCanvas();
            // Anchors at opposite corners with a zero size delta stretch the box over its whole
            // parent, so the blue area is the canvas itself.
            auto* rt = UiBox(&canvas->transform(), {0, 0}, {0, 0});
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->gameObject().AddComponent<Image>()->color = {0, 0, 1, 1};
        },
        300, 192);
    // The canvas is 108 px wide, centred: bars of 96 px either side.
    EXPECT_TRUE(ColorNear(game_.RenderAndRead(150, 96), {0, 0, 255}));
    EXPECT_TRUE(ColorNear(game_.Pixel(50, 96), {0, 0, 0}));
    EXPECT_TRUE(ColorNear(game_.Pixel(250, 96), {0, 0, 0}));
}

TEST_F(DrawTest, WorldSpaceCanvasDrawsAtItsWorldPosition) {
    Start([&](Scene& s) {
        Sprite(s, "blue", {2, 2}, {1, 1});
        GameObject* root = CreateUiObject("Bar");
        root->transform().localPosition = {2, 2, 0};
        auto* canvas = root->AddComponent<Canvas>();
        canvas->SetRenderMode(CanvasRenderMode::WorldSpace);
        // Puts the bar over the blue sprite, which stays on its default layer at the same
        // position.
        canvas->sortingLayer = SortingLayer::Foreground;
        root->GetComponent<RectTransform>()->sizeDelta = {1.0f, 0.3f};
        root->AddComponent<Image>()->color = {0, 1, 0, 1};
    });
    EXPECT_TRUE(ColorNear(At(W(2, 2)), {0, 255, 0}));
    // The bar is 0.3 units high and ends at y 2.15, while the blue square goes up to 2.5, so this
    // point shows the square above the bar.
    EXPECT_TRUE(ColorNear(At(W(2, 2.4f)), {0, 0, 255}));
}

TEST_F(DrawTest, TextShowsUpInItsBoxInItsColour) {
    Text* text = nullptr;
    Start(
        [&](Scene&) {
            GameObject* canvas = ScreenCanvas();
            text =
                UiBox(&canvas->transform(), {0, 0}, {1000, 300})->gameObject().AddComponent<Text>();
            text->text = "HELLO";
            text->fontSize = 200;
            text->color = {1, 1, 0, 1};
        },
        540, 960);
    game_.frontend.Render();
    // The box is 500 x 150 px around the centre (270, 480).
    auto count = [&](int x0, int x1, int y0, int y1) {
        // Looks at every second pixel both ways, so 300 hits stand for roughly 1200 yellow pixels.
        // The strict limits leave out the dim edges of the letters.
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                Rgb p = game_.Pixel(x, y);
                n += p.r > 200 && p.g > 200 && p.b < 60;
            }
        return n;
    };
    EXPECT_GT(count(20, 520, 405, 555), 300);
    EXPECT_EQ(count(20, 520, 0, 380), 0);
    text->alignment = TextAnchor::UpperLeft;
    game_.frontend.Render();
    EXPECT_GT(count(20, 145, 405, 480), 100);
    EXPECT_EQ(count(400, 520, 405, 555), 0) << "left aligned leaves the right end empty";
}

TEST_F(DrawTest, AutoSizedTextShrinksIntoItsBox) {
    Start(
        [&](Scene&) {
            GameObject* canvas = ScreenCanvas();
            auto* text =
                UiBox(&canvas->transform(), {0, 0}, {400, 100})->gameObject().AddComponent<Text>();
            text->text = "A RATHER LONG HEADLINE";
            // Without wrapping the headline has to fit on one line, and the size limit of 300
            // doesn't help, so only the fitting can keep it in the box.
            text->wrap = false;
            text->autoSize = true;
            text->fontSize = 300;  // far too big without fitting
            text->fontSizeMax = 300;
            text->color = {1, 1, 0, 1};
        },
        540, 960);
    game_.frontend.Render();
    // The box is 200 x 50 px around (270, 480).
    int inside = 0, outside = 0;
    for (int y = 380; y < 580; ++y)
        for (int x = 0; x < 540; ++x) {
            const Rgb p = game_.Pixel(x, y);
            const bool yellow = p.r > 150 && p.g > 150 && p.b < 80;
            // The box spans columns 170 to 370 and rows 455 to 505; one pixel more on each side
            // allows for soft edges.
            const bool inBox = x >= 169 && x <= 371 && y >= 454 && y <= 506;
            (inBox ? inside : outside) += yellow;
        }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(DrawTest, FadeCoversTheFrameInItsColour) {
    Start([&](Scene& s) { Sprite(s, "white", {0, 0}, {40, 40}); });
    game_.rt->scenes.FadeAndLoad(0, 0.25f, {1, 0, 0, 1});
    game_.rt->StepFrames(15);  // fully covered at the moment of the load
    EXPECT_TRUE(ColorNear(At({10, 10}), {255, 0, 0}));
    // One more second is ample for the fade to clear, and the load has run the builder again, so
    // the white sprite is back.
    game_.rt->StepFrames(60);
    EXPECT_TRUE(ColorNear(At({10, 10}), {255, 255, 255}));
}

}  // namespace
