// One permanent upgrade button of the home screen: raises one stat (health, armour or attack
// damage) of one troop definition for good, paid with diamonds. The price climbs with the
// stat's upgrade level; the button is usable exactly while the diamonds cover it.
#pragma once

#include <string>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/content/item_data.h"
#include "game/core/diamond_manager.h"

namespace game {

class UpgradesButton : public engine::Component {
  public:
    engine::Ref<engine::Text> healthText;       // the stat's current value
    engine::Ref<engine::Text> upgradeCostText;  // may be absent
    engine::Ref<engine::Button> upgradeButton;
    const ItemData* upgradableStatsParam = nullptr;  // the troop definition upgraded
    int defaultPrice = 0;
    int priceIncreaseFactor = 0;
    int currentPrice = 0;
    int currentLevel = 0;
    engine::Ref<engine::Text> perktest;  // the stat's name
    ItemData::UpgradeType upgradetype = ItemData::UpgradeType::Health;

    void Start() override;
    void OnDestroy() override;

    void RefreshData();
    void CheckButtonInteractable();
    void OnUpgradeButtonClicked();
    bool interactable() const;

    // defaultPrice + level x priceIncreaseFactor.
    static int PriceFor(int level, int defaultPrice, int priceIncreaseFactor);
    // The stat as the button shows it ("120", "5", "15%").
    static std::string StatText(const ItemData& item, ItemData::UpgradeType type);
    static std::string StatName(ItemData::UpgradeType type);

  private:
    engine::EventToken diamondToken_ = 0;
    engine::Ref<diamondManager> diamondSource_;
    engine::EventToken buttonToken_ = 0;
    bool bound_ = false;
};

}  // namespace game
