// The greedy bot's campaign: levels 0..N in order on one save, as a player would play them. Each
// level is tried until it is won (or the tries run out); between matches the bot spends on the
// home screen, through the same taps as a player: every skill card the coins pay for, then the
// cheapest permanent upgrade while the diamonds last. One line per level tells the tries, the
// wins and the balances afterwards.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/runner/snapshot.h"
#include "game/scenes/launch_context.h"

namespace engine {
class Runtime;
}

namespace game::runner {

struct CampaignConfig {
    std::string dataDir;
    std::string savePath;  // required: the store the whole campaign plays on
    int lastLevel = 0;     // levels 0..lastLevel
    uint64_t seed = 1;
    int maxTries = 8;           // per level; a level not won by then ends the campaign
    double maxSeconds = 900.0;  // game time of one match before it counts as a timeout
    bool guided = false;        // as SessionConfig
    std::function<void(engine::Runtime&)> installSystems;
    std::function<bool(engine::Runtime&, const LaunchContext&)> registerScenes;
    std::string recordPath;  // set: every match's replay, numbered after the first
    std::string gameVersion;
};

struct CampaignLevel {
    int level = 0;
    int tries = 0;
    int wins = 0;
    std::vector<std::string> results;  // "win", "fail", "timeout" per try
    double seconds = 0;                // game time of its matches
    int coins = 0, diamonds = 0;       // balances after its matches and purchases
    int coinsSpent = 0, diamondsSpent = 0;
    int skillCards = 0;     // cards of the track bought so far
    int upgradeLevels = 0;  // permanent upgrade purchases so far
    std::string error;
};

// Calls onLevel after each level; returns every level's line. Stops at the first level not won
// or at an error (the last line then carries it).
std::vector<CampaignLevel> PlayGreedyCampaign(
    const CampaignConfig& config, const std::function<void(const CampaignLevel&)>& onLevel = {});

Json ToJson(const CampaignLevel& level);

}  // namespace game::runner
