// The shop of the arranging phase: up to one fort card per option slot, bought by dragging it
// onto the player grid; a reroll replaces the offer for a coin price that grows by 5 each
// time; the fight button starts the fight. When combat starts the shop hides and takes back
// every unsold card.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "game/content/building_data.h"
#include "game/core/game_state.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

class CoinsManager;
class FortInstance;
class DragManager;
class MatchPhase;
struct GameData;
class UIGearOption;

// A marker on the shop's buttons; it has no behaviour.
class GearPurchaseButton : public engine::Component {};

class UIGearPurchase : public engine::Singleton<UIGearPurchase> {
  public:
    static constexpr int kRerollPriceStep = 5;
    static constexpr int kFallbackRerollPrice = 10;

    std::vector<engine::Ref<UIGearOption>> optionList;
    std::vector<engine::Ref<FortInstance>> spawnedGearObjects;
    std::vector<const BuildingData*> selectedBuildingType;
    engine::Ref<engine::Button> fightButton;
    engine::Ref<engine::Text> RerollPriceText;
    engine::Ref<engine::Button> RerollButton;
    int RerollPrice = kFallbackRerollPrice;
    // The match configuration (the reroll's base price) and the drag controller; may be absent.
    const GameData* gamedata = nullptr;
    engine::Ref<DragManager> dragManager;
    int RerollLevel = 0;
    // What the fight button does when set (the match's loop starts its next wave); the match
    // phase's OnWaveStart otherwise. The button has this one handler.
    std::function<void()> fightHandler;

    // Raised every time the shop is shown.
    static engine::Event<>& OShopActive();

    void Start() override;
    void OnDestroy() override;

    void OnGameStateChanged(GameState state);
    void OnShow(bool firstTime);
    void OnHide();
    void ReRoll();
    void StartWaveButton();
    void ResetReroll();
    void SetMergeInteractableLock(bool locked);
    void RefreshRerollIntractiblity();
    int GetConfiguredBaseRerollPrice() const;

    void GenerateAffordableGearList(bool firstTime);
    void SpawnGearsAtOptionPosition();
    // A card still being dragged is dropped back onto its slot first, then every offer card
    // goes back to the card pool.
    void ClearGears();
    void ClearOptionDisplays();
    const BuildingData* FindBuildingDataByType(BuildingType type) const;
    const BuildingData* RollRandomBuilding() const;
    void OnGearAttached(FortInstance* attachedGear);

    bool IsGridRerollSpawnModeEnabled() const;
    bool TrySpawnSingleCardIntoGridFromReroll();
    static const BuildingData* PickBalancedBoardSpawnBuilding(
        const std::vector<const BuildingData*>& sourceBuildings);

    int mergeInteractableLockCount() const { return _mergeInteractableLockCount; }

  private:
    void SubscribeToGameState();
    void SubscribeToCoins();
    void ShowFightButton(bool show);
    float Balance() const;

    bool _subscribedToGameState = false;
    bool _subscribedToCoins = false;
    int _mergeInteractableLockCount = 0;
    engine::Ref<MatchPhase> stateSource_;
    engine::EventToken stateToken_ = 0;
    engine::Ref<CoinsManager> coinSource_;
    engine::EventToken coinToken_ = 0;
    engine::EventToken attachToken_ = 0;
    bool attachSubscribed_ = false;
};

}  // namespace game
