/*
 * Builds the boot, home and match scenes object by object and registers one builder for each with
 * the runtime's scene manager. Each builder gets the loaded content and the hooks through shared
 * pointers held by its lambda, so raw pointers into the content rely on the registration staying
 * in place. A builder first lays down its own objects, then runs the hooks on a context that
 * exposes the scene, the content, a canvas and a world object. In the boot and match scenes the
 * object that takes control is created after the hooks, so it starts on a complete scene.
 */
#include "game/scenes/game_scenes.h"

#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"
#include "game/content/item_data.h"
#include "game/content/weapon_data.h"
#include "game/core/audio_manager.h"
#include "game/core/character_handler_pool.h"
#include "game/core/data_handler.h"
#include "game/core/pool_manager.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"
#include "game/match/end_panels.h"
#include "game/match/game_initializer.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/match_reward.h"
#include "game/match/progression_tracker.h"
#include "game/presentation/battlefield_fill.h"
#include "game/presentation/camera_controller.h"
#include "game/presentation/canvas_data.h"
#include "game/presentation/turn_banner.h"
#include "game/scenes/home_scene_builder.h"
#include "game/scenes/match_controls_builder.h"
#include "game/scenes/ui_factory.h"

namespace game {

namespace {

// Marks the new object with the scene manager of the current runtime, reached through
// Runtime::Get() and not through the scene, so a runtime must exist before the boot scene is
// built.
engine::GameObject* KeepAliveObject(engine::Scene& scene, const char* name) {
    engine::GameObject* go = scene.CreateObject(name);
    engine::Runtime::Get().scenes.MarkKeepAlive(go);
    return go;
}

// A reward amount with its icon to the left of the number.
engine::Text* AddRewardLine(engine::Scene& scene, const std::string& name, engine::GameObject& card,
                            const TextLayout& layout, const char* icon = "diamond") {
    engine::Text* amount = ui::CreateText(scene, name, card.transform(), layout);
    amount->alignment = engine::TextAnchor::MiddleLeft;
    // The icon scales with the text: a font size of 40 gives a square of about 44 units.
    const float side = layout.fontSize * 1.1f;
    UiRectLayout iconRect;
    // Anchored to the middle of the text's left edge with the pivot on the icon's own right edge,
    // so it grows leftwards and never overlaps the number. With a side of 44 it spans x from -60
    // to -16, measured from the text's left edge.
    iconRect.anchorMin = iconRect.anchorMax = {0.0f, 0.5f};
    iconRect.pivot = {1.0f, 0.5f};
    iconRect.position = {-16.0f, 0.0f};
    iconRect.size = {side, side};
    engine::Image* image =
        ui::CreateImage(scene, name + " Icon", amount->transform(), iconRect, {1, 1, 1, 1}, icon);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return amount;
}

// Builds the tree shade > card > ribbon, title, amount and button, and hands the last three back
// through the reference parameters. The Panel component sits on the shade, the root of the tree,
// so switching its object on or off takes the dimmer and the card together.
template <typename Panel>
Panel* CreatePanel(engine::Scene& scene, const char* name, engine::Transform& parent,
                   const PanelLayout& layout, engine::Text*& title, engine::Text*& amount,
                   engine::Button*& button) {
    // A dark rounded card over a dimmed screen (which also keeps taps off the board), the
    // title on a ribbon, the coins with their icon and one big button.
    UiRectLayout full;
    // Anchors at opposite corners with a zero size stretch the shade over its whole parent,
    // whatever the window's shape.
    full.anchorMin = {0.0f, 0.0f};
    full.anchorMax = {1.0f, 1.0f};
    full.size = {0.0f, 0.0f};
    engine::Image* shade = ui::CreateImage(scene, name, parent, full, {0.0f, 0.0f, 0.0f, 0.55f});
    engine::GameObject& root = shade->gameObject();
    engine::Image* bg = ui::CreateImage(scene, std::string(name) + " Card", root.transform(),
                                        layout.rect, layout.color, "ui_panel_dark");
    engine::GameObject& go = bg->gameObject();
    ui::CreateImage(scene, std::string(name) + " Ribbon", go.transform(), layout.title.rect,
                    {1, 1, 1, 1}, layout.ribbon)
        ->raycastTarget = false;
    title = ui::CreateText(scene, std::string(name) + " Title", go.transform(), layout.title);
    amount = ui::CreateText(scene, std::string(name) + " Amount", go.transform(), layout.amount);
    amount->alignment = engine::TextAnchor::MiddleLeft;
    // Same placement as the icon in AddRewardLine: 1.1 times the font size, ending 16 units left
    // of the amount.
    const float coinSide = layout.amount.fontSize * 1.1f;
    UiRectLayout coinRect;
    coinRect.anchorMin = coinRect.anchorMax = {0.0f, 0.5f};
    coinRect.pivot = {1.0f, 0.5f};
    coinRect.position = {-16.0f, 0.0f};
    coinRect.size = {coinSide, coinSide};
    engine::Image* coin = ui::CreateImage(scene, std::string(name) + " Coin", amount->transform(),
                                          coinRect, {1, 1, 1, 1}, "coin");
    coin->preserveAspect = true;
    coin->raycastTarget = false;
    // The text made here is not returned. BuildMatchScene finds it again by its name, "Win Panel
    // Diamonds", so the suffix here and the lookup there must change together.
    if (layout.diamonds)
        AddRewardLine(scene, std::string(name) + " Diamonds", go, *layout.diamonds);
    button = ui::CreateButton(scene, std::string(name) + " Button", go.transform(), layout.button);
    auto* panel = root.AddComponent<Panel>();
    // Hidden only once the tree is complete; the panel stays out of sight until something
    // activates its root object.
    root.SetActive(false);
    return panel;
}

// The wave schedule brings its progress label; the top bar decides where it goes.
void PlaceWaveLabel(const TextLayout& layout) {
    // Reads the hub that BuildMatchScene creates, and must run after the hooks, since nothing in
    // the builder itself sets WaveText. With no hub or no label there is nothing to place and the
    // call does nothing.
    CanvasData* hub = CanvasData::Instance();
    engine::GameObject* label = hub ? hub->WaveText.Get() : nullptr;
    if (!label) return;
    // Position and text style are applied independently, so a label that lacks one of the two
    // components still gets the other.
    if (auto* rect = label->GetComponent<engine::RectTransform>())
        ui::ApplyRect(*rect, layout.rect);
    if (auto* text = label->GetComponent<engine::Text>()) {
        text->fontSize = layout.fontSize;
        text->color = layout.color;
        text->bold = layout.bold;
    }
}

// Creates one sprite per layout entry, named by kind and index ("Tree 0", "Tree 1"), and appends
// them in layout order. That order matters for the ground: the first entry ends up at the front of
// BaseImageRenderers, which BuildMatchScene hands to the battlefield fill.
void AddDresserRenderers(engine::Scene& scene, engine::Transform& parent, const char* kind,
                         const std::vector<SpriteLayout>& layouts, int sortingLayer,
                         GameInitializer::Renderers& out) {
    int i = 0;
    for (const auto& l : layouts)
        out.emplace_back(ui::CreateSprite(scene, std::string(kind) + " " + std::to_string(i++),
                                          &parent, l, sortingLayer));
}

}  // namespace

void BuildBootScene(engine::Scene& scene, const std::shared_ptr<const GameContent>& content,
                    const SceneHooks& hooks) {
    const BootLayout& layout = content->bootLayout;
    ui::CreateMainCamera(scene, {0, 0, -10}, layout.backgroundColor);
    engine::Canvas* canvas = ui::CreateScreenCanvas(scene, "Boot Canvas");
    ui::CreateBackground(scene, canvas->transform(), layout.backgroundColor);
    ui::CreateText(scene, "Title", canvas->transform(), layout.title);
    engine::GameObject* world = scene.CreateObject("World");

    // The run-long managers leave the boot scene at once, so nothing depends on when the
    // boot scene goes.
    auto* audio = KeepAliveObject(scene, "AudioManager")->AddComponent<AudioManager>();
    // The sound table is given before the hooks run, so a hook may already rely on a configured
    // audio manager.
    audio->Configure(content->sounds);
    KeepAliveObject(scene, "ProgressionTracker")->AddComponent<ProgressionTracker>();
    auto* data = KeepAliveObject(scene, "DataHandler")->AddComponent<DataHandler>();
    // The getters compute the stats at each call instead of storing them here, so later changes to
    // the hero's net values show up. They hold a raw pointer into the content, which must
    // therefore outlive the kept-alive DataHandler. Without a hero, playerData keeps its default.
    if (const ItemData* hero = content->hero)
        data->playerData = {[hero] { return hero->GetNetHealth(); },
                            [hero] { return hero->GetNetAttack(); }};

    SceneBuildContext ctx{scene, *content, canvas->transform(), world->transform()};
    for (const auto& hook : hooks.boot)
        hook(ctx);

    // Created after the hooks, so their objects exist before Init does. Its settings are assigned
    // after AddComponent returns; code that runs inside that call would still see the defaults.
    auto* init = KeepAliveObject(scene, "Init")->AddComponent<Init>();
    const BootConfig& boot = content->boot;
    init->fadeColor = boot.fadeColor;
    init->sceneMargin = boot.sceneMargin;
    init->mapSkins = boot.mapSkins;
    init->useDeterministicSkins = boot.useDeterministicSkins;
    init->deterministicSkinSeed = boot.deterministicSkinSeed;
    init->overwriteWithinRange = boot.overwriteWithinRange;
    init->mapArrayLoader = MapArrayLoader(content->levels);
    if (content->combat && content->combat->weapons) {
        // The callback holds its own shared pointer, so the weapon data lives as long as Init
        // keeps the callback. With no combat content or no weapons the callback stays unset.
        std::shared_ptr<WeaponsDataAll> weapons = content->combat->weapons;
        init->ensureInitialUnlocks = [weapons] { weapons->EnsureInitialUnlocks(); };
    }
}

void BuildHomeScene(engine::Scene& scene, const std::shared_ptr<const GameContent>& content,
                    const SceneHooks& hooks) {
    // Builds the home screen itself; the rest of this function only finds or makes the canvas and
    // world that the hooks need.
    BuildHomeContents(scene, *content);
    engine::Canvas* canvas = nullptr;
    // The canvas is looked up by name. If BuildHomeContents made none called "Home Canvas", or
    // that object has no Canvas component, the hooks get a separate canvas below.
    if (engine::GameObject* go = scene.Find("Home Canvas"))
        canvas = go->GetComponent<engine::Canvas>();
    engine::GameObject* world = scene.CreateObject("World");
    if (!canvas) canvas = ui::CreateScreenCanvas(scene, "Home Hooks Canvas");
    SceneBuildContext ctx{scene, *content, canvas->transform(), world->transform()};
    for (const auto& hook : hooks.home)
        hook(ctx);
}

void BuildMatchScene(engine::Scene& scene, const std::shared_ptr<const GameContent>& content,
                     const SceneHooks& hooks) {
    // The order below is part of the contract: the objects the hooks receive come first, then the
    // hooks, then the pools' activation and the wave label, and the GameManager last.
    const MatchLayout& layout = content->matchLayout;

    // Camera and its phase presets.
    glm::vec2 arrange = layout.cameraPresets[static_cast<size_t>(GameState::CardsArrange)].position;
    // The camera starts on the CardsArrange preset, in position here and in size through ApplySize
    // below. Presets are indexed by GameState, so their order must match the enum's values.
    engine::Camera* cam =
        ui::CreateMainCamera(scene, {arrange, layout.cameraZ}, layout.cameraBackground);
    auto* camera = scene.CreateObject("CameraController")->AddComponent<CameraController>();
    camera->cam = cam;
    camera->cameraTransform = &cam->transform();
    camera->referenceAspect = layout.referenceAspect;
    camera->transitionTime = layout.cameraTransitionTime;
    camera->cameraDatas = layout.cameraPresets;
    camera->ApplySize(*cam, layout.cameraPresets[static_cast<size_t>(GameState::CardsArrange)]
                                .baseOrthoSizeAtReferenceAspect);

    // Registries and pools. The pool manager makes its pools when activated, after the hooks
    // had their chance to give it templates.
    auto* troops = scene.CreateObject("TroopManager")->AddComponent<TroopManager>();
    engine::GameObject* poolObject = scene.CreateObject("PoolManager");
    poolObject->SetActive(false);
    auto* pools = poolObject->AddComponent<PoolManager>();
    auto* unitPool =
        scene.CreateObject("CharacterHandlerPool")->AddComponent<CharacterHandlerPool>();
    unitPool->initialSize = layout.unitPoolSize;
    // Makes one blank unit under the parent the pool passes in. It captures nothing, so it stays
    // valid after this builder has returned.
    unitPool->UnifiedCH = [](engine::Transform* parent) {
        engine::GameObject* go = engine::CreateObject("Unit", parent);
        go->AddComponent<PooledUnit>();
        go->AddComponent<engine::SpriteRenderer>();
        return go;
    };

    // The battlefield and its dresser.
    engine::GameObject* world = scene.CreateObject("World");
    engine::GameObject* field = scene.CreateObject("Battlefield", &world->transform());
    auto* dresser = field->AddComponent<GameInitializer>();
    const MapDresserLayout& d = layout.mapDresser;
    dresser->initialize = d.initialize;
    AddDresserRenderers(scene, field->transform(), "Ground", d.ground, d.sortingLayer,
                        dresser->BaseImageRenderers);
    AddDresserRenderers(scene, field->transform(), "Tree", d.trees, d.sortingLayer,
                        dresser->TreeRenderers);
    AddDresserRenderers(scene, field->transform(), "Small Tree", d.smallTrees, d.sortingLayer,
                        dresser->SmallTreeRenderers);
    AddDresserRenderers(scene, field->transform(), "Tree Var2", d.treesVar2, d.sortingLayer,
                        dresser->TreeVar2Renderers);
    AddDresserRenderers(scene, field->transform(), "Bush", d.bushes, d.sortingLayer,
                        dresser->BushRenderers);
    AddDresserRenderers(scene, field->transform(), "Stone", d.stones, d.sortingLayer,
                        dresser->StoneRenderers);
    // The fill takes its cue from the first ground sprite. A layout without ground sprites gets no
    // fill.
    if (!dresser->BaseImageRenderers.empty())
        if (engine::SpriteRenderer* ground = dresser->BaseImageRenderers.front().Get())
            BuildBattlefieldFill(scene, field->transform(), *ground);

    // HUD: top bar with the turn banner, fight button; the end panels on a canvas above it.
    // Both canvases cover the whole window: the top bar and the tray sit on its edges.
    engine::Canvas* canvas = ui::CreateScreenCanvas(scene, "HUD Canvas", kHudCanvasOrder);
    canvas->expandToScreen = true;
    // Stretched across the top edge with the pivot at its top, so the bar hangs downwards: a
    // topBarHeight of 120 covers the uppermost 120 units at full width.
    UiRectLayout topBar;
    topBar.anchorMin = {0.0f, 1.0f};
    topBar.anchorMax = {1.0f, 1.0f};
    topBar.pivot = {0.5f, 1.0f};
    topBar.size = {0.0f, layout.topBarHeight};
    engine::Image* bar =
        ui::CreateImage(scene, "Top Bar", canvas->transform(), topBar, layout.topBarColor);
    // The bar is only a backdrop and must not catch taps meant for what lies under it.
    bar->raycastTarget = false;
    engine::Text* turnTitle =
        ui::CreateText(scene, "Turn Title", canvas->transform(), layout.turnTitle);
    // The wrapper takes the layout's rectangle and carries the CanvasGroup, so the GameManager can
    // fade or hide the move counter as a whole.
    engine::GameObject* moves =
        ui::CreateRectObject(scene, "Moves", canvas->transform(), layout.turnAmount.rect);
    auto* movesGroup = moves->AddComponent<engine::CanvasGroup>();
    TextLayout amountLayout = layout.turnAmount;
    // Only the text style is kept from the layout. The rectangle already went to the wrapper, and
    // using it again would apply its offset twice, so the text simply fills its parent.
    amountLayout.rect = UiRectLayout{};
    amountLayout.rect.anchorMin = {0, 0};
    amountLayout.rect.anchorMax = {1, 1};
    amountLayout.rect.size = {0, 0};
    engine::Text* turnAmount =
        ui::CreateText(scene, "Turn Amount", moves->transform(), amountLayout);
    canvas->gameObject().AddComponent<TurnBanner>();

    // Whatever the hooks add to the HUD stays under the panels and their dimmer.
    engine::Canvas* popups = ui::CreateScreenCanvas(scene, "Popup Canvas", kPopupCanvasOrder);
    popups->expandToScreen = true;
    engine::Text *winTitle = nullptr, *winAmount = nullptr, *failTitle = nullptr,
                 *failAmount = nullptr;
    engine::Button *winButton = nullptr, *failButton = nullptr;
    auto* win = CreatePanel<WinPanel>(scene, "Win Panel", popups->transform(), layout.winPanel,
                                      winTitle, winAmount, winButton);
    win->CoinsText = winAmount;
    // Present only when the win panel's layout has a diamonds line; otherwise DiamondsText keeps
    // its default.
    if (auto* go = scene.Find("Win Panel Diamonds"))
        win->DiamondsText = go->GetComponent<engine::Text>();
    win->Button = winButton;
    auto* reward = scene.CreateObject("MatchReward")->AddComponent<MatchReward>();
    // A raw pointer into the shared content, which the registered match builder keeps alive.
    reward->gamedata = &content->gameData;
    win->reward = reward;
    auto* fail = CreatePanel<FailPanel>(scene, "Fail Panel", popups->transform(), layout.failPanel,
                                        failTitle, failAmount, failButton);
    // The fail panel has no separate wave text: its title is the line that shows it.
    fail->WaveText = failTitle;
    fail->coinsWon = failAmount;
    fail->button = failButton;
    BuildFailPanelExtras(scene, *fail, layout.failPanel);

    // Exists before the hooks run because they receive it in their context and PlaceWaveLabel
    // looks it up afterwards.
    auto* hub = scene.CreateObject("CanvasData")->AddComponent<CanvasData>();

    MatchBuildContext ctx{{scene, *content, canvas->transform(), world->transform()},
                          *pools,
                          *unitPool,
                          *troops,
                          cam,
                          hub,
                          {}};
    ctx.popups = &popups->transform();
    // This function never sets ctx.hero itself, so a hook has to supply it before the GameManager
    // takes it below.
    for (const auto& hook : hooks.match)
        hook(ctx);
    poolObject->SetActive(true);
    PlaceWaveLabel(layout.waveLabel);

    // The controller comes last: everything above starts before it opens the first phase.
    auto* gm = scene.CreateObject("GameManager")->AddComponent<GameManager>();
    gm->playerCH = ctx.hero;
    gm->winPanel = win;
    gm->failPanel = fail;
    gm->mainCam = cam;
    gm->characterHandlerPool = unitPool;
    gm->turnTypeText = turnTitle;
    gm->turnAmountText = turnAmount;
    gm->turnAmountCanvasGroup = movesGroup;
    gm->movesUIObject = moves;
    gm->turnTextPlayer = layout.turnTextPlayer;
    gm->turnTextEnemy = layout.turnTextEnemy;
    gm->turnColorPlayer = layout.turnColorPlayer;
    gm->turnColorEnemy = layout.turnColorEnemy;
    gm->turnFadeDuration = layout.turnFadeDuration;
    gm->displayPopups = layout.displayPopups;
}

void RegisterScenes(engine::Runtime& rt, std::shared_ptr<const GameContent> content,
                    engine::KeyValueStore& store, SceneHooks hooks,
                    std::shared_ptr<void> keepAlive) {
    // Only the address is bound, so the store must outlive its use. The start-up code passes the
    // owning pointer as keepAlive; a caller that leaves it out has to hold the store itself.
    BindSaveStore(&store);
    // Set before any builder can run, so scene code finds the combat content already in place.
    CombatContent::SetCurrent(content->combat);
    // The hooks move into one immutable object shared by the three builders, so building a scene
    // again runs the same hooks.
    auto shared = std::make_shared<const SceneHooks>(std::move(hooks));
    // keepAlive rides along in the boot builder only to share its lifetime.
    rt.scenes.Register(kBootSceneIndex, "Boot", [content, shared, keepAlive](engine::Scene& s) {
        BuildBootScene(s, content, *shared);
    });
    rt.scenes.Register(kHomeSceneIndex, "Home", [content, shared](engine::Scene& s) {
        BuildHomeScene(s, content, *shared);
    });
    // The match's index comes from boot.json. BootConfig::Parse keeps it within 2 to 1000, so it
    // cannot collide with boot at 0 or home at 1. Init receives the same number in BuildBootScene,
    // which keeps the two in step.
    rt.scenes.Register(content->boot.sceneMargin, "Match", [content, shared](engine::Scene& s) {
        BuildMatchScene(s, content, *shared);
    });
}

// Loads the content from a directory path and then registers as above. It passes no keepAlive, so
// the caller must keep the store alive.
engine::DataResult<std::shared_ptr<const GameContent>> RegisterScenes(engine::Runtime& rt,
                                                                      const std::string& dataDir,
                                                                      engine::KeyValueStore& store,
                                                                      SceneHooks hooks) {
    auto content = LoadGameContent(engine::DataDir(dataDir));
    // On failure the load's error goes back unchanged, before a store is bound or a scene
    // registered.
    if (!content) return content;
    RegisterScenes(rt, *content, store, std::move(hooks));
    return content;
}

}  // namespace game
