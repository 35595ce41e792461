// The player parameter store: one numeric parameter per powerup kind, raised by claimed
// powerups. Some parameters update the player's main character when they change (health, heal,
// life steal, the low-health double damage flag); combat reads others directly, such as the
// player's critical-hit chance. Entry i always describes the kind of value i.
#pragma once

#include <string>
#include <vector>

#include "engine/core/singleton.h"
#include "engine/data/data_loader.h"
#include "game/content/powerup_parameter.h"
#include "game/core/pooled_unit.h"

namespace game {

struct ItemData;

// What the reactions change on the player's main character; the combat unit implements it.
// RefreshStats brings the unit's stat block in line with the parameters (any number of calls
// give the same block).
class IParameterTarget {
  public:
    virtual ~IParameterTarget() = default;
    virtual void RefreshStats() = 0;
    virtual void Heal(int amount) = 0;
    virtual void EnableDoubleDamageOnHealth50() = 0;
    virtual void EnableHealthSteal() = 0;
};

class ParametersManager : public engine::Singleton<ParametersManager> {
  public:
    // Exactly kUpgradeTypeCount entries, entry i of kind i (the loader checks it); any other
    // shape makes every lookup miss.
    std::vector<PowerupParameter> powerupParameters;
    const ItemData* PlayerItemData = nullptr;  // source of some base values
    // The main character the reactions update (a unit that is an IParameterTarget).
    engine::Ref<PooledUnit> playerch;

    // Runs InitializeParameters: the reactions exist from the match start on.
    void Start() override;

    void InitializeParameters();
    // Null for a kind outside the table (or a table of the wrong shape).
    PowerupParameter* GetParameterByType(UpgradeType type);
    const PowerupParameter* GetParameterByType(UpgradeType type) const;
    void IncrementParameter(UpgradeType type, float incrementValue);
    void IncreaseByPercent(UpgradeType type, float percent);
    // 0 (nothing spent) at or below 0; otherwise spends the whole value (truncated) when useall,
    // else usingamount, and returns the value read before spending.
    float GetParameterCurrentValue(UpgradeType type, bool useall, int usingamount);
    // value / 100 x amount; spends the result (truncated) when useall, else usingAmount.
    float GetValueBasedOnPercent(UpgradeType type, float amount, bool useall, int usingAmount);
    // The value truncated when it is above an integer drawn from 0..99, else 0.
    int ShuffleChanceBasedPowerup(UpgradeType type);
    void UsePowerup(UpgradeType type, int count);
    // A consumable entry spent to nothing (a boost that lasts one wave), then the army
    // refreshed; other entries are left alone.
    void ConsumeAll(UpgradeType type);
    // "Powerup_{i}_CurrentValue" for every entry.
    void SaveParameters();
    void LoadParameters();
    void ShowEffects(UpgradeType /*type*/) {}

    void RefreshPlayerStats(float currentval, float largeVal);
    void HandleMaxHealth(float value, float lastValue);
    void HandleHeal(float currentval, float lastval);
    void HandleDoubleDamageOnLowHealth(float currentval, float lastval);
    void HandleHealthSteal(float currentval, float lastval);
    void HandleBonusProjectile(float currentval, float lastval);
    // RefreshStats on the main character and on every registered player unit that takes
    // parameters (their stat blocks follow the parameters of their kind).
    void RefreshArmy();
    IParameterTarget* MainCharacter() const { return Target(); }

  private:
    IParameterTarget* Target() const;
    static int MainPlayerHealth();
    static float MainPlayerAttack();
    bool initialized_ = false;
};

}  // namespace game
