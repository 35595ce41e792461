/*
 * Sets up one SDL renderer over either a real window or a memory surface, and reads pixels back
 * from it. Open starts the subsystems, makes the target and then the renderer, recording each step
 * in a member so that Close can undo just what was reached, in reverse. A non-null surface_ marks
 * offscreen mode, and the other methods branch on it or on renderer_. RefreshSize keeps the pixel
 * size that the screenshot and pixel reads rely on, so it has to run after a window resize.
 */
#include "engine/sdl/window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string_view>

#include "engine/core/log.h"

namespace engine::sdl {

Window::Window() = default;
Window::~Window() {
    Close();
}

std::string Window::DisplayProblem() {
#ifdef __linux__
    // Without a display server SDL would probe them all (and the clients print their own
    // complaints) before settling on an invisible driver.
    auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        // A variable set to an empty string counts as unset.
        return !v || !*v;
    };
    if (unset("SDL_VIDEODRIVER") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        return "no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)";
#endif
    // If video is already running, the probe must leave it running; otherwise it starts it and
    // stops it again below.
    const bool wasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    if (!wasUp && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("no display available (") + SDL_GetError() + ")";
    std::string problem;
    const char* driver = SDL_GetCurrentVideoDriver();
    // Building a string_view from a null pointer is undefined, so a missing driver name becomes an
    // empty one.
    const std::string_view name = driver ? driver : "";
    // These drivers start without error yet show nothing on a screen, so a successful init alone
    // does not prove there is a display.
    if (name == "offscreen" || name == "dummy" || name == "evdev")
        problem = "no display available (SDL video driver '" + std::string(name) + "')";
    else if (SDL_GetNumVideoDisplays() < 1)
        problem = "no display available (no monitor found)";
    if (!wasUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return problem;
}

bool Window::Open(const WindowConfig& config, std::string* error) {
    Close();
    // The SDL error text is read before Close, whose own SDL calls could replace it.
    auto fail = [&](std::string what) {
        if (error) *error = std::move(what) + ": " + SDL_GetError();
        Close();
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return fail("cannot start SDL events");
    eventsStarted_ = true;
    if (config.offscreen) {
        // This path never starts the video subsystem, which is why it works without a display.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, config.width, config.height, 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!surface_) return fail("cannot make the offscreen canvas");
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return fail("cannot make the software renderer");
    } else {
        // The hints are set before video starts, so they are in force when the window is made.
        SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
        // Touch screens: the game reads touches itself, so no mouse is made up from them.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("cannot start SDL video");
        videoStarted_ = true;
        Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
        if (!window_) return fail("cannot open the window");
        SDL_SetWindowMinimumSize(window_, 180, 320);
        Uint32 rflags = SDL_RENDERER_ACCELERATED;
        if (config.vsync) rflags |= SDL_RENDERER_PRESENTVSYNC;
        renderer_ = SDL_CreateRenderer(window_, -1, rflags);
        // The second try gives up both acceleration and vsync, so frames may then not be paced by
        // the display.
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return fail("cannot make a renderer");
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    RefreshSize();
    return true;
}

// The renderer goes before the surface or window it draws to, and the subsystems stop last.
// Clearing each pointer and flag makes a repeated call harmless, which Open, its failure path and
// the destructor depend on.
void Window::Close() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
    if (eventsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    eventsStarted_ = false;
}

bool Window::RefreshSize() {
    int w = 0, h = 0;
    if (surface_) {
        w = surface_->w;
        h = surface_->h;
        scaleX_ = scaleY_ = 1.0f;
    } else if (renderer_) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        int pw = 0, ph = 0;
        SDL_GetWindowSize(window_, &pw, &ph);
        // A window 540 points wide with 1080 pixels of output gives 2.0. A zero window size falls
        // back to 1 and avoids a division by zero.
        scaleX_ = pw > 0 ? static_cast<float>(w) / pw : 1.0f;
        scaleY_ = ph > 0 ? static_cast<float>(h) / ph : 1.0f;
    }
    // Only the pixel size is compared; a change of scale alone returns false.
    const bool changed = w != pixelW_ || h != pixelH_;
    pixelW_ = w;
    pixelH_ = h;
    return changed;
}

bool Window::ResizeOffscreen(int width, int height) {
    if (!surface_ || width <= 0 || height <= 0) return false;
    // The new surface and renderer are both made before the old pair is released, so a failure
    // leaves the current canvas usable.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return false;
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        SDL_FreeSurface(s);
        return false;
    }
    // Textures belong to a renderer, so callers must drop their caches after this.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
    surface_ = s;
    renderer_ = r;
    // Blend mode belongs to the renderer, so the new one needs it set again.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    RefreshSize();
    return true;
}

void Window::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

void Window::Flush() {
    if (renderer_) SDL_RenderFlush(renderer_);
}

bool Window::SaveScreenshot(const std::string& path, std::string* error) {
    if (!renderer_) {
        if (error) *error = "no renderer";
        return false;
    }
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, pixelW_, pixelH_, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        if (error) *error = SDL_GetError();
        return false;
    }
    // With a logical size the reads are of its letterboxed viewport: read the whole output.
    int logicalW = 0, logicalH = 0;
    SDL_RenderGetLogicalSize(renderer_, &logicalW, &logicalH);
    if (logicalW > 0) SDL_RenderSetLogicalSize(renderer_, 0, 0);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    // The logical size is put back even when the read failed, so later drawing keeps its scaling.
    if (logicalW > 0) SDL_RenderSetLogicalSize(renderer_, logicalW, logicalH);
    if (ok) {
        // The frame is opaque: a PNG with stray alpha would look washed out in viewers.
        SDL_SetSurfaceBlendMode(shot, SDL_BLENDMODE_NONE);
        auto* px = static_cast<Uint32*>(shot->pixels);
        // pitch counts bytes and can include padding, so rows are stepped by pitch / 4 pixels and
        // not by the width.
        for (int y = 0; y < shot->h; ++y)
            for (int x = 0; x < shot->w; ++x)
                px[y * (shot->pitch / 4) + x] |= 0xFF000000u;
        ok = IMG_SavePNG(shot, path.c_str()) == 0;
    }
    if (!ok && error) *error = SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

// Moves alpha from the top byte to the bottom: 0xFF112233 becomes 0x112233FF. A fully transparent
// black pixel also gives 0, so the result cannot tell it from a failure.
unsigned Window::ReadPixel(int x, int y) {
    if (!renderer_ || x < 0 || y < 0 || x >= pixelW_ || y >= pixelH_) return 0;
    Uint32 argb = 0;
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &argb, 4) != 0) return 0;
    return (argb << 8) | (argb >> 24);
}

}  // namespace engine::sdl
