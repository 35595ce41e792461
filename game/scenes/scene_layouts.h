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
    // A second reward line (the win's diamonds) with its icon, when authored.
    std::optional<TextLayout> diamonds;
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

// The home screen's tunables; the placement of each element is the builder's (reference units).
struct HomeLayout {
    glm::vec4 backgroundColor{0.16f, 0.22f, 0.3f, 1.0f};
    // The selected level's battlefield fills the screen behind everything, darkened by this.
    glm::vec4 backdropTint{0.55f, 0.6f, 0.7f, 1.0f};
    float topBarHeight = 170.0f;
    glm::vec4 topBarColor{0.05f, 0.04f, 0.08f, 0.72f};
    float tabBarHeight = 230.0f;
    glm::vec4 tabBarColor{0.1f, 0.09f, 0.15f, 0.96f};
    glm::vec4 textDark{0.23f, 0.15f, 0.13f, 1.0f};  // on parchment
    glm::vec4 gold{1.0f, 0.86f, 0.3f, 1.0f};
    glm::vec4 diamondColor{0.55f, 0.92f, 1.0f, 1.0f};
    // Tab bar (order: upgrades, battle, skills) and the level each tab opens at.
    std::vector<std::string> tabLabels{"Upgrades", "Battle", "Skills"};
    std::vector<int> tabUnlockLevels{1, 0, 2};
    int defaultTab = 1;
    float tabActiveAlpha = 1.0f;
    float tabInactiveAlpha = 0.6f;
    float tabMoveOffset = 22.0f;
    float tabTweenDuration = 0.2f;
    // The level carousel.
    float carouselSnapSpeed = 8.0f;
    float carouselNormalScale = 0.8f;
    float carouselFocusedScale = 1.0f;
    float carouselScaleSeconds = 0.2f;
    // The skill track's card count.
    int skillCards = 12;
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
