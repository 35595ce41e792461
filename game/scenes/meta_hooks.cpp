/*
 * Connects saved matches to the match scene and test keys to the home screen. The keeper is handed
 * the board, the economy and the managers found in the scene, and when a saved game is being
 * resumed it also receives the loaded record. The key bindings go in as a home hook, so they are
 * created when that hook runs, not when it is registered.
 */
#include "game/scenes/meta_hooks.h"

#include "engine/core/log.h"
#include "game/board/grid_parent.h"
#include "game/core/coin_manager_global.h"
#include "game/core/coins_manager.h"
#include "game/core/diamond_manager.h"
#include "game/economy/building_loader.h"
#include "game/economy/enemy_ai_grid_controller.h"
#include "game/economy/gear_selector_manager.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/init.h"
#include "game/match/match_loop.h"
#include "game/match/saved_match_keeper.h"
#include "game/match/wave_manager.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/powerups_manager.h"
#include "game/presentation/key_code_commands.h"

namespace game {

void InstallSavedMatchKeeper(MatchBuildContext& c, const BoardObjects& board,
                             const EconomyObjects& economy, const GameContent& content) {
    auto* keeper = c.scene.CreateObject("SavedMatchKeeper")->AddComponent<SavedMatchKeeper>();
    keeper->playerGrid = board.playerGrid;
    keeper->enemyGrid = board.enemyGrid;
    keeper->coins = board.coins;
    keeper->shop = economy.shop.shop;
    keeper->selector = economy.shop.selector;
    keeper->tray = economy.tray.tray;
    keeper->enemyBuilder = economy.enemyBuilder;
    // These four are looked up by type in the scene, so anything built after this call is not
    // picked up.
    keeper->parameters = c.scene.FindObjectOfType<ParametersManager>(true);
    keeper->waves = c.scene.FindObjectOfType<WaveManager>(true);
    keeper->loop = c.scene.FindObjectOfType<MatchLoop>(true);
    keeper->powerups = c.scene.FindObjectOfType<PowerupsManager>(true);
    keeper->buildings = content.board ? content.board->buildings.get() : nullptr;
    keeper->dataVersion = content.dataVersion;
    keeper->level = Init::CurrentLevelSelected();
    if (Init* init = Init::instance(); init && init->loadingSavedGame) {
        // The flag is cleared before loading, which makes the request count for one match even if
        // nothing usable is loaded.
        init->loadingSavedGame = false;
        saved_match::LoadResult loaded = saved_match::Load(content.dataVersion);
        // A record of level 3 is ignored when level 5 is selected; restore then keeps its default.
        if (loaded.record && loaded.record->level == keeper->level)
            keeper->restore = std::move(loaded.record);
    }
}

void AddMetaHooks(SceneHooks& hooks, std::shared_ptr<const GameContent> /*content*/,
                  HookOptions options) {
    if (!options.debugKeys) return;
    // Testing aids on the home screen: balances and levels without playing for them.
    hooks.home.push_back([](SceneBuildContext& c) {
        auto* keys = c.scene.CreateObject("KeyCodeCommands")->AddComponent<KeyCodeCommands>();
        keys->keyCodesDefined = {
            {engine::Key::G, [] { CoinManagerGlobal::AddCoinsStatic(100); }, "+100 coins"},
            {engine::Key::D,
             [] {
                 // Without a live manager the 5 diamonds go through balance::Add under the
                 // manager's own key, so the binding works either way.
                 if (auto* d = diamondManager::Instance())
                     d->AddDiamonds(5);
                 else
                     balance::Add(diamondManager::kKey, 5);
             },
             "+5 diamonds"},
            {engine::Key::U,
             [] {
                 // With level 4 unlocked, a press sets 5 and reloads the home screen. Without an
                 // Init instance the level still rises, but no reload follows.
                 Init::SetLevelUnlocked(Init::LevelUnlocked() + 1);
                 if (Init* init = Init::instance()) init->LoadHomeScreen();
             },
             "next level unlocked"},
        };
    });
}

}  // namespace game
