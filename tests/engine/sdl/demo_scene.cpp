/*
 * Builds a small animated scene in code, without scene files. RegisterDemoScene hands the runtime
 * a builder that makes the world first (camera, board, patrolling units, particles) and then a
 * canvas with a banner, a cooldown tile and a button. Small helpers create the objects and return
 * the part that callers go on to adjust. Movement comes from two components that work out their
 * state from the runtime clock on every update, so they have no drift to correct. The button's
 * listener keeps the one piece of changing state, a click count.
 */
#include "demo_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace sdltest {
namespace {

using namespace engine;

// Five by six cells of 1.5 units make a board 7.5 wide and 9 high. Centred on y = -1.5 it reaches
// from -6 to 3, which leaves the space above it to the patrolling units.
constexpr int kColumns = 5;
constexpr int kRows = 6;
constexpr float kCell = 1.5f;
constexpr float kBoardY = -1.5f;  // centre of the board

// Walks back and forth along x, bobbing a little, like a unit patrolling a lane.
class DemoMover final : public Component {
  public:
    DemoMover(float amplitude, float speed, float phase)
        : amplitude_(amplitude), speed_(speed), phase_(phase) {}
    // Takes the position the object was given while the scene was built as the middle of its path.
    // Update writes the position anew from this origin, so moving the object from elsewhere later
    // has no lasting effect.
    void Start() override { origin_ = transform().localPosition; }
    void Update() override {
        // Speed scales time and phase shifts it, so units sharing the same clock do not move in
        // step.
        const float t = static_cast<float>(Runtime::Get().time.time()) * speed_ + phase_;
        glm::vec3 p = origin_;
        p.x += std::sin(t) * amplitude_;
        // The absolute value turns the wave into hops above the ground line. At three times the
        // walking rate this gives six hops of up to 0.12 for one trip there and back.
        p.y += std::abs(std::sin(t * 3.0f)) * 0.12f;
        transform().localPosition = p;
        // The cosine is the rate of change of the sine used for x, so a negative value means the
        // unit is moving left and its sprite is mirrored.
        if (auto* sr = gameObject().GetComponent<SpriteRenderer>()) sr->flipX = std::cos(t) < 0.0f;
    }

  private:
    float amplitude_, speed_, phase_;
    glm::vec3 origin_{0.0f};
};

// Drains and refills a fill image, so the fill drawing shows in motion.
class DemoFillCycle final : public Component {
  public:
    // The period is the length of one full cycle in seconds. Update divides by it, so it must not
    // be zero.
    explicit DemoFillCycle(float period) : period_(period) {}
    void Update() override {
        if (auto* img = gameObject().GetComponent<Image>()) {
            const float t = static_cast<float>(Runtime::Get().time.time()) / period_;
            // Moves the fill smoothly between 0.15 and 1, so it never empties. At the start of a
            // period the cosine is 1 and the fill is 0.15 + 0.85 = 1; half a period later it is -1
            // and the fill is 0.15.
            img->SetFillAmount(0.15f + 0.85f * (0.5f + 0.5f * std::cos(t * 6.2831853f)));
        }
    }

  private:
    float period_;
};

// Creates a sprite object in the scene. The size is given in world units by the caller, and the
// layer and the order within it decide what is drawn over what.
GameObject* MakeSprite(Scene& s, const std::string& name, const std::string& sprite, glm::vec3 pos,
                       glm::vec2 size, int layer, int order = 0) {
    GameObject* go = s.CreateObject(name);
    go->transform().localPosition = pos;
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    sr->sortingLayer = layer;
    sr->sortingOrder = order;
    return go;
}

// Creates a UI object under `parent`. With both anchors on one point, `size` is the size itself;
// with anchors {0,0} and {1,1} it is added to the parent's, so {0,0} fills the parent and a
// negative size leaves a margin.
RectTransform* MakeUi(const std::string& name, Transform* parent, glm::vec2 anchorMin,
                      glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 pos, glm::vec2 size) {
    GameObject* go = CreateUiObject(name, parent);
    auto* rt = go->GetComponent<RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->SetAnchoredPosition(pos);
    return rt;
}

Text* MakeLabel(const std::string& name, Transform* parent, const std::string& text, float size,
                glm::vec4 color, bool bold) {
    // Stretches the label over its whole parent, so the centred text stays in the middle whatever
    // size the parent has.
    RectTransform* rt = MakeUi(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->bold = bold;
    t->alignment = TextAnchor::MiddleCenter;
    return t;
}

void BuildWorld(Scene& s) {
    GameObject* camGo = s.CreateObject("Main Camera");
    camGo->tag = Camera::kMainCameraTag;
    // Set back along z, because the sprites lie at z = 0 and have to be in front of the camera.
    camGo->transform().localPosition = {0.0f, 0.0f, -10.0f};
    auto* cam = camGo->AddComponent<Camera>();
    cam->orthographicSize = 8.0f;
    cam->backgroundColor = demo::kBackground;

    // The board: free cells with a few locked ones, forts standing on some of them.
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Subtracting half of (count - 1) centres the grid: columns 0 to 4 land at x = -3,
            // -1.5, 0, 1.5 and 3, and rows 0 to 5 run from y = -5.25 up to 2.25.
            const float x = (c - (kColumns - 1) * 0.5f) * kCell;
            const float y = kBoardY + (r - (kRows - 1) * 0.5f) * kCell;
            // Locks the two corners of the top row; row 0 is the lowest, since y grows with r.
            const bool locked = r == kRows - 1 && (c == 0 || c == kColumns - 1);
            // Drawing the tile at 94 percent of the cell leaves a gap of 0.09 units between
            // neighbours.
            MakeSprite(s, "Cell", locked ? "cell_locked" : "cell_free", {x, y, 0},
                       {kCell * 0.94f, kCell * 0.94f}, SortingLayer::Background);
            // Picks every fourth cell starting with number 1, counted row by row. Numbers 25 and
            // 29 would qualify too, but they are the locked corners, so six forts remain: 1, 5, 9,
            // 13, 17 and 21.
            if ((r * kColumns + c) % 4 == 1 && !locked) {
                const char* fort = (r + c) % 2 ? "fort_archer_2_player" : "fort_sworder_3_player";
                MakeSprite(s, "Fort", fort, {x, y + 0.1f, 0}, {kCell * 0.85f, kCell * 0.85f},
                           SortingLayer::Default);
            }
        }

    // A frame around the board.
    GameObject* frame = s.CreateObject("Board Frame");
    auto* line = frame->AddComponent<LineRenderer>();
    // Half the board plus 0.15 of space: 3.75 + 0.15 = 3.9 across and 4.5 + 0.15 = 4.65 up, so the
    // frame runs just outside the cells.
    const float hw = kColumns * kCell * 0.5f + 0.15f, hh = kRows * kCell * 0.5f + 0.15f;
    line->points = {{-hw, kBoardY - hh, 0},
                    {-hw, kBoardY + hh, 0},
                    {hw, kBoardY + hh, 0},
                    {hw, kBoardY - hh, 0}};
    // Joins the last corner to the first, so four points are enough for the closed frame.
    line->loop = true;
    line->SetWidth(0.08f);
    line->SetColor({0.95f, 0.85f, 0.55f, 0.9f});
    line->sortingLayer = SortingLayer::Background;
    line->sortingOrder = 1;

    // Units patrolling above the board, one with a trail and a world-space health bar.
    const char* movers[] = {"fort_sworder_1_enemy", "fort_archer_1_enemy"};
    for (int i = 0; i < 2; ++i) {
        GameObject* m = MakeSprite(s, "Mover", movers[i], {0.0f, 3.85f + 0.25f * i, 0},
                                   {1.0f, 1.0f}, SortingLayer::Units);
        // The first unit swings 3.4 units to either side at speed 0.9; the second swings 2.8 at
        // 1.35 and starts 2.1 radians later, so the two keep passing each other.
        m->AddComponent<DemoMover>(3.4f - 0.6f * i, 0.9f + 0.45f * i, 2.1f * i);
        if (i == 0) {
            auto* trail = m->AddComponent<TrailRenderer>();
            trail->time = 0.6f;
            trail->startWidth = 0.25f;
            trail->startColor = {1.0f, 0.55f, 0.3f, 0.8f};
            // Same colour as the start but with zero alpha, so the tail fades out without changing
            // hue.
            trail->endColor = {1.0f, 0.55f, 0.3f, 0.0f};
            trail->sortingLayer = SortingLayer::Units;
            // Shares the unit's layer with a lower order, which puts the trail behind the sprite
            // that leaves it.
            trail->sortingOrder = -1;

            // A child of the moving unit, so the bar follows it without code of its own.
            GameObject* barRoot = CreateUiObject("Health Canvas", &m->transform());
            barRoot->transform().localPosition = {0.0f, 0.75f, 0.0f};
            auto* canvas = barRoot->AddComponent<Canvas>();
            canvas->SetRenderMode(CanvasRenderMode::WorldSpace);
            canvas->sortingLayer = SortingLayer::Foreground;
            auto* rootRect = barRoot->GetComponent<RectTransform>();
            // This canvas lies in the world, so its sizes are world units and not screen ones: a
            // bar 1 wide and 0.16 high.
            rootRect->sizeDelta = {1.0f, 0.16f};
            RectTransform* back =
                MakeUi("Back", &barRoot->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            back->gameObject().AddComponent<Image>()->color = {0.1f, 0.1f, 0.1f, 0.85f};
            // Smaller than the back plate by 0.04 in both directions, which leaves a dark border
            // of 0.02 all round.
            RectTransform* fill = MakeUi("Fill", &barRoot->transform(), {0, 0}, {1, 1},
                                         {0.5f, 0.5f}, {0, 0}, {-0.04f, -0.04f});
            auto* img = fill->gameObject().AddComponent<Image>();
            img->color = {0.35f, 0.85f, 0.3f, 1.0f};
            // The fill amount that DemoFillCycle sets shows only on an image of the filled type.
            img->type = ImageType::Filled;
            img->fillMethod = FillMethod::Horizontal;
            fill->gameObject().AddComponent<DemoFillCycle>(4.0f);
        }
    }

    // Sparkles rising from the middle of the board.
    GameObject* fx = s.CreateObject("Sparkles");
    fx->transform().localPosition = {0.0f, kBoardY, 0.0f};
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->loop = true;
    // At 14 particles a second living 1.1 seconds on average, about 15 are in the air at once.
    ps->rateOverTime = 14.0f;
    ps->startLifetimeMin = 0.8f;
    ps->startLifetimeMax = 1.4f;
    ps->startSpeedMin = 1.0f;
    ps->startSpeedMax = 2.2f;
    ps->startSizeMin = 0.12f;
    ps->startSizeMax = 0.28f;
    ps->spreadAngle = 35.0f;
    ps->startColor = {1.0f, 0.9f, 0.4f, 1.0f};
    ps->startColorAlt = {1.0f, 0.6f, 0.9f, 1.0f};
    ps->colorOverLifetime = true;
    ps->endSizeMultiplier = 0.3f;
    ps->sortingLayer = SortingLayer::Effects;
    // A fixed seed, so the random choices repeat from run to run.
    ps->randomSeed = 7;

    // Has to match the number of units made in the loop above.
    RenderWorld::Get().SetDebugCounter("units", 2);
}

void BuildUi(Scene& s) {
    GameObject* root = CreateUiObject("Canvas");
    (void)s;
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 0;

    // Banner across the top with the title.
    RectTransform* banner = MakeUi("Banner", &root->transform(), {0, 1}, {1, 1}, {0.5f, 1.0f},
                                   {0, 0}, {0, demo::kBannerHeight});
    banner->gameObject().AddComponent<Image>()->color = demo::kBanner;
    Text* title = MakeLabel("Title", &banner->transform(), "fortmerge", 96.0f,
                            {0.2f, 0.12f, 0.1f, 1.0f}, true);
    title->outline = true;
    title->outlineColor = {1.0f, 1.0f, 1.0f, 0.9f};
    title->outlineWidth = 3.0f;

    // Stretched across the top but 280 narrower than the canvas and moved 100 to the right. That
    // leaves 240 free on the left, where the tile below takes up 40 to 190, and 40 on the right.
    RectTransform* hint = MakeUi("Hint", &root->transform(), {0, 1}, {1, 1}, {0.5f, 1.0f},
                                 {100.0f, -demo::kBannerHeight - 40.0f}, {-280.0f, 150.0f});
    Text* hintText = hint->gameObject().AddComponent<Text>();
    hintText->text = "Window frontend demo: sprites, lines, trails, particles, fills and text.";
    hintText->fontSize = 34.0f;
    hintText->color = {0.9f, 0.93f, 1.0f, 1.0f};

    // An ability tile: a coin on a slot with a cooldown shade that sweeps round (radial fill).
    RectTransform* tile = MakeUi("Tile", &root->transform(), {0, 1}, {0, 1}, {0, 1},
                                 {40.0f, -demo::kBannerHeight - 40.0f}, {150.0f, 150.0f});
    tile->gameObject().AddComponent<Image>()->sprite = "shop_slot";
    RectTransform* coin = MakeUi("Coin", &tile->transform(), {0.5f, 0.5f}, {0.5f, 0.5f},
                                 {0.5f, 0.5f}, {0, 0}, {100.0f, 100.0f});
    auto* coinImg = coin->gameObject().AddComponent<Image>();
    coinImg->sprite = "coin";
    coinImg->preserveAspect = true;
    // Covers the tile except for 8 units on each side, since 16 is taken off its width and height.
    RectTransform* shade = MakeUi("Cooldown", &tile->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f},
                                  {0, 0}, {-16.0f, -16.0f});
    auto* shadeImg = shade->gameObject().AddComponent<Image>();
    shadeImg->color = {0.0f, 0.0f, 0.0f, 0.55f};
    shadeImg->type = ImageType::Filled;
    shadeImg->fillMethod = FillMethod::Radial360;
    shadeImg->fillOrigin = FillOrigin::RadialTop;
    shade->gameObject().AddComponent<DemoFillCycle>(3.0f);

    // The button in the bottom-right corner: each click swaps its colour and counts.
    RectTransform* buttonRect = MakeUi("Button", &root->transform(), {1, 0}, {1, 0}, {1, 0},
                                       {-demo::kButtonMargin, demo::kButtonMargin},
                                       {demo::kButtonWidth, demo::kButtonHeight});
    auto* buttonImg = buttonRect->gameObject().AddComponent<Image>();
    buttonImg->color = demo::kButtonIdle;
    auto* button = buttonRect->gameObject().AddComponent<Button>();
    button->colors.highlightedColor = glm::vec4(1.0f);
    Text* label = MakeLabel("Label", &buttonRect->transform(), "Tap me", 56.0f, {1, 1, 1, 1}, true);

    RectTransform* counter =
        MakeUi("Counter", &root->transform(), {0, 0}, {0, 0}, {0, 0},
               {demo::kButtonMargin, demo::kButtonMargin}, {560.0f, demo::kButtonHeight});
    Text* counterText = counter->gameObject().AddComponent<Text>();
    counterText->text = "Clicks: 0";
    counterText->fontSize = 48.0f;
    counterText->alignment = TextAnchor::MiddleLeft;
    counterText->color = {1, 1, 1, 1};

    // The listener holds references that it tests before use, because the button's callback could
    // otherwise touch an image or text that has since been destroyed.
    Ref<Image> imgRef(buttonImg);
    Ref<Text> labelRef(label), counterRef(counterText);
    // Shared, so that copies of the listener count on the same number. It lives as long as a copy
    // of the listener does.
    auto clicks = std::make_shared<int>(0);
    button->onClick.AddListener([imgRef, labelRef, counterRef, clicks] {
        ++*clicks;
        // Odd clicks show the clicked look and even ones restore the first: after click 1 the
        // label reads "Clicked!", after click 2 "Tap me" again.
        const bool odd = *clicks % 2 == 1;
        if (imgRef) imgRef->color = odd ? demo::kButtonClicked : demo::kButtonIdle;
        if (labelRef) labelRef->text = odd ? "Clicked!" : "Tap me";
        if (counterRef) counterRef->text = "Clicks: " + std::to_string(*clicks);
        Services::Audio().PlayOneShot("Click");
    });
}

}  // namespace

// Stores the builder under index 0 and creates no objects yet. It captures nothing, so it holds no
// state from one build to the next; the click count too starts again at zero.
void RegisterDemoScene(Runtime& rt) {
    rt.scenes.Register(0, "Demo", [](Scene& s) {
        BuildWorld(s);
        BuildUi(s);
    });
}

}  // namespace sdltest
