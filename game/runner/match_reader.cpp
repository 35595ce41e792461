/*
 * Copies the running match into plain structs that hold no pointers into the game. ReadMatch
 * starts from the active scene and fills one MatchInfo in steps: controller, coins, grids, shop,
 * tray. ShopMemory adds what the live shop no longer shows: its Observe must run as the game
 * steps, and ReadMatch then uses it to report bought offers. The functions at the end find the
 * match camera, turn world points into screen points and look up objects by name.
 */
#include "game/runner/match_reader.h"

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/content/building_data.h"
#include "game/core/coins_manager.h"
#include "game/core/troop_manager.h"
#include "game/economy/building_interactable.h"
#include "game/economy/building_loader.h"
#include "game/economy/ui_gear_option.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/end_panels.h"
#include "game/match/game_manager.h"

namespace game::runner {

namespace {

engine::Scene* ActiveScene() {
    engine::Runtime* rt = engine::Runtime::Current();
    return rt ? rt->scenes.activeScene() : nullptr;
}

// False for a null component, a hidden object or a destroyed one, so callers can pass whatever a
// reference gives them.
bool Shown(const engine::Component* c) {
    return c && c->gameObject().activeInHierarchy() && !c->gameObject().IsDestroyed();
}

// Each holder yields a cell, even an empty reference, whose cell keeps the default values. This
// keeps a cell's index equal to its place in gridHolders.
GridInfo ReadGrid(const GridParent& grid) {
    GridInfo g;
    g.present = true;
    g.columns = grid.columns;
    g.rows = grid.rows;
    int i = 0;
    for (const auto& ref : grid.gridHolders) {
        CellInfo cell;
        cell.index = i++;
        if (const GridHolder* h = ref.Get()) {
            cell.locked = h->isLocked;
            cell.lockAmount = h->lockAmount;
            cell.world = h->transform().position();
            if (const FortInstance* card = h->AttachedCard.Get()) cell.card = ReadCard(*card);
        }
        g.cells.push_back(std::move(cell));
    }
    return g;
}

// A team other than Player is filed as the enemy. `present` marks a side as filled, so the first
// grid found for a side is kept and later ones are ignored.
void ReadGrids(engine::Scene& scene, MatchInfo& m) {
    for (GridParent* grid : scene.FindObjectsOfType<GridParent>()) {
        GridInfo& out = grid->characterTeam == CharacterTeam::Player ? m.player : m.enemy;
        if (!out.present) out = ReadGrid(*grid);
    }
}

}  // namespace

// Stands outside the unnamed namespaces because ShopMemory names it as a friend; inside one it
// would be a different type without access to shop_ and slots_.
struct ShopReader {
    static void Read(const ShopMemory* memory, UIGearPurchase& shop, MatchInfo& m) {
        m.rerollPrice = shop.RerollPrice;
        // Offers remembered from another shop must not be matched with this one's slots by number
        // alone.
        const bool sameShop = memory && memory->shop_ == shop.handle();
        int i = 0;
        for (const auto& ref : shop.optionList) {
            ShopSlotInfo s;
            s.slot = i++;
            if (const UIGearOption* option = ref.Get()) {
                const GridHolder* holder = option->cardHolder.Get();
                if (holder) s.world = holder->transform().position();
                s.hasCard = holder && holder->AttachedCard.Get() != nullptr;
                // A slot with data has a live offer and is read directly. The memory is consulted
                // just for slots without data.
                if (const BuildingData* data = option->data()) {
                    const FortInstance* offered = option->subscribedCard();
                    s.building = data->TypeName();
                    // Until a card is attached to the offer, the definition's starting level
                    // stands in.
                    s.level = offered ? offered->cardLevel : data->startingLevel;
                    s.price = option->price();
                } else if (sameShop && static_cast<size_t>(s.slot) < memory->slots_.size()) {
                    const ShopMemory::Offer& o = memory->slots_[static_cast<size_t>(s.slot)];
                    // The remembered offer counts as bought while its card is still placed. Once
                    // the card is gone the slot reads as empty, with no building or level.
                    if (const FortInstance* card = o.card.Get(); card && card->IsPlaced()) {
                        s.building = o.building;
                        s.level = o.level;
                        s.price = o.price;
                        s.bought = true;
                    }
                }
            }
            m.shop.push_back(std::move(s));
        }
    }
};

// Follows each slot from offer to purchase. Say slot 1 offers a card at price 30: the entry is
// renewed on each call while the offer stands. When the slot empties and the card is placed, the
// entry is left alone, and ReadMatch reports the slot as bought at 30. A new offer then overwrites
// it.
void ShopMemory::Observe() {
    UIGearPurchase* shop = UIGearPurchase::Instance();
    if (!shop) return;
    // A different handle means a new shop, so the old offers are dropped before any slot is
    // compared.
    if (shop_ != shop->handle()) {
        slots_.clear();
        shop_ = shop->handle();
    }
    // Keeps the existing entries and adds blank ones, so slots_[i] below is valid for each option.
    slots_.resize(shop->optionList.size());
    for (size_t i = 0; i < shop->optionList.size(); ++i) {
        const UIGearOption* option = shop->optionList[i].Get();
        const BuildingData* data = option ? option->data() : nullptr;
        FortInstance* card = option ? option->subscribedCard() : nullptr;
        // Both are needed: without the card there would be nothing to recognise the purchase by
        // later.
        if (data && card) {
            slots_[i] = {card, data->TypeName(), card->cardLevel, option->price()};
        } else if (const FortInstance* kept = slots_[i].card.Get(); !kept || !kept->IsPlaced()) {
            // Not bought after all (it went back to the pool), or no longer on the grid.
            slots_[i] = {};
        }
    }
}

namespace {

void ReadShop(engine::Scene& scene, const ShopMemory* memory, MatchInfo& m) {
    if (UIGearPurchase* shop = UIGearPurchase::Instance()) {
        ShopReader::Read(memory, *shop, m);
        return;
    }
    // Without the shop, the option slots of the board stand alone (cards dealt onto them).
    int i = 0;
    for (GridHolder* holder : scene.FindObjectsOfType<GridHolder>()) {
        // Slots are numbered among the option holders alone, in the order the scene returns them.
        if (!holder->isOptionCardHolder) continue;
        ShopSlotInfo s;
        s.slot = i++;
        s.world = holder->transform().position();
        if (const FortInstance* card = holder->AttachedCard.Get()) {
            s.hasCard = true;
            if (card->buildingData) s.building = card->buildingData->TypeName();
            s.level = card->cardLevel;
            s.price = card->cardPrice;
        }
        m.shop.push_back(std::move(s));
    }
}

// Without a tray, buildPoints stays absent and the list empty. An empty card reference still takes
// an index, so positions match ActiveTroopCards.
void ReadTray(engine::Scene& scene, MatchInfo& m) {
    BuildingLoader* tray = scene.FindObjectOfType<BuildingLoader>();
    if (!tray) return;
    m.buildPoints = tray->MeatCount;
    int i = 0;
    for (const auto& ref : tray->ActiveTroopCards()) {
        TrayInfo t;
        t.index = i++;
        if (const BuildingInteractable* b = ref.Get()) {
            if (const BuildingData* data = b->BuildingData()) t.building = data->TypeName();
            t.cost = b->Cost;
            t.interactable = b->isIntractable;
            t.visible = Shown(b);
            // When no point can be found, the screen position keeps its default of (0, 0).
            if (auto p = ScreenPointOf(b->gameObject())) t.screen = *p;
        }
        m.tray.push_back(std::move(t));
    }
}

// Reads winPanel and failPanel from `m`, so both must be filled in before the call. Absent while
// the match is running.
std::optional<std::string> Result(const GameManager& gm, const MatchInfo& m) {
    if (!gm.gameOver) return std::nullopt;
    if (m.winPanel) return "win";
    if (m.failPanel) return "fail";
    // Panels can be turned off: the side that is gone decides.
    const Combatant* hero = gm.playerCH.Get();
    const TroopManager* troops = TroopManager::Instance();
    // A missing hero or troop manager proves nothing and is passed over. A dead hero or an empty
    // troop list means a loss; otherwise the finished match counts as won.
    if ((hero && !hero->isAlive()) || (troops && troops->allPlayerTroops.empty())) return "fail";
    return "win";
}

}  // namespace

CardInfo ReadCard(const FortInstance& card) {
    CardInfo c;
    if (card.buildingData) c.building = card.buildingData->TypeName();
    c.level = card.cardLevel;
    c.team = card.characterTeam;
    c.health = card.currentHealth;
    c.totalHealth = card.totalHealth;
    c.armour = card.armour;
    c.alive = card.isAlive();
    return c;
}

MatchInfo ReadMatch(const ShopMemory* memory) {
    MatchInfo m;
    engine::Scene* scene = ActiveScene();
    // The default MatchInfo has no controller, no grids and empty lists, so callers need no
    // separate error case.
    if (!scene) return m;
    if (GameManager* gm = GameManager::Instance()) {
        m.hasController = true;
        m.phase = gm->state;
        m.gameOver = gm->gameOver;
        m.winPanel = Shown(gm->winPanel.Get());
        m.failPanel = Shown(gm->failPanel.Get());
        // Taken from the match state, not from a panel's visibility as the two above are.
        m.powerupsPanel = gm->state == GameState::Powerups;
        // Comes last because Result looks at the panel flags set just above.
        m.result = Result(*gm, m);
    }
    if (CoinsManager* coins = CoinsManager::Instance()) m.coins = coins->coins;
    ReadGrids(*scene, m);
    ReadShop(*scene, memory, m);
    ReadTray(*scene, m);
    return m;
}

// The reference points into `m`, so `m` must outlive it; do not pass a temporary and keep the
// result.
const GridInfo& Grid(const MatchInfo& m, CharacterTeam team) {
    return team == CharacterTeam::Player ? m.player : m.enemy;
}

// A disabled match camera is passed over for the main camera. That may be missing as well, which
// is why WorldToScreen tests for null.
engine::Camera* WorldCamera() {
    if (GameManager* gm = GameManager::Instance())
        if (engine::Camera* cam = gm->mainCam.Get())
            if (cam->isActiveAndEnabled()) return cam;
    return engine::Camera::main();
}

std::optional<glm::vec2> WorldToScreen(const glm::vec3& world) {
    engine::Camera* cam = WorldCamera();
    if (!cam) return std::nullopt;
    return glm::vec2(cam->WorldToScreenPoint(world));
}

// A hidden match is not returned: the result is then null with `inactiveOnly` set, which tells
// "hidden" from "does not exist". An active object in the persistent scene still wins over a
// hidden one in the active scene.
engine::GameObject* FindNamed(std::string_view name, bool& inactiveOnly) {
    inactiveOnly = false;
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return nullptr;
    engine::GameObject* hidden = nullptr;
    for (engine::Scene* scene : {rt->scenes.activeScene(), &rt->scenes.persistentScene()}) {
        if (!scene) continue;
        for (size_t i = 0; i < scene->ObjectCount(); ++i) {
            engine::GameObject* go = scene->ObjectAt(i);
            // Destroyed objects can still be listed in the scene and must not be found by name.
            if (go->IsDestroyed() || go->name != name) continue;
            if (go->activeInHierarchy()) return go;
            if (!hidden) hidden = go;
        }
    }
    inactiveOnly = hidden != nullptr;
    return nullptr;
}

std::optional<glm::vec2> ScreenPointOf(const engine::GameObject& go) {
    if (const auto* rect = go.GetComponent<engine::RectTransform>()) {
        glm::vec2 corners[4];
        rect->GetScreenCorners(corners);
        // Corners 0 and 2 lie opposite each other, so their midpoint is the centre, for a rotated
        // rect too: (10, 20) and (110, 60) give (60, 40).
        return (corners[0] + corners[2]) * 0.5f;
    }
    return WorldToScreen(go.transform().position());
}

}  // namespace game::runner
