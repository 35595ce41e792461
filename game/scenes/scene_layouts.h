// Layout values of the three scenes (positions, sizes, colours, durations, texts), read from
// data/layouts/*.json. UI rectangles are in canvas units of the 1080 x 1920 reference, y up.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/data/json_reader.h"
#include "game/board/grid_holder.h"
#include "game/presentation/camera_controller.h"

namespace game {

struct UiRectLayout {
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f};  // anchored position
    glm::vec2 size{100.0f, 100.0f};
};

struct TextLayout {
    UiRectLayout rect;
    float fontSize = 48.0f;
    glm::vec4 color{1.0f};
    bool bold = false;
    std::string text;
};

struct ButtonLayout {
    UiRectLayout rect;
    glm::vec4 color{1.0f};
    std::string sprite;
    TextLayout label;
};

struct PanelLayout {
    UiRectLayout rect;
    glm::vec4 color{0, 0, 0, 0.8f};
    TextLayout title;
    std::string ribbon = "ui_banner";  // sprite behind the title
    TextLayout amount;
    ButtonLayout button;
    // The fail panel's: Retry beside the continue button, and the one-line tip.
    std::optional<ButtonLayout> retryButton;
    std::optional<TextLayout> tip;
};

struct SpriteLayout {
    glm::vec3 position{0.0f};
    glm::vec2 size{1.0f, 1.0f};
    std::string sprite;
    glm::vec4 color{1.0f};
    int sortingOrder = 0;
};

struct BootLayout {
    glm::vec4 backgroundColor{0, 0, 0, 1};
    TextLayout title;
};

struct HomeLayout {
    glm::vec4 backgroundColor{0, 0, 0, 1};
    TextLayout levelName;  // text: a format with {0} = the level's display name
    ButtonLayout playButton;
};

struct MapDresserLayout {
    bool initialize = true;
    int sortingLayer = 0;
    std::vector<SpriteLayout> ground, trees, smallTrees, treesVar2, bushes, stones;
};

struct MatchLayout {
    float referenceAspect = 1.7777f;
    float cameraTransitionTime = 1.0f;
    float cameraZ = -10.0f;
    glm::vec4 cameraBackground{0.2f, 0.3f, 0.2f, 1};
    std::vector<CameraController::CameraData> cameraPresets;  // one per match phase
    // The translucent bar along the top that holds the coins, the turn banner, the wave
    // progress and the build points; it ends above the enemy grid.
    float topBarHeight = 176.0f;
    glm::vec4 topBarColor{0.05f, 0.04f, 0.08f, 0.45f};
    TextLayout turnTitle;
    TextLayout turnAmount;
    // Where the wave progress label goes in the top bar (its text comes from the schedule).
    TextLayout waveLabel;
    float turnFadeDuration = 0.5f;
    std::string turnTextPlayer = "Your Turn";
    std::string turnTextEnemy = "Enemy's Turn";
    glm::vec4 turnColorPlayer{0, 1, 0, 1};
    glm::vec4 turnColorEnemy{1, 0, 0, 1};
    ButtonLayout fightButton;
    PanelLayout winPanel;
    PanelLayout failPanel;
    MapDresserLayout mapDresser;
    SpriteLayout hero;
    int unitPoolSize = 4;
    bool displayPopups = true;
    GridColors gridColors;
};

BootLayout ParseBootLayout(const engine::JsonReader& r);
HomeLayout ParseHomeLayout(const engine::JsonReader& r);
MatchLayout ParseMatchLayout(const engine::JsonReader& r);

}  // namespace game
