// What a won match pays into the saved coin balance ("Coins"): the match configuration's
// waveReward for every wave of the level's schedule (one for a level without waves) plus
// coinsPerKill for every enemy of those waves that fell, times the level's coin factor; and the
// level's authored diamond reward into "Diamonds". It is paid once per match, and the win panel
// shows the amounts paid.
#pragma once

#include "engine/core/object.h"

namespace game {

struct GameData;

class MatchReward : public engine::Component {
  public:
    // The match configuration; the match controller's when unset.
    const GameData* gamedata = nullptr;

    // Rounded half to even; never negative.
    static int Amount(const GameData& data, int waves, int kills, float coinFactor);
    // The amount for the running match: its wave schedule's waves and kills, the selected
    // level's coin factor.
    int Compute() const;
    // Pays Compute() into the saved balance the first time; later calls pay nothing and
    // answer the amount paid then.
    int PayOnce();
    bool paid() const { return paid_; }
    // The selected level's diamond reward (its map array's; the fallback map's beyond them).
    int ComputeDiamonds() const;
    // What PayOnce paid in diamonds (0 before it ran).
    int diamondsPaid() const { return diamonds_; }

  private:
    bool paid_ = false;
    int amount_ = 0;
    int diamonds_ = 0;
};

}  // namespace game
