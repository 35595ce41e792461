// The main character's saved base stats and three saved starting values (grid count, starting
// balance, defence), reset after every won match.
#pragma once

#include <functional>

#include "engine/core/singleton.h"

namespace game {

// The main character's troop definition as far as the saved stats need it: its net health and
// net attack (base plus permanent upgrades). The combat code binds these to the real
// definition; empty functions mean "no definition".
struct PlayerDataRef {
    std::function<float()> netHealth;
    std::function<float()> netAttack;
    explicit operator bool() const { return netHealth && netAttack; }
};

class DataHandler : public engine::Singleton<DataHandler> {
  public:
    PlayerDataRef playerData;

    void Start() override;

    int GridCount() const;
    void SetGridCount(int v);
    float StartingBalls() const;
    void SetStartingBalls(float v);
    int Defence() const;
    void SetDefence(int v);
    // Default: net health rounded half to even (0 without a definition); a stored value below 1
    // is replaced by a positive default.
    int MainPlayerHealth() const;
    void SetMainPlayerHealth(int v);
    // Default: net attack truncated toward zero.
    float MainPlayerAttack() const;
    void SetMainPlayerAttack(float v);
    int MainPlayerDefend() const;
    void SetMainPlayerDefend(int v);

    // After a won match: starting values back to their defaults, main-character stats back to
    // the definition's (health truncated, attack unrounded).
    void ResetPreferences();
};

}  // namespace game
