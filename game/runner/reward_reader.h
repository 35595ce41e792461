// Read-only views of the loop between waves for the scenario runner and the bot: the powerup
// panel's offer, the building card popup's choices, the wave schedule's progress and the
// player parameter values. Whatever the scene does not have reads as absent.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/runner/snapshot.h"

namespace game::runner {

struct PowerupOfferInfo {
    int slot = 0;  // the card: ui:PowerupCard_<slot>
    std::string name, kind;
    int price = 0, level = 0, maxLevel = 0;
    bool affordable = false;
};

struct PowerupPanelInfo {
    std::vector<PowerupOfferInfo> offer;
    int shufflePrice = 0;
    bool canShuffle = false;
    bool closing = false;  // a card was bought; the panel is on its way out
};

struct PopupChoiceInfo {
    int slot = 0;  // ui:PopupChoice_<slot>
    std::string name, building, type;
    int level = 0;
    bool all = false;
};

struct WaveInfo {
    int index = 0, count = 0;
    bool cleared = false;
};

struct RewardsInfo {
    std::optional<PowerupPanelInfo> panel;              // set while the panel is open
    std::optional<std::vector<PopupChoiceInfo>> popup;  // set while the popup is open
    std::optional<WaveInfo> wave;
    std::vector<std::pair<std::string, float>> parameters;  // kind -> value, in kind order
};

RewardsInfo ReadRewards();

// snapshot fields: panels.powerups, panels.buildingPopup, wave, parameters
Json PowerupPanelJson(const RewardsInfo& r);
Json BuildingPopupJson(const RewardsInfo& r);
Json WaveJson(const RewardsInfo& r);
Json ParametersJson(const RewardsInfo& r);

}  // namespace game::runner
