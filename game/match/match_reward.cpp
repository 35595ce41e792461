/*
 * Works out what a won match pays and books it once. PayOnce takes coins from Compute and diamonds
 * from ComputeDiamonds, adds both to the balances in one transaction and leaves the amounts on
 * Init for the home screen. Both depend on the selected level, so PayOnce must run before
 * Init::LevelFinished, which can move the selection to the next level.
 */
#include "game/match/match_reward.h"

#include <algorithm>

#include "engine/core/rounding.h"
#include "engine/core/scene.h"
#include "game/content/game_data.h"
#include "game/core/coin_manager_global.h"
#include "game/core/diamond_manager.h"
#include "game/core/save_store.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/wave_manager.h"

namespace game {

// With waveReward 50, 3 waves, coinsPerKill 2, 10 kills and factor 1.5 the result is (150 + 20) *
// 1.5 = 255. Waves count as at least 1, so a match without a schedule still pays one wave.
int MatchReward::Amount(const GameData& data, int waves, int kills, float coinFactor) {
    const double base = static_cast<double>(data.waveReward) * std::max(1, waves) +
                        static_cast<double>(data.coinsPerKill) * std::max(0, kills);
    return std::max(0, engine::RoundToInt(base * std::max(0.0f, coinFactor)));
}

int MatchReward::Compute() const {
    const GameData* data = gamedata;
    if (!data) return 0;
    int waves = 1, kills = 0;
    if (engine::Scene* s = gameObject().scene())
        if (const WaveManager* schedule = s->FindObjectOfType<WaveManager>(true)) {
            waves = schedule->GetTotalWaves();
            kills = schedule->netZombiesKilled;
        }
    float factor = 1.0f;
    if (const Init* init = Init::instance()) factor = init->GetCurrentMapBuff().CoinBuffNet;
    return Amount(*data, waves, kills, factor);
}

int MatchReward::ComputeDiamonds() const {
    const Init* init = Init::instance();
    if (!init) return 0;
    auto record = init->LoadMapArrayData(init->GetLevelSkinIndex(Init::CurrentLevelSelected()));
    return record ? std::max(0, record->diamondReward) : 0;
}

int MatchReward::PayOnce() {
    if (paid_) return amount_;
    // Marks the payout as done even when it comes to 0; later calls return the stored amount and
    // add nothing.
    paid_ = true;
    amount_ = Compute();
    diamonds_ = ComputeDiamonds();
    {
        // Both balances of one win land together.
        engine::KeyValueStore* store = SaveStore();
        if (store) store->BeginTransaction();
        if (amount_ > 0) CoinManagerGlobal::AddCoinsStatic(amount_);
        if (diamonds_ > 0) {
            // Without a live manager the diamonds go straight to the stored balance under the
            // manager's key.
            if (auto* d = diamondManager::Instance())
                d->AddDiamonds(diamonds_);
            else
                balance::Add(diamondManager::kKey, diamonds_);
        }
        if (store) store->Commit();
    }
    if (Init* init = Init::instance()) {
        init->coinsWon = amount_;
        init->diamondsWon = diamonds_;
    }
    return amount_;
}

}  // namespace game
