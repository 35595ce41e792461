/*
 * Creates the match board's scene objects and wires their components to one another. BuildBoard is
 * the entry: it makes the tables and coins, then the effects, grids and option slots, and then the
 * drag manager, which both the card template and the sell zone need. Grid cells and option slots
 * come out of the same cell builder and differ by a flag. No card is made while the board is
 * built: the pool receives a template that makes one when called. Sizes and positions come mostly
 * from the layout, and the sorting orders below keep the layers stacked.
 */
#include "game/board/board_builder.h"

#include "engine/render/camera.h"
#include "game/core/character_handler_pool.h"

#include <string>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/board/board_debug_dealer.h"
#include "game/board/board_match_setup.h"
#include "game/board/building_data_handler.h"
#include "game/board/card_sell_zone.h"
#include "game/board/drag_manager.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_arranger.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/board/raycast_pointers.h"
#include "game/board/ux_manager.h"
#include "game/content/building_data.h"
#include "game/core/coins_manager.h"
#include "game/core/pool_manager.h"

namespace game {

namespace {

// Card parts are authored in units of a 100-unit card; a seated card is scaled to world size.
constexpr float kCardUnits = 100.0f;
// Draw order from back to front. Neighbouring layers are derived from these by adding or
// subtracting one: cell 0, highlight 1, lock badge 3, overlay and lock number 4, card 10, merge
// preview 11, hammer 20, sparkles 30. Keep the gaps when changing a value, or derived layers
// collide.
constexpr int kCellOrder = 0;
constexpr int kCellOverlayOrder = 4;
constexpr int kCardOrder = 10;
constexpr int kHammerOrder = 20;
constexpr int kSparkleOrder = 30;
// The lock number's square, in card units (the badge is 42 wide).
constexpr float kLockLabelUnits = 40.0f;

// Returns the new rect so that a caller can go on to anchor, stretch or position it in the same
// expression. Callers that stretch the rect over its parent pass a zero size.
engine::RectTransform* AddRect(engine::GameObject& go, glm::vec2 size) {
    auto* rt = go.AddComponent<engine::RectTransform>();
    rt->sizeDelta = size;
    return rt;
}

// The size is in the canvas's own units, not world units; the scale of the object or of a parent
// brings it to world size. The rect is added before the canvas.
engine::Canvas* AddWorldCanvas(engine::GameObject& go, glm::vec2 size, int order) {
    AddRect(go, size);
    auto* canvas = go.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(engine::CanvasRenderMode::WorldSpace);
    canvas->sortingOrder = order;
    return canvas;
}

engine::SpriteRenderer* AddSprite(engine::GameObject& go, const std::string& sprite, glm::vec2 size,
                                  int order) {
    auto* sr = go.AddComponent<engine::SpriteRenderer>();
    sr->sprite = sprite;
    sr->size = size;
    sr->sortingOrder = order;
    return sr;
}

// Builds one grid cell or one option slot and stores the child objects in its GridHolder. It does
// not initialise the holder: the cells wait for their grid to start, and BuildBoard initialises
// the slots itself. The index names the object and, for a grid cell only, picks its lock amount.
GridHolder* BuildCell(engine::Scene& scene, engine::Transform& parent, const BoardLayout& layout,
                      const BoardGridLayout& grid, int index, bool optionSlot,
                      const GridColors& colors) {
    const glm::vec2 cell = layout.cellSize;
    engine::GameObject* root =
        scene.CreateObject((optionSlot ? "OptionSlot_" : "Cell_") + std::to_string(index), &parent);
    root->layer = engine::Layers::kGrid;
    auto* holder = root->AddComponent<GridHolder>();
    holder->colors = colors;
    holder->isOptionCardHolder = optionSlot;
    holder->freeSprite = optionSlot ? "shop_slot" : grid.freeSprite;
    // An option slot gets no collider, so a physics query on the grid layer can't find one.
    if (!optionSlot) {
        auto* col = root->AddComponent<engine::BoxCollider2D>();
        col->size = cell;
        col->isTrigger = true;
        holder->holderCollider = col;
    }

    // The highlight hangs from the visual and so follows any scaling of it. The badge, hammer and
    // overlay hang from the root and keep their size when only the visual is scaled.
    engine::GameObject* visual = scene.CreateObject("Visual", &root->transform());
    holder->gridvisual = &visual->transform();
    holder->spriteRenderer = AddSprite(*visual, holder->freeSprite, cell, kCellOrder);
    engine::GameObject* highlight = scene.CreateObject("Highlight", &visual->transform());
    holder->highlight = AddSprite(*highlight, holder->dropTargetSprite, cell, kCellOrder + 1);
    // The one highlight sprite serves at two depths: 1 as a drop target, just over the cell
    // picture, and 11 as a merge preview, over the card at 10 but still under the hammer at 20.
    holder->dropTargetOrder = kCellOrder + 1;
    holder->mergePreviewOrder = kCardOrder + 1;
    highlight->SetActive(false);

    engine::GameObject* badge = scene.CreateObject("LockBadge", &root->transform());
    // On a cell 10 wide the badge is centred 3 right of the middle and is 4.2 wide, so it ends at
    // 5.1, just past the cell's edge at 5.
    badge->transform().localPosition = {cell.x * 0.3f, cell.y * 0.3f, 0.0f};
    AddSprite(*badge, "cell_lock_badge", cell * 0.42f, kCellOverlayOrder - 1);
    holder->lockObject = badge;

    engine::GameObject* hammer = scene.CreateObject("Hammer", &root->transform());
    hammer->transform().localPosition = {cell.x * 0.2f, cell.y * 0.25f, 0.0f};
    AddSprite(*hammer, "hammer", cell * 0.55f, kHammerOrder);
    hammer->SetActive(false);
    holder->hammarObj = hammer;

    // The cell's overlay fades out while the armies fight; the lock number is not on it, so
    // the locks read in every phase.
    engine::GameObject* overlay = scene.CreateObject("Overlay", &root->transform());
    // Makes 100 canvas units span one cell width. A cell of 20 by 24 gives a scale of 0.2 and a
    // canvas of 100 by 120 units, which is 20 by 24 in the world again. The cell width must not be
    // zero, as the canvas height is divided by it.
    overlay->transform().localScale = glm::vec3(cell.x / kCardUnits);
    AddWorldCanvas(*overlay, {kCardUnits, kCardUnits * cell.y / cell.x}, kCellOverlayOrder);
    holder->canvasGroup = overlay->AddComponent<engine::CanvasGroup>();

    // The number sits on the badge, on a canvas of its own just above it.
    engine::GameObject* label = scene.CreateObject("LockLabel", &badge->transform());
    // The badge itself is not scaled, so the label needs the same factor as the overlay. Its 40
    // units then cover 0.4 of the cell width, just inside the badge's 0.42.
    label->transform().localScale = glm::vec3(cell.x / kCardUnits);
    AddWorldCanvas(*label, {kLockLabelUnits, kLockLabelUnits}, kCellOverlayOrder);
    engine::GameObject* textObject = scene.CreateObject("LockText", &label->transform());
    AddRect(*textObject, {0.0f, 0.0f})->Stretch();
    auto* text = textObject->AddComponent<engine::Text>();
    text->fontSize = 30.0f;
    text->bold = true;
    text->color = {0.23f, 0.15f, 0.13f, 1.0f};
    text->wrap = false;
    holder->lockAmountText = text;

    // The amounts may be fewer than the cells: with five of them, cells 0 to 4 take one and the
    // rest keep the holder's default. Slots are skipped because they are built with the player
    // grid's layout and would otherwise take the locks of its first cells.
    if (!optionSlot && index < static_cast<int>(grid.lockAmounts.size()))
        holder->lockAmount = grid.lockAmounts[static_cast<size_t>(index)];
    return holder;
}

// Makes a set of inactive sparkle emitters and one upgrade burst, and hands them to the UXmanager.
// None of them plays on waking. A count of zero or less gives no sparkles, but the upgrade effect
// is still made.
UXmanager* BuildEffects(engine::Scene& scene, engine::Transform& parent, int sparkles) {
    engine::GameObject* root = scene.CreateObject("BoardEffects", &parent);
    auto* ux = root->AddComponent<UXmanager>();
    for (int i = 0; i < sparkles; ++i) {
        engine::GameObject* fx =
            scene.CreateObject("Sparkle_" + std::to_string(i), &root->transform());
        AddSprite(*fx, "sparkle", {2.5f, 2.5f}, kSparkleOrder);
        auto* ps = fx->AddComponent<engine::ParticleSystem>();
        ps->sprite = "sparkle";
        ps->playOnAwake = false;
        ps->loop = false;
        ps->duration = 0.5f;
        // At 24 a second for 0.5 seconds, one run emits about 12 particles. Each lives 0.3
        // seconds, so the last are gone roughly 0.8 seconds after the start.
        ps->rateOverTime = 24.0f;
        ps->startLifetimeMin = ps->startLifetimeMax = 0.3f;
        ps->startSpeedMin = 2.0f;
        ps->startSpeedMax = 5.0f;
        ps->startSizeMin = 1.0f;
        ps->startSizeMax = 2.0f;
        ps->shape = engine::ParticleShape::Circle;
        ps->endSizeMultiplier = 0.0f;
        ps->sortingOrder = kSparkleOrder;
        fx->SetActive(false);
        ux->SparkleParticles.emplace_back(ps);
    }
    engine::GameObject* upgrade = scene.CreateObject("UpgradeEffect", &root->transform());
    auto* ps = upgrade->AddComponent<engine::ParticleSystem>();
    ps->sprite = "sparkle";
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.3f;
    // With a zero rate, the particles come from the burst entry alone.
    ps->rateOverTime = 0.0f;
    ps->bursts = {engine::ParticleBurst{0.0f, 16, 1, 0.01f}};
    ps->startLifetimeMin = 0.4f;
    ps->startLifetimeMax = 0.6f;
    ps->startSpeedMin = 12.0f;
    ps->startSpeedMax = 24.0f;
    ps->startSizeMin = 2.0f;
    ps->startSizeMax = 4.0f;
    ps->shape = engine::ParticleShape::Circle;
    ps->startColor = {1.0f, 0.79f, 0.24f, 1.0f};
    ps->sortingOrder = kSparkleOrder;
    ux->Upgrade = ps;
    return ux;
}

// Pins the label to the top left corner of the HUD and returns the text rather than the root,
// since the text is what the coins manager is given to write to.
engine::Text* BuildCoinLabel(engine::Scene& scene, engine::Transform& hud,
                             const BoardLayout& layout) {
    engine::GameObject* root = scene.CreateObject("CoinLabel", &hud);
    auto* rect = AddRect(*root, layout.coinLabelSize);
    rect->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rect->pivot = {0.0f, 1.0f};
    rect->SetAnchoredPosition(layout.coinLabelPosition);
    // The icon is a square as tall as the label, and the text's inset is a multiple of it, so a
    // new label height in the layout resizes both.
    const float icon = layout.coinLabelSize.y;
    engine::GameObject* coin = scene.CreateObject("CoinIcon", &root->transform());
    auto* coinRect = AddRect(*coin, {icon, icon});
    coinRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    coinRect->pivot = {0.0f, 0.5f};
    coinRect->SetAnchoredPosition({12.0f, 0.0f});
    auto* coinImage = coin->AddComponent<engine::Image>();
    coinImage->sprite = "coin";
    coinImage->raycastTarget = false;
    coinImage->preserveAspect = true;
    engine::GameObject* label = scene.CreateObject("CoinText", &root->transform());
    auto* labelRect = AddRect(*label, {0.0f, 0.0f});
    labelRect->Stretch({icon * 1.15f, 0.0f, 0.0f, 0.0f});
    auto* text = label->AddComponent<engine::Text>();
    text->fontSize = layout.coinLabelFontSize;
    text->color = layout.coinLabelColor;
    text->bold = true;
    text->outline = true;
    text->alignment = engine::TextAnchor::MiddleLeft;
    text->wrap = false;
    text->text = "0";
    return text;
}

// Over the tray, which fades out while a card from the board is held: the bottom strip is
// where such a card goes to be sold.
CardSellZone* BuildSellZone(engine::Scene& scene, engine::Transform& hud, DragManager* dm) {
    constexpr float kHeight = 192.0f;
    engine::GameObject* go = scene.CreateObject("SellZone", &hud);
    auto* rect = AddRect(*go, {0.0f, kHeight});
    // Anchored across the whole bottom edge with no extra width, the strip is as wide as the HUD
    // and reaches 192 units up from the bottom.
    rect->SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect->pivot = {0.5f, 0.0f};
    auto* image = go->AddComponent<engine::Image>();
    image->color = {0.55f, 0.12f, 0.1f, 0.72f};
    image->raycastTarget = false;
    auto* group = go->AddComponent<engine::CanvasGroup>();
    // Starts invisible and lets touches through; otherwise the hidden strip would take the input
    // meant for the tray beneath it.
    group->alpha = 0.0f;
    group->blocksRaycasts = false;
    group->interactable = false;

    engine::GameObject* label = scene.CreateObject("SellOffer", &go->transform());
    AddRect(*label, {480.0f, 90.0f})->SetAnchoredPosition({-40.0f, 0.0f});
    auto* text = label->AddComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleRight;
    text->fontSize = 56.0f;
    text->bold = true;
    text->outline = true;
    text->wrap = false;
    text->color = {1.0f, 1.0f, 1.0f, 1.0f};
    text->raycastTarget = false;
    engine::GameObject* coin = scene.CreateObject("SellCoin", &label->transform());
    auto* coinRect = AddRect(*coin, {70.0f, 70.0f});
    // The coin starts 12 units past the label's right edge and the text is right-aligned, so the
    // offer and its coin stay side by side however many digits the number has.
    coinRect->SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    coinRect->pivot = {0.0f, 0.5f};
    coinRect->SetAnchoredPosition({12.0f, 0.0f});
    auto* coinImage = coin->AddComponent<engine::Image>();
    coinImage->sprite = "coin";
    coinImage->preserveAspect = true;
    coinImage->raycastTarget = false;

    auto* zone = go->AddComponent<CardSellZone>();
    zone->sellZoneCanvasGroup = group;
    zone->dragManager = dm;
    zone->offerText = text;
    zone->offerIcon = coinImage;
    // The link runs both ways: the zone knows the drag manager and the manager knows the zone. A
    // null manager still gives a zone, only without these links.
    if (dm) dm->CardSellZone = zone;
    return zone;
}

}  // namespace

GridParent* BuildGrid(engine::Scene& scene, engine::Transform& parent, const BoardGridLayout& grid,
                      CharacterTeam team, const BoardLayout& layout, const char* name,
                      const GridColors& colors) {
    engine::GameObject* root = scene.CreateObject(name, &parent);
    // Inactive while its cells are added: the arranger lays them out when it wakes.
    root->SetActive(false);
    root->transform().localPosition = grid.position;
    auto* gp = root->AddComponent<GridParent>();
    gp->columns = grid.columns;
    gp->rows = grid.rows;
    gp->characterTeam = team;
    auto* arranger = root->AddComponent<GridArranger>();
    // The arranger's sizes are lengths, not counts of the same name: a column is as long as there
    // are rows. A grid of 4 columns and 3 rows has columnSize 3 and rowSize 4.
    arranger->columnSize = grid.rows;
    arranger->rowSize = grid.columns;
    arranger->xGap = grid.xGap;
    arranger->yGap = grid.yGap;
    arranger->gridVisualScale = grid.cellScale;
    for (int i = 0; i < grid.columns * grid.rows; ++i)
        BuildCell(scene, root->transform(), layout, grid, i, false, colors);
    // Both calls work on the cells made by the loop, so they come after it, and before the
    // activation below that wakes the grid.
    gp->FetchHolders();
    gp->AssignNeighbors();
    root->SetActive(true);
    return gp;
}

// Builds nothing itself: the returned function makes one card each time it is called, after this
// function has returned. It therefore holds its own copies of the references and the size.
engine::Template FortCardTemplate(engine::Ref<UXmanager> effects, float cardSize,
                                  engine::Ref<DragManager> dragManager,
                                  engine::Ref<CharacterHandlerPool> troops) {
    return [effects, cardSize, dragManager,
            troops](engine::Transform* parent) -> engine::GameObject* {
        // The root is scaled by kSeatedScale at the end, so lengths inside the card are divided by
        // it first. With a card size of 20 and a scale of 0.5, units is 40 and the card is 20 wide
        // in the world.
        const float units = cardSize / FortInstance::kSeatedScale;
        engine::GameObject* root = engine::CreateObject("FortCard", parent);
        // Switched off before the components are added, so that they don't wake while the
        // references assigned further down are still unset. The card is also returned inactive.
        root->SetActive(false);
        root->layer = engine::Layers::kCard;
        auto* fort = root->AddComponent<FortInstance>();
        auto* drag = root->AddComponent<DraggableItem>();
        auto* col = root->AddComponent<engine::BoxCollider2D>();
        col->size = {units, units};
        col->isTrigger = true;

        engine::GameObject* canvas = engine::CreateObject("CardCanvas", &root->transform());
        drag->sortingCanvas = AddWorldCanvas(*canvas, {units, units}, kCardOrder);
        auto addImage = [&](const char* name, glm::vec4 color) {
            engine::GameObject* go = engine::CreateObject(name, &canvas->transform());
            AddRect(*go, {0.0f, 0.0f})->Stretch();
            auto* img = go->AddComponent<engine::Image>();
            img->color = color;
            img->raycastTarget = false;
            img->preserveAspect = true;
            return img;
        };
        // The grey picture is made first and the white one lies over it, filling from the bottom.
        // At half fill the lower half shows in full colour and the upper half stays grey.
        fort->cardImage = addImage("CardImage", {0.45f, 0.45f, 0.45f, 1.0f});
        engine::Image* fill = addImage("FilledImage", {1.0f, 1.0f, 1.0f, 1.0f});
        fill->type = engine::ImageType::Filled;
        fill->fillMethod = engine::FillMethod::Vertical;
        fill->fillOrigin = engine::FillOrigin::Bottom;
        fort->filledImage = fill;

        engine::GameObject* probe = engine::CreateObject("Probe", &root->transform());
        auto* pointer = probe->AddComponent<RaycastPointers>();
        // The probe and the drag behaviour refer to each other: the probe gets its owner here, and
        // the owner lists the probe in RaycastPoints below.
        pointer->InitThisPoint(drag);
        fort->raycastPointers = pointer;

        engine::GameObject* hammer = engine::CreateObject("Hammer", &root->transform());
        hammer->transform().localPosition = {units * 0.3f, units * 0.35f, 0.0f};
        AddSprite(*hammer, "hammer", {units * 0.6f, units * 0.6f}, kHammerOrder);
        hammer->SetActive(false);
        fort->hammerObj = hammer;

        engine::GameObject* playerSpawn = engine::CreateObject("PlayerSpawn", &root->transform());
        // The card's edge is 0.5 of its size from the centre, so a point at 0.7 lies outside it.
        // For a card 20 wide in the world that is 14 from the centre, 4 past the edge, above for
        // the player and below for the enemy.
        playerSpawn->transform().localPosition = {0.0f, units * 0.7f, 0.0f};
        engine::GameObject* enemySpawn = engine::CreateObject("EnemySpawn", &root->transform());
        enemySpawn->transform().localPosition = {0.0f, -units * 0.7f, 0.0f};
        fort->playerTroopSpawnPoint = &playerSpawn->transform();
        fort->enemyTroopSpawnPoint = &enemySpawn->transform();
        fort->uxmanager = effects;
        fort->draggableItem = drag;
        fort->troopPool = troops;
        drag->card = fort;
        drag->dragManager = dragManager;
        drag->RaycastPoints = {engine::Ref<RaycastPointers>(pointer)};
        root->transform().localScale = glm::vec3(FortInstance::kSeatedScale);
        return root;
    };
}

// The steps depend on their order: the effects and the drag manager have to exist before the card
// template captures them, and the option slots before the dealer copies them. Without content
// nothing is created and each pointer in the result is null, so callers must check before use.
BoardObjects BuildBoard(engine::Scene& scene, engine::Transform& world, engine::Transform& hud,
                        PoolManager& pools, std::shared_ptr<const BoardContent> content,
                        const BoardSceneInputs& inputs) {
    BoardObjects out;
    if (!content) return out;
    const BoardLayout& layout = content->layout;

    auto* setup = scene.CreateObject("BoardMatchSetup")->AddComponent<BoardMatchSetup>();
    // This shared pointer in the scene keeps the content alive. The building tables and the dealer
    // hold only raw pointers into it.
    setup->content = content;
    out.buildingTables =
        scene.CreateObject("BuildingDataHandler")->AddComponent<BuildingDataHandler>();
    out.buildingTables->catalogue = content->buildings.get();

    // A root object: the balance survives into the home screen for the skill track.
    out.coins = scene.CreateObject("CoinsManager")->AddComponent<CoinsManager>();
    out.coins->defaultCoins = inputs.startCoins;
    setup->coins = out.coins;

    engine::GameObject* board = scene.CreateObject("Board", &world);
    out.effects = BuildEffects(scene, board->transform(), layout.sparkleCount);
    out.playerGrid = BuildGrid(scene, board->transform(), layout.player, CharacterTeam::Player,
                               layout, "PlayerGrid", inputs.colors);
    out.enemyGrid = BuildGrid(scene, board->transform(), layout.enemy, CharacterTeam::Enemy, layout,
                              "EnemyGrid", inputs.colors);
    for (size_t i = 0; i < layout.optionSlots.size(); ++i) {
        GridHolder* slot = BuildCell(scene, board->transform(), layout, layout.player,
                                     static_cast<int>(i), true, inputs.colors);
        // Slots have no arranger, so their positions come straight from the layout.
        slot->transform().localPosition = layout.optionSlots[i];
        // No grid initialises a slot.
        slot->Init(nullptr);
        out.optionSlots.push_back(slot);
    }
    out.dragManager = scene.CreateObject("DragManager")->AddComponent<DragManager>();
    out.dragManager->pickCamera = inputs.camera;
    pools.Card = FortCardTemplate(out.effects, layout.cardSize, out.dragManager, inputs.troops);
    out.sellZone = BuildSellZone(scene, hud, out.dragManager);
    {
        // The handler captures a reference that can be tested instead of a raw pointer, so a drag
        // that ends after the zone is destroyed does nothing.
        engine::Ref<CardSellZone> zone(out.sellZone);
        out.dragManager->OnDragEnd.Subscribe([zone] {
            if (zone) zone->OnDragEnd();
        });
    }
    out.coins->coinsText = BuildCoinLabel(scene, hud, layout);

    if (inputs.debugKeys) {
        auto* dealer = scene.CreateObject("BoardDebugDealer")->AddComponent<BoardDebugDealer>();
        dealer->buildings = content->buildings.get();
        dealer->playerGrid = out.playerGrid;
        for (GridHolder* slot : out.optionSlots)
            dealer->optionSlots.emplace_back(slot);
        // An empty key name in the layout leaves the dealer's own default key in place.
        if (!layout.dealKey.empty()) dealer->dealKey = engine::KeyFromName(layout.dealKey);
        if (!layout.offerKey.empty()) dealer->offerKey = engine::KeyFromName(layout.offerKey);
        out.dealer = dealer;
    }
    return out;
}

}  // namespace game
