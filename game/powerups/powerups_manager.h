// The powerup offer between waves: the match's powerup definitions and the choice of up to
// three of them, two from what the player can afford (falling back to free ones) and the rest
// from anything not maxed, avoiding repeated effect kinds and recently offered powerups until
// the pool runs dry. A claim raises the definition's level and price and applies its effect to
// the player parameter store.
#pragma once

#include <set>
#include <vector>

#include "engine/core/singleton.h"
#include "game/content/powerup_records.h"

namespace game {

class ParametersManager;

class PowerupsManager : public engine::Singleton<PowerupsManager> {
  public:
    using PowerupUpDefinations = PowerupDefinition;
    using Offer = std::vector<PowerupUpDefinations*>;

    // The index of a definition is its identity (stored keys, the recent set).
    std::vector<PowerupUpDefinations> powerupDataArray;
    // Where claims apply their effect; may be absent (claims then change only level and price).
    engine::Ref<ParametersManager> parametersManager;
    std::set<int> recentPowerupIndices;
    int historyCounter = 0;
    std::vector<int> freePowerups;
    std::vector<int> nonFreePowerups;

    // The authored definitions; ResetPowerups returns to them.
    void Configure(std::vector<PowerupUpDefinations> definitions);
    void Start() override;

    void SortPowerupsByPrice();
    // Up to three definitions sorted by price; Heal is never offered here.
    Offer GetAffordablePowerups(int currencyAmount);
    void SelectFirstTwoPowerups(int currencyAmount, bool excludeHealthIncrement,
                                Offer& selectedPowerups);
    void SelectThirdPowerup(int currencyAmount, bool excludeHealthIncrement,
                            Offer& selectedPowerups);
    static void ShuffleIndices(std::vector<int>& list);
    static bool HasDuplicateUpgradeType(UpgradeType upgradeType, const Offer& selectedPowerups);
    // The offer's fixed sort: with three entries compare-and-swap (1,2), (1,3), (2,3), swapping
    // only when the first is strictly dearer.
    static void SortByPrice(Offer& offer);
    // After a purchase: the recent set is emptied.
    void OnClaimed();

    // Level and price rise and the parameter changes; false (a warning, nothing changed) for a
    // maxed definition.
    static bool Claim(PowerupUpDefinations& definition, ParametersManager* parameters);
    bool Claim(PowerupUpDefinations& definition);
    // Index of a definition of this manager, or -1.
    int IndexOf(const PowerupUpDefinations* definition) const;

    // "Powerup_{i}_Level" and "Powerup_{i}_Price".
    void SavePowerups();
    void LoadPowerups();
    // Deletes the keys and puts every definition back to its authored level and price.
    void ResetPowerups();

  private:
    bool Eligible(int index, bool excludeHealthIncrement) const;
    bool sorted_ = false;
    std::vector<PowerupUpDefinations> authored_;
};

}  // namespace game
