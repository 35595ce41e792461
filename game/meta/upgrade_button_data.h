// A price ladder for a numeric profile upgrade (grid count, starting balls, defence): a level
// and an accumulated price kept in the store per button, and a preview of the coming prices.
// It moves the ladder and its labels only; whoever binds the button changes the value and the
// balance.
#pragma once

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "game/content/upgrade_type.h"

namespace game {

class UpgradeButtonData : public engine::Component {
  public:
    engine::Ref<engine::Text> PerkText, Pricetxt;
    int index = 0;
    int DefaultPrice = 0;
    bool inheritData = true;                    // carried
    bool ShouldUseSameValuesForAllMap = false;  // carried
    game::UpgradeType UpgradeType = game::UpgradeType::Defence;
    int pricegrowthFactor = 0;
    int upgradeFactor = 0;
    int priceBase = 40;
    int upgradeIncrementFactor = 0;  // carried
    std::vector<float> NextPrices;

    // "priceCurrent" + index + "1", default DefaultPrice.
    float priceCurrent() const;
    void SetPriceCurrent(float v) const;
    // "LevelCurrent" + index, default 1.
    int LevelCurrent() const;
    void SetLevelCurrent(int v) const;

    void initializeButton();
    void OnClick();
    void PriceCalculations();
    std::vector<float> CalculateNextPrices(int levels) const;
    void UpdateNextPrices() { NextPrices = CalculateNextPrices(5); }
    void ResetLevel();
    void HandleClick() {}
};

}  // namespace game
