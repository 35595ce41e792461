// The SDL window and renderer, or an offscreen software canvas of the same size for
// screenshots and tests. Sizes: the window has a size in screen points; the renderer draws
// in pixels (more of them on high-DPI displays). Everything the game sees is in pixels.
#pragma once

#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine::sdl {

struct WindowConfig {
    int width = 540;  // points (window) or pixels (offscreen)
    int height = 960;
    bool fullscreen = false;
    bool offscreen = false;  // draw into memory with the software renderer; no display needed
    bool vsync = true;
    std::string title = "fortmerge";
};

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Empty when a window can be opened, else one line saying why not.
    static std::string DisplayProblem();

    // Returns false and sets error when the window or renderer cannot be made.
    bool Open(const WindowConfig& config, std::string* error);
    void Close();
    bool isOpen() const { return renderer_ != nullptr; }
    bool offscreen() const { return surface_ != nullptr; }

    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Window* sdlWindow() const { return window_; }
    // Drawable size in pixels.
    int pixelWidth() const { return pixelW_; }
    int pixelHeight() const { return pixelH_; }
    // Pixels per window point, per axis (1 without high-DPI).
    float pixelsPerPointX() const { return scaleX_; }
    float pixelsPerPointY() const { return scaleY_; }
    // Re-reads the sizes after a resize; true when the pixel size changed.
    bool RefreshSize();
    // Offscreen only: a new canvas size (tests that check layout at several sizes).
    bool ResizeOffscreen(int width, int height);

    void Present();
    // Runs the drawing queued so far (SDL batches it until present or read-back).
    void Flush();
    // Writes what the renderer holds now to a PNG file.
    bool SaveScreenshot(const std::string& path, std::string* error);
    // Reads one pixel of the current frame as 0xRRGGBBAA; 0 on failure.
    unsigned ReadPixel(int x, int y);

  private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    bool videoStarted_ = false;
    bool eventsStarted_ = false;
    int pixelW_ = 0, pixelH_ = 0;
    float scaleX_ = 1.0f, scaleY_ = 1.0f;
};

}  // namespace engine::sdl
