/*
 * Sells one stat upgrade of one item for diamonds. RefreshData reads the item's level, derives the
 * price from it and fills the labels; the button is then enabled by comparing the diamond balance
 * with that price. A click pays and upgrades in one transaction, refreshes this button and raises
 * the diamond event, through which the other subscribed buttons check their own prices again.
 */
#include "game/meta/upgrades_button.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/tween/tween_system.h"
#include "game/core/audio_manager.h"
#include "game/core/coin_manager_global.h"
#include "game/core/save_store.h"

namespace game {

namespace {
// The "0" number format: a whole number, halves away from zero.
std::string Whole(float v) {
    return fmt::format("{}", static_cast<long long>(std::round(static_cast<double>(v))));
}
}  // namespace

// Linear in the level: a default of 100 and an increase of 50 give 250 at level 3. The sum is done
// in 64 bits so that it cannot wrap, then limited to 0 and the largest int.
int UpgradesButton::PriceFor(int level, int defaultPrice, int priceIncreaseFactor) {
    const long long p = static_cast<long long>(defaultPrice) +
                        static_cast<long long>(level) * static_cast<long long>(priceIncreaseFactor);
    if (p > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (p < 0) return 0;
    return static_cast<int>(p);
}

std::string UpgradesButton::StatText(const ItemData& item, ItemData::UpgradeType type) {
    switch (type) {
        case ItemData::UpgradeType::AttackDamage:
            return Whole(item.GetNetAttack()) + "%";
        case ItemData::UpgradeType::Armor:
            return Whole(item.GetNetArmor());
        case ItemData::UpgradeType::Health:
            return Whole(item.GetNetHealth());
    }
    return {};
}

std::string UpgradesButton::StatName(ItemData::UpgradeType type) {
    switch (type) {
        case ItemData::UpgradeType::AttackDamage:
            return "DamageFactor";
        case ItemData::UpgradeType::Armor:
            return "Armor";
        case ItemData::UpgradeType::Health:
            return "Health";
    }
    return {};
}

void UpgradesButton::Start() {
    // Listeners are added once even if Start runs again, as a doubled click listener could buy two
    // upgrades per press.
    if (!bound_) {
        bound_ = true;
        engine::Ref<UpgradesButton> self(this);
        if (auto* b = upgradeButton.Get())
            buttonToken_ = b->onClick.AddListener([self] {
                if (self) self->OnUpgradeButtonClicked();
            });
        if (auto* d = diamondManager::Instance()) {
            // Remembered so that OnDestroy unsubscribes from this same object, whatever the
            // singleton is by then.
            diamondSource_ = d;
            diamondToken_ = d->OnDiamondValueChanged.Subscribe([self] {
                if (self) self->CheckButtonInteractable();
            });
        }
    }
    RefreshData();
}

void UpgradesButton::OnDestroy() {
    if (auto* d = diamondSource_.Get(); d && diamondToken_)
        d->OnDiamondValueChanged.Unsubscribe(diamondToken_);
    diamondToken_ = 0;
    if (auto* b = upgradeButton.Get(); b && buttonToken_) b->onClick.RemoveListener(buttonToken_);
    buttonToken_ = 0;
}

// Must run after the item or its level changes, since the affordability check uses the
// currentPrice cached here. Without an item it leaves everything as it was, the button included.
void UpgradesButton::RefreshData() {
    const ItemData* item = upgradableStatsParam;
    if (!item) return;
    item->Initialize();
    // The item's own upgradableStatsParam holds the levels. Without it the level counts as 1 for
    // the labels, but interactable() stays false, so nothing can be bought.
    const int level =
        item->upgradableStatsParam ? item->upgradableStatsParam->GetLevel(upgradetype) : 1;
    currentPrice = PriceFor(level, defaultPrice, priceIncreaseFactor);
    currentLevel = level;
    if (auto* t = upgradeCostText.Get()) t->SetText(std::to_string(currentPrice));
    if (auto* t = healthText.Get()) t->SetText(StatText(*item, upgradetype));
    if (auto* t = perktest.Get()) t->SetText(StatName(upgradetype));
    CheckButtonInteractable();
}

bool UpgradesButton::interactable() const {
    return upgradableStatsParam && upgradableStatsParam->upgradableStatsParam &&
           diamondManager::Diamond() >= currentPrice;
}

// Only compares the balance with the cached price, so it is cheap enough to run on every diamond
// event.
void UpgradesButton::CheckButtonInteractable() {
    if (auto* b = upgradeButton.Get()) b->interactable = interactable();
}

void UpgradesButton::OnUpgradeButtonClicked() {
    // Tested again at the click, because the button's flag is only as fresh as the last check.
    if (!interactable()) return;
    const ItemData* item = upgradableStatsParam;
    {
        // The diamonds and the upgrade are one purchase: both stored or neither.
        engine::KeyValueStore* store = SaveStore();
        if (store) store->BeginTransaction();
        const bool paid = balance::Remove(diamondManager::kKey, currentPrice);
        // Upgrades only after the diamonds are taken; a refused payment rolls back and leaves
        // before any animation or sound.
        if (paid) item->UPgradeCharacter(upgradetype);
        if (store) {
            if (paid) {
                store->Commit();
                store->Flush();
            } else {
                store->Rollback();
            }
        }
        if (!paid) return;
    }
    if (auto* b = upgradeButton.Get()) {
        // The punch is registered with the button's object as its target, so a quick second press
        // finds the earlier one here and ends it before starting its own.
        engine::Tweens().KillTweens(&b->gameObject(), true);
        engine::Tweens()
            .PunchScale(b->transform(), glm::vec3(0.12f, 0.12f, 0.0f), 0.3f, 6)
            .SetTarget(&b->gameObject())
            .SetUpdate(true);
    }
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Upgrade, 1.0f);
    // Comes before the event so that this button's own listener compares the balance with the new
    // price, not the one just paid.
    RefreshData();
    // Every upgrade button (and the balance label) follows the diamonds.
    if (auto* d = diamondManager::Instance()) d->OnDiamondValueChanged.Invoke();
}

}  // namespace game
