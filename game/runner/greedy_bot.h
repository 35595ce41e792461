// A bot that plays whole matches through the same pointer input as a player: while arranging
// it merges equal levels on its grid, buys every shop card it can afford (onto a card of the
// same level, else a free cell), spends build points on the tray, then presses fight; between
// waves it picks a card of the building popup (one for every free cell when offered) and buys
// the dearest powerup it can afford, else skips. It repeats that every wave until the match is
// over.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/runner/snapshot.h"
#include "game/scenes/launch_context.h"

namespace engine {
class Runtime;
}

namespace game::runner {

class Session;

struct BotMatchConfig {
    std::string dataDir;
    std::string savePath;  // empty: a fresh store in memory for this match
    int level = 0;         // selected (and unlocked) on the store before the game boots
    uint64_t seed = 1;
    double maxSeconds = 900.0;  // game time before the match counts as a timeout
    bool guided = false;        // as SessionConfig: the bot then follows the hand
    std::function<void(engine::Runtime&)> installSystems;  // as SessionConfig
    std::function<bool(engine::Runtime&, const LaunchContext&)> registerScenes;
    std::string recordPath;  // set: the match's replay is written there
    std::string gameVersion;
};

struct BotMatchResult {
    int level = 0;
    uint64_t seed = 0;
    std::string result;   // "win", "fail", "timeout" or "error"
    double seconds = 0;   // game time from the start of the match to its end
    uint64_t frames = 0;  // steps from the start of the match to its end
    double wallMs = 0;
    int actions = 0;    // drags and taps made
    std::string error;  // why, for "error"
    // Where the match ended, for balance reports: the 0-based wave it was in (-1 for a level
    // without waves; the wave count once every wave was cleared) and the hero's health left.
    int wave = -1;
    int waves = 0;
    double heroHealth = 0;
    double heroTotalHealth = 0;
    // What the enemy builder did: cards bought, merges and the highest card level reached.
    int enemyForts = 0;
    int enemyMerges = 0;
    int enemyTopLevel = 0;
};

BotMatchResult PlayGreedyMatch(const BotMatchConfig& config);

// {"level","seed","result","seconds","frames","wallMs","wave","waves","heroHealth",
// "heroTotalHealth","enemyForts","enemyMerges","enemyTopLevel"} (and "error" when there is one;
// "wave" is null for a level without waves).
Json ToJson(const BotMatchResult& result);

// The bot's play on a session that is already in a match (tests drive it step by step).
class GreedyBot {
  public:
    explicit GreedyBot(Session& session) : session_(session) {}
    // One arranging turn: moves until none is left, then the fight button. False with `error`
    // when the fight could not be started.
    bool PlayTurn(std::string& error);
    // One reward between waves (the popup or the powerup panel); false with `error` when the
    // match does not go on from it.
    bool PlayReward(std::string& error);
    // Turns and rewards until the match is over (or has gone) or `maxSeconds` of game time have
    // passed; false with `error` when a turn or a reward failed.
    bool PlayMatch(double maxSeconds, std::string& error);
    int actions() const { return actions_; }

  private:
    Session& session_;
    int actions_ = 0;
};

}  // namespace game::runner
