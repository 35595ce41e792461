// Shared helpers of the frontend tests: SDL drivers that need no display or sound card, temp
// data directories with sprites of known colours, and pixel checks.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include <glm/vec4.hpp>

#include "engine/core/runtime.h"
#include "engine/sdl/frontend.h"
#include "engine/setup/standard_systems.h"

namespace sdltest {

// Has to run before SDL's video or audio starts, because SDL reads these variables when it picks a
// driver. The final 1 overwrites a value already set in the environment.
inline void UseHeadlessDrivers() {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Takes red from the top byte and drops alpha in the lowest: 0x123456FF becomes (18, 52, 86).
inline Rgb Unpack(unsigned rgba) {
    return {static_cast<int>((rgba >> 24) & 0xFF), static_cast<int>((rgba >> 16) & 0xFF),
            static_cast<int>((rgba >> 8) & 0xFF)};
}

// Scales 0..1 channels to 0..255, rounding to nearest, so 0.5 becomes 128. Alpha is dropped and
// values out of range are not clamped.
inline Rgb ToRgb(const glm::vec4& c) {
    return {static_cast<int>(std::lround(c.x * 255)), static_cast<int>(std::lround(c.y * 255)),
            static_cast<int>(std::lround(c.z * 255))};
}

// Compares each channel on its own, limit included: with the default tolerance, 106 passes for a
// wanted 100 and 107 fails. The result object carries both colours into the failure message.
inline ::testing::AssertionResult ColorNear(Rgb got, Rgb want, int tolerance = 6) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << got.r << ", " << got.g << ", " << got.b << "), want (" << want.r << ", "
           << want.g << ", " << want.b << ")";
}

// A private data directory, removed at the end of the test.
class TempDataDir {
  public:
    TempDataDir() {
        // No test is current outside a running test, hence the "x". The process id keeps parallel
        // test processes apart, but two instances in one test would share the path, and the second
        // would wipe the first.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("fortmerge-sdl-") + (info ? info->name() : "x") + "-" +
                           std::to_string(::getpid());
        // Names of parameterised tests contain slashes, which would otherwise turn into nested
        // directories.
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        // Clears leftovers of an earlier run that got the same process id and ended without
        // cleaning up.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_ / "sprites");
        std::filesystem::create_directories(path_ / "sounds");
    }
    ~TempDataDir() {
        // The overload with an error code does not throw; an exception leaving a destructor would
        // end the process.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string path() const { return path_.string(); }
    // A square sprite filled with one colour ("#rrggbb").
    void AddSolidSprite(const std::string& id, const std::string& color, int w = 64, int h = 64) {
        Write("sprites/" + id + ".svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                  "\" height=\"" + std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) +
                  " " + std::to_string(h) + "\"><rect x=\"0\" y=\"0\" width=\"" +
                  std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + color +
                  "\"/></svg>");
    }
    // The parent directory must exist, since a stream does not create it; "sprites" and "sounds"
    // are made by the constructor. Binary mode keeps WAV bytes unchanged.
    void Write(const std::string& rel, const std::string& content) {
        std::ofstream(path_ / rel, std::ios::binary) << content;
    }

  private:
    std::filesystem::path path_;
};

// A runtime with the engine's systems and an offscreen frontend attached to it.
struct OffscreenGame {
    // Null until Open is called.
    std::unique_ptr<engine::Runtime> rt;
    engine::sdl::Frontend frontend;

    // The drivers are chosen before the frontend opens, and the systems are installed before it is
    // attached. On failure the test is marked failed and false is returned, with the runtime
    // created but no frontend attached.
    bool Open(int w, int h, const std::string& dataDir, bool audio = false) {
        UseHeadlessDrivers();
        rt = std::make_unique<engine::Runtime>();
        engine::InstallStandardSystems(*rt);
        engine::sdl::FrontendConfig fc;
        fc.window.offscreen = true;
        fc.window.width = w;
        fc.window.height = h;
        fc.dataDir = dataDir;
        fc.audio = audio;
        std::string error;
        if (!frontend.Open(fc, &error)) {
            ADD_FAILURE() << error;
            return false;
        }
        frontend.Attach(*rt);
        return true;
    }
    ~OffscreenGame() {
        // Scenes go before the frontend so nothing outlives the textures it names.
        rt.reset();
        frontend.Close();
    }
    // Reads what has already been drawn; use RenderAndRead when the scene has changed since the
    // last frame.
    Rgb Pixel(int x, int y) { return Unpack(frontend.window().ReadPixel(x, y)); }
    Rgb RenderAndRead(int x, int y) {
        frontend.Render();
        return Pixel(x, y);
    }
};

}  // namespace sdltest
