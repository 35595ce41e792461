/*
 * The offer is made in two steps that must run in order: GenerateAffordableGearList picks
 * definitions into selectedBuildingType, then SpawnGearsAtOptionPosition seats a pooled card on
 * slot i for entry i of that list. Match phase events show and hide the shop, and coin events
 * refresh the reroll button. spawnedGearObjects holds the cards still on offer; when one is
 * attached to the board, OnGearAttached takes it off the list so that the next ClearGears leaves
 * it with the player. TrySpawnSingleCardIntoGridFromReroll uses the same picking step but puts one
 * card straight onto the grid.
 */
#include "game/economy/ui_gear_purchase.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/board/drag_manager.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/content/game_data.h"
#include "game/core/audio_manager.h"
#include "game/core/coins_manager.h"
#include "game/core/match_phase.h"
#include "game/economy/card_pool_access.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/ui_gear_option.h"

namespace game {

// The local static is built on first use, so listeners can subscribe before a shop exists. It is
// thread_local: a listener added on another thread is not reached.
engine::Event<>& UIGearPurchase::OShopActive() {
    static thread_local engine::Event<> event;
    return event;
}

void UIGearPurchase::Start() {
    RerollPrice = GetConfiguredBaseRerollPrice();
    if (!attachSubscribed_) {
        attachToken_ = FortInstance::OnGearAttached().Subscribe(
            [this](FortInstance* c) { OnGearAttached(c); });
        attachSubscribed_ = true;
    }
    SubscribeToGameState();
    SubscribeToCoins();
    RefreshRerollIntractiblity();
    if (engine::Button* b = fightButton.Get()) {
        // Clearing first means a click runs StartWaveButton once, but it also drops any listener
        // that other code put on this button.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([this] { StartWaveButton(); });
    }
    // The subscription reports later changes only, so the current phase is applied by hand. A shop
    // started during CardsArrange gets its offer here.
    if (MatchPhase* phase = stateSource_.Get()) OnGameStateChanged(phase->state);
}

// The handlers capture this, so none may outlive the shop. They are removed from the stored
// sources, not from whatever Current() or Instance() returns by now, because the tokens belong to
// the objects that issued them.
void UIGearPurchase::OnDestroy() {
    if (MatchPhase* phase = stateSource_.Get()) phase->onGameStateChanged.Unsubscribe(stateToken_);
    if (CoinsManager* coins = coinSource_.Get()) coins->OnmoneyValueChanged.Unsubscribe(coinToken_);
    if (attachSubscribed_) FortInstance::OnGearAttached().Unsubscribe(attachToken_);
    _subscribedToGameState = _subscribedToCoins = attachSubscribed_ = false;
    Singleton::OnDestroy();
}

void UIGearPurchase::SubscribeToGameState() {
    if (_subscribedToGameState) return;
    MatchPhase* phase = MatchPhase::Current();
    if (!phase) return;
    stateSource_ = phase;
    stateToken_ =
        phase->onGameStateChanged.Subscribe([this](GameState s) { OnGameStateChanged(s); });
    _subscribedToGameState = true;
}

// Without a coins manager the flag stays false, so the next OnShow tries again. Once it is set,
// repeated calls do not add a second handler.
void UIGearPurchase::SubscribeToCoins() {
    if (_subscribedToCoins) return;
    CoinsManager* coins = CoinsManager::Instance();
    if (!coins) return;
    coinSource_ = coins;
    coinToken_ = coins->OnmoneyValueChanged.Subscribe([this] { RefreshRerollIntractiblity(); });
    _subscribedToCoins = true;
}

// A configured cost of 0 or less counts as not set. The current RerollPrice is used next if it is
// positive, and 10 after that.
int UIGearPurchase::GetConfiguredBaseRerollPrice() const {
    if (gamedata && gamedata->rerollCost > 0) return gamedata->rerollCost;
    return RerollPrice > 0 ? RerollPrice : kFallbackRerollPrice;
}

float UIGearPurchase::Balance() const {
    CoinsManager* coins = CoinsManager::Instance();
    return coins ? coins->coins : 0.0f;
}

void UIGearPurchase::ShowFightButton(bool show) {
    if (engine::Button* b = fightButton.Get()) b->gameObject().SetActive(show);
}

// Returning to CardsArrange passes false, so the reroll price and level reached so far carry on
// into the next round. States other than these two leave the shop as it is.
void UIGearPurchase::OnGameStateChanged(GameState state) {
    if (state == GameState::CardsArrange) {
        OnShow(false);
        ShowFightButton(true);
    } else if (state == GameState::Combat) {
        if (gameObject().activeSelf()) OnHide();
        ShowFightButton(false);
    }
}

// The object is activated before the event is raised, so listeners find the shop already active.
// The price is reset before the refresh, which writes it to the label.
void UIGearPurchase::OnShow(bool firstTime) {
    gameObject().SetActive(true);
    OShopActive().Invoke();
    SubscribeToCoins();
    if (firstTime) {
        RerollPrice = GetConfiguredBaseRerollPrice();
        RerollLevel = 0;
    }
    RefreshRerollIntractiblity();
    GenerateAffordableGearList(false);
    SpawnGearsAtOptionPosition();
}

void UIGearPurchase::OnHide() {
    ClearGears();
    // The slot labels live on the board, outside the shop panel.
    ClearOptionDisplays();
    gameObject().SetActive(false);
}

void UIGearPurchase::RefreshRerollIntractiblity() {
    if (engine::Text* t = RerollPriceText.Get()) t->SetText(std::to_string(RerollPrice));
    if (engine::Button* b = RerollButton.Get())
        b->interactable =
            Balance() >= static_cast<float>(RerollPrice) && _mergeInteractableLockCount <= 0;
}

// With a price of 10 and 25 coins, 10 is charged and the price becomes 15. A balance below the
// price changes neither the price nor the offer.
void UIGearPurchase::ReRoll() {
    CoinsManager* coins = CoinsManager::Instance();
    if (!coins) return;
    if (coins->coins < static_cast<float>(RerollPrice)) {
        RefreshRerollIntractiblity();
        return;
    }
    // The old price is kept because RerollPrice is raised before the coins are taken.
    const int paid = RerollPrice;
    RerollPrice += kRerollPriceStep;
    RerollLevel += 1;
    // The coin event refreshes the button, so the new price is in place before it.
    coins->RemoveCoins(paid);
    RefreshRerollIntractiblity();
    // The new offer is picked after paying, so the selector is given the reduced balance.
    GenerateAffordableGearList(false);
    SpawnGearsAtOptionPosition();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(SoundType::CardPick, 1.0f);
}

void UIGearPurchase::StartWaveButton() {
    if (fightHandler) {
        fightHandler();
        return;
    }
    if (MatchPhase* phase = MatchPhase::Current()) phase->OnWaveStart();
}

void UIGearPurchase::ResetReroll() {
    RerollPrice = GetConfiguredBaseRerollPrice();
    RerollLevel = 0;
    RefreshRerollIntractiblity();
}

// Locks are counted, so two locks need two unlocks. The floor at 0 matters: if a surplus unlock
// left -1, the next lock would only bring it to 0 and the button would stay enabled.
void UIGearPurchase::SetMergeInteractableLock(bool locked) {
    if (locked)
        ++_mergeInteractableLockCount;
    else
        _mergeInteractableLockCount = std::max(0, _mergeInteractableLockCount - 1);
    RefreshRerollIntractiblity();
}

const BuildingData* UIGearPurchase::FindBuildingDataByType(BuildingType type) const {
    GearSelectorManager* selector = GearSelectorManager::Instance();
    return selector ? selector->GetBuildingByType(type) : nullptr;
}

// Null entries are erased from the selector's own list, not from a copy. The empty check must come
// before the draw, since an empty pool has no valid index.
const BuildingData* UIGearPurchase::RollRandomBuilding() const {
    GearSelectorManager* selector = GearSelectorManager::Instance();
    if (!selector) return nullptr;
    selector->EnsureInitialized();
    std::erase(selector->availableBuildings, nullptr);
    const auto& pool = selector->availableBuildings;
    if (pool.empty()) return nullptr;
    return pool[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pool.size())))];
}

void UIGearPurchase::GenerateAffordableGearList(bool /*firstTime*/) {
    selectedBuildingType.clear();
    if (IShopTutorial* tutorial = IShopTutorial::Current())
        if (!tutorial->HasConfiguredShopOverrideRolls()) {
            for (const TutorialGearDefinition& def : tutorial->forcedGearDefinitions())
                if (const BuildingData* b = FindBuildingDataByType(def.gearType))
                    selectedBuildingType.push_back(b);
            // Forced cards are neither padded nor mixed with a roll: two of them on three slots
            // leave the third empty. If none of the types resolves, the normal roll below takes
            // over.
            if (!selectedBuildingType.empty()) return;
        }

    const size_t n = optionList.size();
    GearSelectorManager* selector = GearSelectorManager::Instance();
    if (selector) {
        const std::vector<const BuildingData*> roll = selector->GetAvailableBuildingSet(Balance());
        // An override roll keeps its nulls because position decides the slot: {A, null, B} leaves
        // the middle slot empty. A normal roll drops them, giving A, B and then a random fill.
        if (selector->LastReturnedRollWasOverride()) {
            for (size_t i = 0; i < n && i < roll.size(); ++i)
                selectedBuildingType.push_back(roll[i]);
            return;
        }
        for (size_t i = 0; i < roll.size() && selectedBuildingType.size() < n; ++i)
            if (roll[i]) selectedBuildingType.push_back(roll[i]);
        while (selectedBuildingType.size() < n) {
            const BuildingData* b = RollRandomBuilding();
            // An empty pool adds nothing, so without this break the loop would never end.
            if (!b) break;
            selectedBuildingType.push_back(b);
        }
    }
    if (selectedBuildingType.empty())
        engine::Log::Warn(
            "UIGearPurchase: No BuildingData available to spawn. Check GearSelectorManager "
            "sources/lists.");
}

// The old offer is cleared first, so the slot holders are free before new cards are attached.
void UIGearPurchase::SpawnGearsAtOptionPosition() {
    ClearGears();
    for (size_t i = 0; i < optionList.size(); ++i) {
        UIGearOption* option = optionList[i].Get();
        if (!option) continue;
        const BuildingData* entry =
            i < selectedBuildingType.size() ? selectedBuildingType[i] : nullptr;
        engine::Transform* spawn = option->spawnPoint.Get();
        if (!entry || !spawn) {
            // Reached for a slot past the end of the list, a null entry kept from an override
            // roll, or a slot without a spawn point.
            option->ClearOption();
            continue;
        }
        FortInstance* card = TakePooledCard(spawn->position());
        if (!card) continue;
        spawnedGearObjects.emplace_back(card);
        if (DraggableItem* drag = card->draggableItem.Get()) {
            drag->card = card;
            // A pooled card may still carry flags from its last use, so each is set again; false
            // marks the card as an unsold offer.
            drag->isPurchased = false;
            drag->isBeingDragged = false;
            drag->isLocked = false;
        }
        card->InitBuilding(entry);
        card->transform().SetPosition(spawn->position());
        GridHolder* holder = option->cardHolder.Get();
        if (holder) {
            // Set before attaching, so the holder is already marked as a shop slot when the card
            // arrives.
            holder->isOptionCardHolder = true;
            holder->AttachCard(card);
        }
        SetCardProbes(*card, holder);
        option->SetData(entry, static_cast<int>(i), false);
    }
}

// The order is fixed: end a running drag, then ask whether the card is placed, then return it to
// the pool. Asking earlier would miss a card that the ending drag has just placed. The last loop
// empties slot holders that still refer to a card.
void UIGearPurchase::ClearGears() {
    DragManager* dm = dragManager.Get();
    // Copy: ending a drag can report the card placed and shorten the list.
    const std::vector<engine::Ref<FortInstance>> cards = spawnedGearObjects;
    for (const auto& ref : cards) {
        FortInstance* card = ref.Get();
        if (!card) continue;
        DraggableItem* drag = card->draggableItem.Get();
        if (drag && drag->isBeingDragged) {
            drag->CancelDrag();
            // The controller must neither keep moving the pooled card nor finish its drop.
            if (dm && dm->draggableObject() == static_cast<IDraggable*>(drag)) {
                dm->isDragging = false;
                dm->MarkCardDeleted();
            }
        }
        // A card bought by that drop is the player's now.
        if (card->IsPlaced()) continue;
        ReturnPooledCard(card);
    }
    spawnedGearObjects.clear();
    for (const auto& o : optionList)
        if (UIGearOption* option = o.Get())
            if (GridHolder* holder = option->cardHolder.Get())
                if (holder->AttachedCard) holder->DetachCard();
}

void UIGearPurchase::ClearOptionDisplays() {
    for (const auto& o : optionList)
        if (UIGearOption* option = o.Get()) option->ClearOption();
}

void UIGearPurchase::OnGearAttached(FortInstance* attachedGear) {
    for (auto it = spawnedGearObjects.rbegin(); it != spawnedGearObjects.rend(); ++it)
        if (it->Get() == attachedGear) {
            // A reverse iterator's base() points one element further on, so next(it).base() names
            // the match itself: for the last of three, it.base() is end() and this is index 2. An
            // unlisted card changes nothing.
            spawnedGearObjects.erase(std::next(it).base());
            return;
        }
}

bool UIGearPurchase::IsGridRerollSpawnModeEnabled() const {
    GearSelectorManager* selector = GearSelectorManager::Instance();
    return selector && selector->isSpawnInTheGrid;
}

// Each non-null entry has the same chance, so a building listed twice is twice as likely: {A, A,
// B} gives A two times in three.
const BuildingData* UIGearPurchase::PickBalancedBoardSpawnBuilding(
    const std::vector<const BuildingData*>& sourceBuildings) {
    std::vector<const BuildingData*> existing;
    for (const BuildingData* b : sourceBuildings)
        if (b) existing.push_back(b);
    if (existing.empty()) return nullptr;
    return existing[static_cast<size_t>(
        engine::Random::Range(0, static_cast<int>(existing.size())))];
}

// The free cell is found first, so a full grid leaves selectedBuildingType untouched. Past that
// point the list is overwritten, even if no card can be spawned. No coins are taken here.
bool UIGearPurchase::TrySpawnSingleCardIntoGridFromReroll() {
    GearSelectorManager* selector = GearSelectorManager::Instance();
    GridHolder* cell = nullptr;
    if (!selector || !selector->TryGetRandomUnlockedSpawnGridHolder(cell) || !cell) return false;
    GenerateAffordableGearList(false);
    const BuildingData* entry = PickBalancedBoardSpawnBuilding(selectedBuildingType);
    if (!entry || !HasCardPool()) return false;
    const glm::vec3 pos = HolderSeatPosition(*cell);
    FortInstance* card = TakePooledCard(pos);
    if (!card) return false;
    if (DraggableItem* drag = card->draggableItem.Get()) {
        drag->isBeingDragged = false;
        drag->isLocked = false;
        // The card goes straight to the player's grid, so it counts as bought from the start.
        drag->isPurchased = true;
    }
    card->InitBuilding(entry);
    card->transform().SetPosition(pos);
    cell->AttachCard(card);
    // Both links must agree before the card is left on the grid; otherwise it goes back to the
    // pool, so a failed attempt leaves no stray card.
    if (cell->AttachedCard.Get() == card && card->attachedHolder.Get() == cell) {
        SetCardProbes(*card, cell);
        return true;
    }
    ReturnPooledCard(card);
    return false;
}

}  // namespace game
