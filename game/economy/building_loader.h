// The card tray: build points accrue over time while the match runs and a row of pooled
// buttons, one per player building, sells fort cards for them. The tray rebuilds its buttons
// whenever the building tables load; the player's points are reset only on the first build.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/content/building_info.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class BuildingDataHandler;
struct GameData;
class BuildingInteractable;

class BuildingLoader : public engine::Component {
  public:
    int MeatCount = 0;
    engine::Ref<engine::Text> MeatText;
    engine::Ref<engine::Image> MeatProgressBar;
    engine::Event<int> OnMeatModified;
    float buildingRate = 1;
    // The match configuration (its build rate); 1 point a second without one.
    const GameData* gamedata = nullptr;
    float sharedElapsed = 0;
    bool buildPointGenerationEnabled = true;
    engine::Ref<engine::RectTransform> cardsParent;
    std::vector<engine::Ref<engine::GameObject>> pooledCardObjects;
    std::vector<engine::Ref<BuildingInteractable>> troopsCards;
    engine::Ref<BuildingDataHandler> buildingDataHandler;
    float maxCardDistance = 200;
    bool cardLayoutCached = false;
    float centerCardX = 0;
    std::map<uint64_t, float> cardBaseY;  // by button object instance id
    std::deque<engine::Ref<engine::GameObject>> availableCardObjects;
    std::vector<engine::Ref<engine::GameObject>> activeCardObjects;
    std::vector<engine::Ref<BuildingInteractable>> activeTroopCards;
    bool poolInitialized = false;
    // Makes one more pooled button (index: its number in the pool) when the data has more
    // priced player buildings than the pool holds; without it the extra buildings get none.
    std::function<BuildingInteractable*(int index)> makeButton;
    // Side margin of the row: a row wider than the tray is squeezed (and its buttons scaled
    // down) to fit.
    float trayMargin = 12.0f;
    std::string buttonNormal = "tray_button";
    std::string ButtonIdle = "tray_button";

    const std::vector<engine::Ref<BuildingInteractable>>& ActiveTroopCards() const {
        return activeTroopCards;
    }
    bool IsBuildPointGenerationEnabled() const { return buildPointGenerationEnabled; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Rebuilds the buttons from the player table. Points start at 0 on the first build only.
    void InitializeTroops();
    void ConsumeMeat(int amount);
    void InstantAddMeat(int amount);
    void AddMeatCountInstant(int amount) { InstantAddMeat(amount); }
    void ResetMeatState();
    void SetBuildPointGenerationEnabled(bool enabled, bool resetProgress);
    void RefreshBuildingRate(bool upgraded = false);

    void InitializePool();
    void ReturnActiveCardsToPool();
    bool ActivateAndInitializeCard(const BuildingInfo& info, int index);
    void RefreshCards();
    void CacheCardLayout();
    void UpdateCardHomePositions(const std::vector<BuildingInteractable*>& visibleCards);
    void UpdateMeatText();
    void UpdateProgressBar();

  private:
    void SubscribeToTables();
    engine::RectTransform* ButtonRect(engine::GameObject& go) const;

    engine::Ref<BuildingDataHandler> subscribedTables_;
    engine::EventToken loadedToken_ = 0;
    bool builtOnce_ = false;
};

}  // namespace game
