// A small scene that exercises the frontend: a board of cells drawn with sprites, moving
// units with a trail and health bars, particles, and a screen-space UI with a button that
// changes colour when clicked, registered as build index 0. Engine only: no game code.
#pragma once

#include <glm/vec4.hpp>

namespace engine {
class Runtime;
}

namespace sdltest {

// Colours the frontend tests look for in a screenshot.
namespace demo {
inline constexpr glm::vec4 kBackground{0.11f, 0.15f, 0.22f, 1.0f};
inline constexpr glm::vec4 kBanner{0.95f, 0.73f, 0.20f, 1.0f};
inline constexpr glm::vec4 kButtonIdle{0.16f, 0.50f, 0.93f, 1.0f};
inline constexpr glm::vec4 kButtonClicked{0.93f, 0.36f, 0.20f, 1.0f};
// The button: anchored to the bottom-right corner, in reference units (1080 x 1920).
inline constexpr float kButtonWidth = 400.0f;
inline constexpr float kButtonHeight = 150.0f;
inline constexpr float kButtonMargin = 40.0f;
// The banner across the top of the screen.
inline constexpr float kBannerHeight = 200.0f;
}  // namespace demo

void RegisterDemoScene(engine::Runtime& rt);

}  // namespace sdltest
