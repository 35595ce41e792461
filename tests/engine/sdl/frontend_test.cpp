// The demo scene through the whole frontend: layout at several window sizes, a click pushed
// into SDL's event queue, and pausing in the background.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "demo_scene.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/sdl/sound_player.h"
#include "engine/services/services.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "sdl_test_support.h"

namespace {

using namespace engine;
using sdltest::ColorNear;
using sdltest::Rgb;
using sdltest::ToRgb;
namespace demo = sdltest::demo;

// Opens the demo scene at a given size and plays the user by pushing events into SDL's queue. A
// pushed event does nothing until PumpEvents or Frame takes it out, and the UI answers a click in
// the runtime step after that.
class DemoSceneTest : public ::testing::Test {
  protected:
    // Ends with a rendered frame, so a test can call Pixel straight away. Audio stays off unless a
    // test asks for it.
    void Start(int w, int h, bool audio = false) {
        ASSERT_TRUE(game_.Open(w, h, FORTMERGE_DATA_DIR, audio));
        sdltest::RegisterDemoScene(*game_.rt);
        game_.rt->scenes.LoadScene(0);
        game_.rt->StepFrames(3);
        game_.frontend.Render();
    }
    Scene& scene() { return *game_.rt->scenes.activeScene(); }
    // Looked up by object name on each call, so it is usable only after Start has loaded the
    // scene.
    Image* ButtonImage() { return scene().Find("Button")->GetComponent<Image>(); }
    Text* Counter() { return scene().Find("Counter")->GetComponent<Text>(); }
    // Also used for SDL_MOUSEMOTION: SDL_Event is a union, and in SDL 2 the x and y of motion and
    // button events sit at the same place, so filling in the button member serves both.
    // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
    // number on error.
    void Push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void PushWindowEvent(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    sdltest::OffscreenGame game_;
};

TEST_F(DemoSceneTest, ScreenshotHasTheBannerButtonBoardAndBackground) {
    Start(540, 960);
    // Reference units are halved at 540 x 960.
    EXPECT_TRUE(ColorNear(game_.Pixel(12, 40), ToRgb(demo::kBanner)));
    // The button covers columns 320 to 520 and rows 865 to 940 here. The sample at (330, 870) is
    // near its top-left corner, away from the middle.
    EXPECT_TRUE(ColorNear(game_.Pixel(540 - 20 - 190, 960 - 20 - 70), ToRgb(demo::kButtonIdle)));
    EXPECT_TRUE(ColorNear(game_.Pixel(10, 700), ToRgb(demo::kBackground)));
    // A board cell in the bottom-left of the board: drawn, and light against the background.
    const Rgb cell = game_.Pixel(90, 795);
    // The background adds up to only about 122 of 765, so 450 clearly separates a light cell from
    // it.
    EXPECT_GT(cell.r + cell.g + cell.b, 450) << cell.r << "," << cell.g << "," << cell.b;
    EXPECT_EQ(game_.frontend.drawer().stats().placeholders, 0) << "every demo sprite exists";
    std::string error;
    const std::string png = testing::TempDir() + "demo_shot.png";
    EXPECT_TRUE(game_.frontend.SaveScreenshot(png, &error)) << error;
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::filesystem::remove(png);
}

// WithParamInterface adds the window size to the existing fixture, which already derives from
// testing::Test; TestWithParam would bring in a second copy of that base.
class CornerButtonTest : public DemoSceneTest, public ::testing::WithParamInterface<glm::ivec2> {};

TEST_P(CornerButtonTest, ButtonStaysInTheBottomRightCorner) {
    const glm::ivec2 size = GetParam();
    Start(size.x, size.y);
    // Both window sizes are 9:16 like the reference, so one factor serves width and height: 0.5 at
    // 540 and 1 at 1080.
    const float scale = size.x / 1080.0f;
    glm::vec2 corners[4];
    ButtonImage()->rectTransform()->GetScreenCorners(corners);
    // Corner 3 is the bottom-right one and corner 0 is on the left edge, in window pixels with y
    // downwards.
    EXPECT_NEAR(corners[3].x, size.x - demo::kButtonMargin * scale, 0.5f);
    EXPECT_NEAR(corners[3].y, size.y - demo::kButtonMargin * scale, 0.5f);
    EXPECT_NEAR(corners[3].x - corners[0].x, demo::kButtonWidth * scale, 0.5f);
    // Four reference units, used to step just inside and just outside the corner. At 540 x 960 the
    // corner is at (520, 940) and the samples are (518, 938) and (522, 942).
    const int inside = static_cast<int>(4 * scale);
    const int margin = static_cast<int>(demo::kButtonMargin * scale);
    EXPECT_TRUE(ColorNear(game_.Pixel(size.x - margin - inside, size.y - margin - inside),
                          ToRgb(demo::kButtonIdle)));
    EXPECT_FALSE(ColorNear(game_.Pixel(size.x - margin + inside, size.y - margin + inside),
                           ToRgb(demo::kButtonIdle)));
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, CornerButtonTest,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 1920)),
                         [](const ::testing::TestParamInfo<glm::ivec2>& info) {
                             return "Window" + std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

TEST_F(DemoSceneTest, ClickPushedIntoSdlReachesTheButton) {
    Start(540, 960);
    // The middle of the button, (420, 903). Move, press and release all arrive before a single
    // step, and must still make one click.
    const int x = 540 - 20 - 100, y = 960 - 20 - 37;
    Push(SDL_MOUSEMOTION, x, y);
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    Push(SDL_MOUSEBUTTONUP, x, y);
    game_.frontend.PumpEvents();
    game_.rt->Step();
    EXPECT_EQ(Counter()->text, "Clicks: 1");
    // Read 90 px left of and 30 px above the click, near the button's top-left corner.
    EXPECT_TRUE(ColorNear(game_.RenderAndRead(x - 90, y - 30), ToRgb(demo::kButtonClicked)));

    // A click elsewhere does not count.
    Push(SDL_MOUSEBUTTONDOWN, 270, 400);
    Push(SDL_MOUSEBUTTONUP, 270, 400);
    game_.frontend.PumpEvents();
    game_.rt->Step();
    EXPECT_EQ(Counter()->text, "Clicks: 1");
}

// The window tells the game through its input when it goes to the background; what the game
// does with that is its own affair (a match pauses itself). A paused runtime gets one input
// step per frame and no game time, whatever time passed; speed runs more steps, not longer.
TEST_F(DemoSceneTest, TheBackgroundReachesTheGameAsFocusAndAPausedGameGetsInputStepsOnly) {
    Start(540, 960);
    LogCapture log;
    auto* input = game_.rt->GetSystem<InputSystem>();
    ASSERT_NE(input, nullptr);
    // Losing focus only reports to the input; the runtime keeps going until the test pauses it
    // below.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(game_.frontend.Frame(*game_.rt, 1.0 / 60.0));
    EXPECT_TRUE(game_.frontend.inBackground());
    EXPECT_FALSE(input->hasFocus());
    EXPECT_TRUE(input->focusLostThisFrame());

    game_.rt->SetPaused(true);
    const uint64_t frame = game_.rt->time.frameCount();
    const double time = game_.rt->time.time();
    // Half a second per frame would be 30 steps' worth if the runtime weren't paused.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(game_.frontend.Frame(*game_.rt, 0.5));
    EXPECT_EQ(game_.frontend.timings().stepsLastFrame, 1);
    EXPECT_EQ(game_.rt->time.frameCount(), frame) << "no game step while paused";
    EXPECT_EQ(game_.rt->time.time(), time);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    game_.rt->SetPaused(false);
    game_.rt->time.playbackSpeed = 3.0;
    EXPECT_TRUE(game_.frontend.Frame(*game_.rt, 1.0 / 60.0));
    EXPECT_FALSE(game_.frontend.inBackground());
    EXPECT_TRUE(input->hasFocus());
    // Exactly three steps, from one 1/60 s frame at triple speed: the 1.5 seconds that passed
    // while paused are not made up.
    EXPECT_EQ(game_.rt->time.frameCount(), frame + 3);
    EXPECT_NEAR(game_.rt->time.time(), time + 3.0 / 60.0, 1e-9);

    // Minimizing and restoring must switch the background state just as losing and gaining focus
    // do.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    game_.frontend.PumpEvents();
    EXPECT_TRUE(game_.frontend.inBackground());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    game_.frontend.PumpEvents();
    EXPECT_FALSE(game_.frontend.inBackground());
}

TEST_F(DemoSceneTest, SoundGoesThroughTheAudioServiceAndHushesInTheBackground) {
    Start(540, 960, true);
    engine::sdl::SoundPlayer* sound = game_.frontend.sound();
    ASSERT_NE(sound, nullptr);
    // Compares addresses: the service the game sees is the frontend's own player, so sounds played
    // through it show up in playsStarted().
    EXPECT_EQ(&Services::Audio(), sound);
    // Presses the button directly, without input, so the single sound counted comes from the
    // button's click handling.
    ButtonImage()->gameObject().GetComponent<Button>()->Press();
    EXPECT_EQ(sound->playsStarted(), 1) << "the demo button clicks";
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    game_.frontend.PumpEvents();
    EXPECT_FLOAT_EQ(sound->effectiveVolume(), 0.0f);
    EXPECT_FALSE(sound->IsMuted()) << "the game's own mute setting is untouched";
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    game_.frontend.PumpEvents();
    EXPECT_FLOAT_EQ(sound->effectiveVolume(), 1.0f);
    // Closed by hand so that the test can still see which audio service is left in place
    // afterwards.
    game_.frontend.Close();
    EXPECT_NE(dynamic_cast<NullAudioService*>(&Services::Audio()), nullptr) << "default restored";
}

TEST_F(DemoSceneTest, QuitEventEndsTheFrameLoop) {
    Start(270, 480);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    // Frame returning false is the signal for the caller's loop to stop.
    EXPECT_FALSE(game_.frontend.Frame(*game_.rt, 1.0 / 60.0));
}

TEST_F(DemoSceneTest, OverlayShowsTimingsAndCounts) {
    Start(540, 960);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F3;
    SDL_PushEvent(&e);
    game_.frontend.PumpEvents();
    EXPECT_TRUE(game_.frontend.overlay());
    const auto lines = game_.frontend.OverlayLines();
    ASSERT_GE(lines.size(), 3u);
    // These look for words, not whole lines, because the timings differ from run to run.
    EXPECT_NE(lines[1].find("step"), std::string::npos);
    EXPECT_NE(lines[1].find("draw"), std::string::npos);
    EXPECT_NE(lines[2].find("units 2"), std::string::npos) << lines[2];
    EXPECT_NE(lines[2].find("sprites"), std::string::npos);
    // At the left edge below the top tenth of the window, where a game keeps its top bar
    // (coins and counters): the corner itself stays as the game drew it.
    game_.frontend.Render();
    EXPECT_TRUE(ColorNear(game_.Pixel(3, 3), ToRgb(demo::kBanner)));
    // If the overlay starts at row 96, a tenth of 960, then rows 93 and 99 both lie in the 100 px
    // banner. They would match without the overlay, so a difference can only come from it.
    const int top = static_cast<int>(engine::sdl::Frontend::kOverlayTop * 960);
    EXPECT_FALSE(ColorNear(game_.Pixel(3, top + 3), game_.Pixel(3, top - 3)));
}

TEST_F(DemoSceneTest, OffscreenResizeRelaysOutTheUi) {
    Start(540, 960);
    ASSERT_TRUE(game_.frontend.ResizeOffscreen(1080, 1920));
    // The new size is visible at once, before any step; the step and the render that follow bring
    // the layout and the picture up to date.
    EXPECT_EQ(Screen::width(), 1080);
    game_.rt->Step();
    game_.frontend.Render();
    // At full reference size the button's corner is at (1040, 1880), and this is 8 px inside it.
    EXPECT_TRUE(ColorNear(game_.Pixel(1080 - 40 - 8, 1920 - 40 - 8), ToRgb(demo::kButtonIdle)));
}

}  // namespace
