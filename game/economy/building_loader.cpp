/*
 * Accrues build points while a match runs and keeps a row of pooled tray buttons in step with the
 * player's building table. A load of the tables leads to InitializeTroops, which empties the row,
 * gives a button to each priced building until the supply runs out, and then spaces them evenly.
 * The buttons read the points when bound and afterwards listen to OnMeatModified, so code that
 * changes the count has to raise that event or bind the buttons anew.
 */
#include "game/economy/building_loader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/board/building_data_handler.h"
#include "game/content/game_data.h"
#include "game/core/match_phase.h"
#include "game/economy/building_interactable.h"

namespace game {

namespace {

BuildingInteractable* ButtonOn(engine::GameObject* go) {
    return go ? go->GetComponent<BuildingInteractable>() : nullptr;
}

}  // namespace

engine::RectTransform* BuildingLoader::ButtonRect(engine::GameObject& go) const {
    if (BuildingInteractable* b = go.GetComponent<BuildingInteractable>())
        if (engine::RectTransform* r = b->rectTransform.Get()) return r;
    return go.GetComponent<engine::RectTransform>();
}

void BuildingLoader::Start() {
    RefreshBuildingRate();
    SubscribeToTables();
    // Tables that loaded before the tray started have already raised their event.
    if (BuildingDataHandler* tables = buildingDataHandler.Get())
        if (tables->started() && !builtOnce_) InitializeTroops();
}

void BuildingLoader::SubscribeToTables() {
    if (!buildingDataHandler) buildingDataHandler = BuildingDataHandler::Instance();
    BuildingDataHandler* tables = buildingDataHandler.Get();
    // Both Start and InitializeTroops come through here, so the same tables must not be subscribed
    // twice, or one load would build the tray twice.
    if (!tables || subscribedTables_.Get() == tables) return;
    if (BuildingDataHandler* old = subscribedTables_.Get()) old->OnLoaded.Unsubscribe(loadedToken_);
    subscribedTables_ = tables;
    loadedToken_ = tables->OnLoaded.Subscribe([this] { InitializeTroops(); });
}

void BuildingLoader::OnDestroy() {
    if (BuildingDataHandler* old = subscribedTables_.Get()) old->OnLoaded.Unsubscribe(loadedToken_);
    subscribedTables_.Reset();
}

void BuildingLoader::Update() {
    MatchPhase* phase = MatchPhase::Current();
    if (!phase || !phase->gameStarted || phase->gameOver || !buildPointGenerationEnabled) return;
    const float dt = engine::DeltaTime();
    // sharedElapsed is the finished share of the next point: at rate 0.5, a frame of 0.02 s adds
    // 0.01, so a point takes 2 s.
    sharedElapsed += dt * buildingRate;
    if (sharedElapsed >= 1.0f) {
        // Subtracting keeps the remainder, 1.03 leaving 0.03, where a reset to 0 would slow the
        // rate. One frame grants one point at most; the surplus carries over to the next.
        sharedElapsed -= 1.0f;
        MeatCount += 1;
        UpdateMeatText();
        OnMeatModified.Invoke(MeatCount);
    }
    UpdateProgressBar();
}

void BuildingLoader::RefreshBuildingRate(bool /*upgraded*/) {
    if (gamedata)
        buildingRate = std::max(0.0f, gamedata->BuildingRate);
    else
        buildingRate = 1.0f;
}

void BuildingLoader::InstantAddMeat(int amount) {
    if (amount <= 0) return;
    MeatCount += amount;
    UpdateMeatText();
    OnMeatModified.Invoke(MeatCount);
}

void BuildingLoader::ConsumeMeat(int amount) {
    MeatCount -= amount;
    UpdateMeatText();
    OnMeatModified.Invoke(MeatCount);
}

void BuildingLoader::ResetMeatState() {
    MeatCount = 0;
    buildPointGenerationEnabled = true;
    sharedElapsed = 0;
    RefreshBuildingRate();
    UpdateMeatText();
    UpdateProgressBar();
    OnMeatModified.Invoke(0);
}

void BuildingLoader::SetBuildPointGenerationEnabled(bool enabled, bool resetProgress) {
    buildPointGenerationEnabled = enabled;
    if (enabled) RefreshBuildingRate();
    // Without the reset, a part-earned point such as 0.6 survives the pause and counts on resume.
    if (resetProgress) sharedElapsed = 0;
    UpdateProgressBar();
}

void BuildingLoader::UpdateMeatText() {
    if (engine::Text* t = MeatText.Get()) t->SetText(std::to_string(MeatCount));
}

void BuildingLoader::UpdateProgressBar() {
    if (engine::Image* bar = MeatProgressBar.Get()) bar->SetFillAmount(sharedElapsed);
}

void BuildingLoader::InitializeTroops() {
    engine::Log::Info("Initialize Troops");
    SubscribeToTables();
    // The pool must exist before the active buttons are put back into it, and they must be back
    // before the rows below claim buttons again.
    InitializePool();
    ReturnActiveCardsToPool();
    // A reload of the tables rebuilds the buttons but keeps what the player has earned.
    if (!builtOnce_) MeatCount = 0;
    builtOnce_ = true;
    buildPointGenerationEnabled = true;
    RefreshBuildingRate();

    BuildingDataHandler* tables = buildingDataHandler.Get();
    if (!tables) {
        engine::Log::Warn("BuildingLoader: BuildingDataHandler or playerBuildings not set.");
    } else {
        int index = 0;
        for (const BuildingInfo& info : tables->playerBuildings) {
            // A row the enemy builder alone builds has no player card to offer.
            if (!info.buildingUnit) continue;
            if (info.buildingUnit->buildingCost <= 0) {
                engine::Log::Warn("BuildingLoader: building '" + info.buildingUnit->TypeName() +
                                  "' has no price above 0; it gets no tray button.");
                continue;
            }
            // A failure to get a button ends the build. index counts shown buttons, not table
            // rows: with the second of three rows skipped, the others get 0 and 1.
            if (!ActivateAndInitializeCard(info, index)) break;
            ++index;
        }
    }
    RefreshCards();
    UpdateMeatText();
    UpdateProgressBar();
}

void BuildingLoader::InitializePool() {
    if (poolInitialized) return;
    poolInitialized = true;
    if (!cardsParent) cardsParent = gameObject().GetComponent<engine::RectTransform>();
    // A pool filled beforehand is used as it is. Otherwise it's gathered from the buttons under
    // the parent and from troopsCards; one button may be in both, and a duplicate would be handed
    // out for two buildings.
    if (pooledCardObjects.empty()) {
        std::vector<BuildingInteractable*> found;
        if (engine::RectTransform* parent = cardsParent.Get())
            parent->gameObject().GetComponentsInChildren<BuildingInteractable>(found, true);
        for (const auto& t : troopsCards)
            if (BuildingInteractable* b = t.Get()) found.push_back(b);
        for (BuildingInteractable* b : found) {
            engine::Ref<engine::GameObject> go(&b->gameObject());
            if (std::find(pooledCardObjects.begin(), pooledCardObjects.end(), go) ==
                pooledCardObjects.end())
                pooledCardObjects.push_back(go);
        }
    }
    availableCardObjects.clear();
    activeCardObjects.clear();
    activeTroopCards.clear();
    cardBaseY.clear();
    cardLayoutCached = false;
    for (const auto& ref : pooledCardObjects) {
        engine::GameObject* go = ref.Get();
        if (!go) continue;
        // The heights are noted before the first layout, which takes y from here and computes only
        // x.
        if (engine::RectTransform* r = ButtonRect(*go))
            cardBaseY[go->instanceId()] = r->anchoredPosition().y;
        go->SetActive(false);
        availableCardObjects.push_back(ref);
    }
}

void BuildingLoader::ReturnActiveCardsToPool() {
    for (const auto& ref : activeCardObjects)
        if (engine::GameObject* go = ref.Get()) {
            go->SetActive(false);
            // Returned buttons queue behind the unused ones: with A to E pooled and A to C active,
            // the queue becomes D, E, A, B, C. The next build may thus use other objects, and
            // their order on screen comes from the table, not the pool.
            availableCardObjects.push_back(ref);
        }
    activeCardObjects.clear();
    activeTroopCards.clear();
}

bool BuildingLoader::ActivateAndInitializeCard(const BuildingInfo& info, int index) {
    engine::GameObject* go = nullptr;
    while (!go && !availableCardObjects.empty()) {
        go = availableCardObjects.front().Get();
        availableCardObjects.pop_front();
    }
    // The pool grows with the data: one button per priced player building.
    if (!go && makeButton)
        if (BuildingInteractable* made = makeButton(static_cast<int>(pooledCardObjects.size()))) {
            go = &made->gameObject();
            pooledCardObjects.emplace_back(go);
            if (engine::RectTransform* r = ButtonRect(*go))
                cardBaseY[go->instanceId()] = r->anchoredPosition().y;
        }
    if (!go) {
        engine::Log::Warn("BuildingLoader: not enough pooled card objects.");
        return false;
    }
    if (engine::RectTransform* parent = cardsParent.Get())
        if (go->transform().parent() != &parent->transform())
            go->transform().SetParent(&parent->transform(), false);
    go->transform().SetSiblingIndex(index);
    go->SetActive(true);
    activeCardObjects.emplace_back(go);
    BuildingInteractable* button = ButtonOn(go);
    if (!button) {
        go->SetActive(false);
        activeCardObjects.pop_back();
        availableCardObjects.emplace_back(go);
        return false;
    }
    activeTroopCards.emplace_back(button);
    // The button copies the record, so the table row need not outlive this call, but the building
    // data it points to must.
    button->InitializeThis(this, &info);
    return true;
}

void BuildingLoader::CacheCardLayout() {
    // Measured once per pool, before a layout moves the buttons; measuring a squeezed row would
    // make its narrow spacing the norm, even for fewer buttons later.
    if (cardLayoutCached) return;
    std::vector<float> xs;
    for (const auto& ref : pooledCardObjects)
        if (engine::GameObject* go = ref.Get())
            if (engine::RectTransform* r = ButtonRect(*go)) xs.push_back(r->anchoredPosition().x);
    cardLayoutCached = true;
    if (xs.empty()) return;
    const auto [mn, mx] = std::minmax_element(xs.begin(), xs.end());
    // Taken before the sort, which would put other values where mn and mx point. Positions 400, 0,
    // 0, 200 give centre 200; once sorted, the equal pair is passed over and the next gap sets the
    // spacing to 200.
    centerCardX = (*mn + *mx) * 0.5f;
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i) {
        const float d = xs[i] - xs[i - 1];
        if (d != 0.0f) {
            maxCardDistance = std::fabs(d);
            break;
        }
    }
}

void BuildingLoader::RefreshCards() {
    CacheCardLayout();
    if (activeTroopCards.empty()) {
        engine::Log::Warn("BuildingLoader: no active troop cards.");
        return;
    }
    std::vector<BuildingInteractable*> visible;
    for (const auto& ref : activeTroopCards)
        if (BuildingInteractable* b = ref.Get()) {
            b->gameObject().SetActive(true);
            visible.push_back(b);
        }
    UpdateCardHomePositions(visible);
}

void BuildingLoader::UpdateCardHomePositions(
    const std::vector<BuildingInteractable*>& visibleCards) {
    const float n = static_cast<float>(visibleCards.size());
    float d = std::max(0.0f, maxCardDistance);
    // A row wider than the tray is squeezed to fit, its buttons scaled with their spacing.
    float scale = 1.0f;
    if (engine::RectTransform* parent = cardsParent.Get()) {
        const float room = parent->rect().width - 2.0f * trayMargin;
        // Each button counts as one full spacing: four at 200 need 800, so a tray of width 624
        // with margins of 12, leaving 600, gives scale 0.75 and spacing 150.
        if (room > 0.0f && d > 0.0f && n * d > room) {
            scale = room / (n * d);
            d *= scale;
        }
    }
    for (size_t i = 0; i < visibleCards.size(); ++i) {
        BuildingInteractable* b = visibleCards[i];
        engine::RectTransform* r = ButtonRect(b->gameObject());
        if (!r) continue;
        r->transform().localScale = glm::vec3(scale, scale, 1.0f);
        const auto base = cardBaseY.find(b->gameObject().instanceId());
        const float y = base != cardBaseY.end() ? base->second : r->anchoredPosition().y;
        // Centres the row on centerCardX: four buttons at spacing 150 sit at -225, -75, 75 and 225
        // from it, and an odd count puts the middle one exactly there.
        r->SetAnchoredPosition({centerCardX + d * (static_cast<float>(i) - (n - 1.0f) / 2.0f), y});
        // The home position has to follow the layout, or a released button would slide back to its
        // former place.
        b->CacheHomePosition();
    }
}

}  // namespace game
