// Level selection: a card per authored level (its battlefield picture, "Map N", its name, a
// padlock while locked) in a snapping carousel with a select button that is usable only for an
// unlocked card, and the single current-level card of the home screen's battle panel.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_bar_custom.h"
#include "engine/ui/selectable.h"
#include "game/content/level_records.h"

namespace game {

class HomeScreenManager;

class LevelSelectionContainer : public engine::Component {
  public:
    engine::Ref<engine::Text> levelNameText, mapIdText;
    engine::Ref<engine::Image> baseImage, gridImage, overlayImage, wallImage, pathImage;
    // More cells of the miniature battlefield; they take the grid sprite too.
    std::vector<engine::Ref<engine::Image>> extraGridImages;
    engine::Ref<engine::GameObject> lockIcon;
    std::optional<game::MapData> mapData;
    int levelIndex = 0;
    engine::Ref<game::HomeScreenManager> HomeScreenManager;
    bool selfInitialize = false;  // carried
    int mapId = 0;                // carried
    // The card's own button (a press selects the level when it is unlocked); may be absent.
    engine::Ref<engine::Button> button;
    // Extra labels of a card: the level's 1-based number and the diamonds a win pays.
    engine::Ref<engine::Text> levelNumberText, rewardText;

    void Start() override;
    void OnDestroy() override;
    void Initialize(const MapArrayData* mapArrayData, int index);
    void OnLevelSelected();
    bool locked() const;

  private:
    engine::EventToken clickToken_ = 0;
    bool bound_ = false;
};

class LevelSelectionPanel : public engine::Component {};

class LevelSelectionManager : public engine::Component {
  public:
    engine::Ref<engine::Transform> containerParent;
    // Builds one card (with a LevelSelectionContainer on its root) under the parent.
    engine::Template levelContainerTemplate;
    engine::Ref<engine::ScrollBarCustom> scrollBarCustom;
    engine::Ref<game::HomeScreenManager> homeScreenManager;
    engine::Ref<engine::Button> SelectButton, backButton;
    // The carousel's arrows (one card to the left or right); may be absent.
    engine::Ref<engine::Button> previousButton, nextButton;
    int targetIndexSelected = 0;
    std::vector<engine::Ref<LevelSelectionContainer>> cards;

    void Start() override;
    void OnDestroy() override;
    void InitializeLevelSelection();
    void UpdateSelectButton(int index);
    void SelectAndHeadBack();
    void HeadBack();
    void Step(int direction);
    // Refreshes every card's lock (after a level-up).
    void RefreshLocks();
    bool initialized() const { return initialized_; }

  private:
    std::vector<std::pair<engine::Ref<engine::Button>, engine::EventToken>> bindings_;
    engine::EventToken focusToken_ = 0;
    bool initialized_ = false;
};

}  // namespace game
