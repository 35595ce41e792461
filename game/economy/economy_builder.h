// Builds the card supply and the opponent's builder into the match scene: the shop (roll, option
// slot labels, reroll and fight buttons), the build-point tray with its pooled buttons and the
// enemy builder. The match scene calls these after the board is built and before the match
// controller is created.
#pragma once

#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/data/json_reader.h"

namespace engine {
class Button;
class Camera;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

struct BoardObjects;
struct GameData;
class BuildingDataHandler;
class BuildingInteractable;
class BuildingLoader;
class DragManager;
class EnemyAIGridController;
class GearSelectorManager;
class GridHolder;
class GridParent;
class UIGearOption;
class UIGearPurchase;

// HUD values in canvas units of the 1080 x 1920 reference.
struct EconomyLayout {
    // Shop buttons in one row anchored to the bottom centre just above the tray (reroll left
    // of the middle, fight right of it), below the option slots' labels.
    glm::vec2 shopButtonSize{300.0f, 130.0f};
    glm::vec2 rerollButtonPosition{-170.0f, 196.0f};
    glm::vec2 fightButtonPosition{170.0f, 196.0f};
    float shopButtonFontSize = 52.0f;
    // Option slot labels, on a world canvas that follows each slot: the name and then the price
    // under the card, `slotLabelGap` apart. Slot units: the slot is 100 wide.
    float slotLabelFontSize = 24.0f;
    float slotPriceFontSize = 24.0f;
    float slotLabelGap = 3.0f;
    // Tray: pooled buttons in a centred row along the bottom edge, `traySpacing` apart (a row
    // wider than the screen is squeezed to fit). 0: one per priced player building of the
    // data; the tray makes more when the tables hold more.
    int trayButtonCount = 0;
    glm::vec2 trayButtonSize{160.0f, 168.0f};
    float traySpacing = 172.0f;
    float trayBottom = 12.0f;
    // Where a dragged tray button becomes a card: the screen above this many units.
    float groundAreaBottom = 190.0f;
    float trayFontSize = 44.0f;
    // Build-point counter in the top bar, anchored top-right (the coins are top-left), left of
    // the pause button in the corner.
    glm::vec2 buildPointsPosition{-124.0f, -30.0f};
    glm::vec2 buildPointsSize{220.0f, 100.0f};
    float buildPointsFontSize = 60.0f;
    glm::vec4 textColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 buildPointsColor{1.0f, 0.85f, 0.35f, 1.0f};
    // Wave progress label (built with the wave schedule), anchored top-centre under the top bar.
    glm::vec2 waveTextPosition{0.0f, -180.0f};
    glm::vec2 waveTextSize{600.0f, 70.0f};
    float waveTextFontSize = 44.0f;
    // Enemy builder pacing.
    float enemyActionDelay = 0.1f;

    // Missing members keep the defaults; unknown members are errors.
    static EconomyLayout Parse(const engine::JsonReader& r);
};

struct ShopObjects {
    UIGearPurchase* shop = nullptr;
    GearSelectorManager* selector = nullptr;
    std::vector<UIGearOption*> options;
    engine::Button* rerollButton = nullptr;  // named "RerollButton"
    engine::Text* rerollPriceText = nullptr;
    engine::Button* fightButton = nullptr;  // named "FightButton"
};

struct TrayObjects {
    BuildingLoader* tray = nullptr;
    std::vector<BuildingInteractable*> buttons;  // the pool, all of them
    engine::RectTransform* groundArea = nullptr;
    engine::Text* buildPointsText = nullptr;
    engine::Image* buildPointsBar = nullptr;
};

struct EconomyObjects {
    ShopObjects shop;
    TrayObjects tray;
    EnemyAIGridController* enemyBuilder = nullptr;
};

// The shop: its roll, a label overlay on each option slot (the slots are cells the board made),
// and the reroll and fight buttons on the HUD. `cellSize` is the slots' world size.
ShopObjects BuildShop(engine::Scene& scene, engine::Transform& hud,
                      const std::vector<GridHolder*>& optionSlots, glm::vec2 cellSize,
                      const EconomyLayout& layout = {});

// The tray with one pooled button per priced player building (or `layout.trayButtonCount`) and
// the build-point counter.
TrayObjects BuildTray(engine::Scene& scene, engine::Transform& hud, BuildingDataHandler* tables,
                      DragManager* dragManager, const EconomyLayout& layout = {});

EnemyAIGridController* BuildEnemyBuilder(engine::Scene& scene, GridParent* enemyGrid,
                                         BuildingDataHandler* tables,
                                         const EconomyLayout& layout = {});

// What the card supply takes from the rest of the match scene.
struct EconomySceneInputs {
    const GameData* gameData = nullptr;  // budget, build rate and reroll price
    engine::Camera* camera = nullptr;    // the tray reads the pointer through it
};

// All of the above for a built board.
EconomyObjects BuildMatchEconomy(engine::Scene& scene, engine::Transform& hud,
                                 const BoardObjects& board, glm::vec2 cellSize,
                                 const EconomyLayout& layout = {},
                                 const EconomySceneInputs& inputs = {});

}  // namespace game
