/*
 * Keeps a level and a running price per button in the preference store and shows the current and
 * next value of the stat it stands for. OnClick adds a step to the price, raises the level and
 * redraws the labels, without charging anything or changing the stat. Buttons are told apart by
 * index alone, so two with the same index share one ladder.
 */
#include "game/meta/upgrade_button_data.h"

#include <cmath>

#include <fmt/format.h>

#include "game/core/data_handler.h"
#include "game/core/save_store.h"
#include "game/match/init.h"

namespace game {

namespace {
// Index 3 gives "priceCurrent31". Changing this format would orphan the prices already stored.
std::string PriceKey(int index) {
    return "priceCurrent" + std::to_string(index) + "1";
}
std::string LevelKey(int index) {
    return "LevelCurrent" + std::to_string(index);
}
}  // namespace

float UpgradeButtonData::priceCurrent() const {
    return prefs::GetFloat(PriceKey(index), static_cast<float>(DefaultPrice));
}
void UpgradeButtonData::SetPriceCurrent(float v) const {
    prefs::SetFloat(PriceKey(index), v);
}
int UpgradeButtonData::LevelCurrent() const {
    return prefs::GetInt(LevelKey(index), 1);
}
void UpgradeButtonData::SetLevelCurrent(int v) const {
    prefs::SetInt(LevelKey(index), v);
}

void UpgradeButtonData::initializeButton() {
    if (auto* t = Pricetxt.Get()) t->SetText("Free");
    engine::Text* perk = PerkText.Get();
    if (!perk) return;
    const DataHandler* data = DataHandler::Instance();
    switch (UpgradeType) {
        case game::UpgradeType::Defence: {
            // Without a DataHandler the value is read straight from the store, with a default for
            // each stat. A Defence of 10 and an upgradeFactor of 5 show "10 => 15".
            const int v = data ? data->Defence() : prefs::GetInt("Defence", 0);
            perk->SetText(fmt::format("{0} => {1}", v, v + upgradeFactor));
            break;
        }
        case game::UpgradeType::StartingBalls: {
            const float v = data ? data->StartingBalls() : prefs::GetFloat("StartingBalls", 50);
            perk->SetText(fmt::format("{0} => {1}", v, v + static_cast<float>(upgradeFactor)));
            break;
        }
        case game::UpgradeType::Gridcount: {
            const int v = data ? data->GridCount() : prefs::GetInt("GridCount", 4);
            perk->SetText(fmt::format("{0} => {1}", v, v + upgradeFactor));
            break;
        }
        default:
            break;
    }
}

void UpgradeButtonData::OnClick() {
    // The price must move before the level, because the step is worked out from the level being
    // left.
    PriceCalculations();
    SetLevelCurrent(LevelCurrent() + 1);
    initializeButton();
}

// With priceBase 40 and pricegrowthFactor 10, leaving level 1 adds 40 and leaving level 2 adds 50,
// so a price of 100 goes to 140 and then 190. The absolute value keeps a negative growth factor
// from lowering the price.
void UpgradeButtonData::PriceCalculations() {
    const float step =
        std::fabs(static_cast<float>(priceBase + pricegrowthFactor * (LevelCurrent() - 1)));
    SetPriceCurrent(priceCurrent() + step);
}

std::vector<float> UpgradeButtonData::CalculateNextPrices(int levels) const {
    std::vector<float> prices;
    // A count of zero or less gives an empty list, as the first entry below is added
    // unconditionally.
    if (levels <= 0) return prices;
    prices.push_back(static_cast<float>(DefaultPrice));
    const int level = LevelCurrent();
    for (int i = 1; i < levels; ++i)
        prices.push_back(prices.back() + std::fabs(static_cast<float>(
                                             priceBase + pricegrowthFactor * (level + i - 1))));
    return prices;
}

void UpgradeButtonData::ResetLevel() {
    SetPriceCurrent(static_cast<float>(DefaultPrice));
    SetLevelCurrent(Init::CurrentLevelSelected());
}

}  // namespace game
