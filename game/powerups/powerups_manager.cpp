/*
 * Builds offers as pointers into powerupDataArray and raises level and price when one is claimed.
 * GetAffordablePowerups fills the first two places, then the third, then sorts; both selection
 * steps share the recent set, which grows with each offer until a purchase, a new configuration or
 * an exhausted pool empties it. Since offers point into the array, replacing or resizing it leaves
 * earlier offers dangling. Saved levels and prices are keyed by index, so definitions must keep
 * their order between saving and loading.
 */
#include "game/powerups/powerups_manager.h"

#include <utility>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/save_store.h"
#include "game/powerups/parameters_manager.h"

namespace game {

namespace {

std::string LevelKey(int i) {
    return fmt::format("Powerup_{0}_Level", i);
}
std::string PriceKey(int i) {
    return fmt::format("Powerup_{0}_Price", i);
}

}  // namespace

void PowerupsManager::Configure(std::vector<PowerupUpDefinations> definitions) {
    // Copied before the move below, which leaves the parameter without usable contents.
    authored_ = definitions;
    powerupDataArray = std::move(definitions);
    recentPowerupIndices.clear();
    // The free and non-free lists hold indices into the previous array and have to be rebuilt with
    // the new one.
    SortPowerupsByPrice();
}

void PowerupsManager::Start() {
    if (!sorted_) SortPowerupsByPrice();
}

// Splits by whether the price is zero and orders nothing: prices 0, 50, 0 give free {0, 2} and
// non-free {1}.
void PowerupsManager::SortPowerupsByPrice() {
    sorted_ = true;
    freePowerups.clear();
    nonFreePowerups.clear();
    for (size_t i = 0; i < powerupDataArray.size(); ++i)
        (powerupDataArray[i].price != 0 ? nonFreePowerups : freePowerups)
            .push_back(static_cast<int>(i));
    engine::Log::Info(fmt::format("Powerups Sorted: Free = {0}, Non-Free = {1}",
                                  freePowerups.size(), nonFreePowerups.size()));
}

// Swaps a random entry into the last open place and shortens the open part by one each round.
// Lists of zero or one entry are left as they are.
void PowerupsManager::ShuffleIndices(std::vector<int>& list) {
    for (int n = static_cast<int>(list.size()); n >= 2; --n) {
        const int k = engine::Random::Range(0, n);
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n - 1)]);
    }
}

bool PowerupsManager::HasDuplicateUpgradeType(UpgradeType upgradeType,
                                              const Offer& selectedPowerups) {
    for (const PowerupUpDefinations* d : selectedPowerups)
        if (d && d->upgradeType == upgradeType) return true;
    return false;
}

bool PowerupsManager::Eligible(int index, bool excludeHealthIncrement) const {
    if (index < 0 || index >= static_cast<int>(powerupDataArray.size())) return false;
    const PowerupUpDefinations& d = powerupDataArray[static_cast<size_t>(index)];
    if (excludeHealthIncrement && d.isHealthIncrement()) return false;
    return !d.IsMaxed();
}

// Matches by address, not by content, so a copy of a definition gives -1.
int PowerupsManager::IndexOf(const PowerupUpDefinations* definition) const {
    if (!definition || powerupDataArray.empty()) return -1;
    const PowerupUpDefinations* first = powerupDataArray.data();
    if (definition < first || definition >= first + powerupDataArray.size()) return -1;
    return static_cast<int>(definition - first);
}

void PowerupsManager::SelectFirstTwoPowerups(int currencyAmount, bool excludeHealthIncrement,
                                             Offer& selection) {
    // Takes its list by value because it shuffles it. Stops at two entries, and marks as recent
    // only what it takes, so skipped candidates remain available for later offers.
    auto walk = [&](std::vector<int> candidates) {
        ShuffleIndices(candidates);
        for (int i : candidates) {
            if (selection.size() >= 2) return;
            PowerupUpDefinations& d = powerupDataArray[static_cast<size_t>(i)];
            if (recentPowerupIndices.count(i) || HasDuplicateUpgradeType(d.upgradeType, selection))
                continue;
            selection.push_back(&d);
            recentPowerupIndices.insert(i);
        }
    };
    // A price equal to the balance counts as affordable: with 100 coins, prices 50 and 100 are
    // candidates and 150 is not.
    std::vector<int> affordable;
    for (int i : nonFreePowerups)
        if (Eligible(i, excludeHealthIncrement) &&
            powerupDataArray[static_cast<size_t>(i)].price <= currencyAmount)
            affordable.push_back(i);
    walk(std::move(affordable));
    if (selection.size() >= 2) return;
    // Free definitions only fill places the priced ones left open. The selection may still end
    // below two, and SelectThirdPowerup then fills the rest.
    std::vector<int> free;
    for (int i : freePowerups)
        if (Eligible(i, excludeHealthIncrement)) free.push_back(i);
    walk(std::move(free));
}

// Tops the offer up to three in passes that loosen the rules step by step. The balance is ignored,
// so a card added here may cost more than the player has. With fewer than three eligible
// definitions the offer stays shorter.
void PowerupsManager::SelectThirdPowerup(int /*currencyAmount*/, bool excludeHealthIncrement,
                                         Offer& selection) {
    std::vector<int> order;
    for (int i = 0; i < static_cast<int>(powerupDataArray.size()); ++i)
        if (Eligible(i, excludeHealthIncrement)) order.push_back(i);
    // Shuffled once; the passes below all walk this same order.
    ShuffleIndices(order);
    auto take = [&](int i) {
        selection.push_back(&powerupDataArray[static_cast<size_t>(i)]);
        recentPowerupIndices.insert(i);
    };
    // A: one more of a new kind.
    for (int i : order) {
        if (recentPowerupIndices.count(i) ||
            HasDuplicateUpgradeType(powerupDataArray[static_cast<size_t>(i)].upgradeType,
                                    selection))
            continue;
        take(i);
        break;
    }
    // Pass A adds at most one entry, so an offer that arrived with fewer than two goes on to pass
    // B.
    if (selection.size() >= 3) return;
    // B: kinds may repeat now.
    for (int i : order) {
        if (selection.size() >= 3) break;
        if (recentPowerupIndices.count(i)) continue;
        take(i);
    }
    if (selection.size() > 2) return;
    // C: the memory starts again.
    recentPowerupIndices.clear();
    historyCounter = 0;
    for (int i : order) {
        if (selection.size() >= 3) break;
        const PowerupUpDefinations* d = &powerupDataArray[static_cast<size_t>(i)];
        bool chosen = false;
        // With the recent set just emptied, only this comparison keeps a definition already in the
        // offer from being taken twice.
        for (const PowerupUpDefinations* s : selection)
            chosen = chosen || s == d;
        if (chosen) continue;
        take(i);
    }
}

void PowerupsManager::SortByPrice(Offer& o) {
    auto swapIfDearer = [&o](size_t a, size_t b) {
        if (o[a]->price > o[b]->price) std::swap(o[a], o[b]);
    };
    // Three swaps are enough for three entries: 90, 50, 70 becomes 50, 90, 70 after the first,
    // stays so after the second, and ends as 50, 70, 90.
    if (o.size() == 3) {
        swapIfDearer(0, 1);
        swapIfDearer(0, 2);
        swapIfDearer(1, 2);
    } else if (o.size() == 2) {
        swapIfDearer(0, 1);
    }
}

PowerupsManager::Offer PowerupsManager::GetAffordablePowerups(int currencyAmount) {
    // An offer may be asked for before Start has run; the free and non-free lists would still be
    // empty then.
    if (!sorted_) SortPowerupsByPrice();
    Offer selection;
    SelectFirstTwoPowerups(currencyAmount, true, selection);
    SelectThirdPowerup(currencyAmount, true, selection);
    SortByPrice(selection);
    return selection;
}

// Separate from Claim, which leaves the recent set alone.
void PowerupsManager::OnClaimed() {
    recentPowerupIndices.clear();
}

bool PowerupsManager::Claim(PowerupUpDefinations& d, ParametersManager* parameters) {
    if (d.IsMaxed()) {
        engine::Log::Warn("Powerup " + d.name + " has reached its maximum level.");
        return false;
    }
    // Level and price rise even without a parameter store: a price of 50 with an increment of 25
    // becomes 75 for the next purchase.
    d.level += 1;
    d.price += d.priceIncrement;
    if (parameters) switch (d.powertype) {
            case PowerupType::PercentIncrement:
                parameters->IncreaseByPercent(d.upgradeType, static_cast<float>(d.percentIncrease));
                break;
            case PowerupType::ValueIncrement:
                parameters->IncrementParameter(d.upgradeType, static_cast<float>(d.valueIncrease));
                break;
            case PowerupType::Temproary:
                // Both effects apply, the flat value before the percentage; keep this order, as a
                // percentage of the current value would come out differently the other way round.
                parameters->IncrementParameter(d.upgradeType, static_cast<float>(d.valueIncrease));
                parameters->IncreaseByPercent(d.upgradeType, static_cast<float>(d.percentIncrease));
                break;
        }
    engine::Log::Info(
        fmt::format("Powerup {0} claimed. Level: {1}, New Price: {2}", d.name, d.level, d.price));
    return true;
}

bool PowerupsManager::Claim(PowerupUpDefinations& definition) {
    return Claim(definition, parametersManager.Get());
}

void PowerupsManager::SavePowerups() {
    for (size_t i = 0; i < powerupDataArray.size(); ++i) {
        prefs::SetInt(LevelKey(static_cast<int>(i)), powerupDataArray[i].level);
        prefs::SetInt(PriceKey(static_cast<int>(i)), powerupDataArray[i].price);
    }
    if (auto* s = SaveStore()) s->Flush();
    engine::Log::Info("Powerups saved.");
}

// Restores the numbers only; the effects of earlier claims are not applied to the parameters again
// here.
void PowerupsManager::LoadPowerups() {
    for (size_t i = 0; i < powerupDataArray.size(); ++i) {
        PowerupUpDefinations& d = powerupDataArray[i];
        // The fallbacks differ: a missing level key reads as 0, while a missing price key keeps
        // the price the definition already has.
        d.level = prefs::GetInt(LevelKey(static_cast<int>(i)), 0);
        d.price = prefs::GetInt(PriceKey(static_cast<int>(i)), d.price);
    }
    engine::Log::Info("Powerups loaded.");
}

void PowerupsManager::ResetPowerups() {
    for (size_t i = 0; i < powerupDataArray.size(); ++i) {
        if (auto* s = SaveStore()) {
            s->DeleteKey(LevelKey(static_cast<int>(i)));
            s->DeleteKey(PriceKey(static_cast<int>(i)));
        }
        // The array is public and may have grown since Configure; entries without an authored
        // counterpart lose their keys but keep their current level and price.
        if (i < authored_.size()) {
            powerupDataArray[i].level = authored_[i].level;
            powerupDataArray[i].price = authored_[i].price;
        }
    }
    if (auto* s = SaveStore()) s->Flush();
    engine::Log::Info("Powerups reset.");
}

}  // namespace game
