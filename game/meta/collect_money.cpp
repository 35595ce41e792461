/*
 * Keeps the amount in a member that the delayed callback reads at payout, and pays nothing when
 * CoinsManager has no instance then.
 */
#include "game/meta/collect_money.h"

#include "engine/core/routine.h"
#include "game/core/coins_manager.h"

namespace game {

void CollectMoney::AddMoneyWithDelay(const glm::vec3& /*position*/, float money) {
    moneyChached = money;
    Invoke(1.0f, [this] { AddMoney(); });
}

void CollectMoney::AddMoney() {
    if (CoinsManager* c = CoinsManager::Instance()) c->AddCoins(moneyChached, false);
}

}  // namespace game
