/*
 * Assembles a match scene from the loaded content inside a match hook, then adds the meta hooks to
 * the same set. The hook builds in order of need: combat, the board, the economy that uses the
 * board's objects, the controls that take the shop's fight button, then the waves, rewards,
 * saved-match keeper and tutorial. What one step makes is handed to later ones through local
 * variables, and some of it is also put on the build context or its HUD.
 */
#include "game/scenes/standard_hooks.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "game/board/board_builder.h"
#include "game/board/board_layout.h"
#include "game/combat/combat_templates.h"
#include "game/combat/unified_character_handler.h"
#include "game/economy/building_loader.h"
#include "game/economy/economy_builder.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/match/init.h"
#include "game/match/wave_builder.h"
#include "game/meta/skills_manager.h"
#include "game/presentation/canvas_data.h"
#include "game/scenes/match_controls_builder.h"
#include "game/scenes/match_rewards_builder.h"
#include "game/scenes/meta_hooks.h"
#include "game/scenes/tutorial_builder.h"

namespace game {

namespace {

// The level's deciding castle. Attackers walk to its gate: one outside the walkable area could
// stand out of reach, which is worth a warning (the castle still decides the match).
void BuildMatchCastle(engine::Transform& world, const LevelCastle& def, const BoardLayout& board,
                      const CombatSetup& setup, int level, const GameData& gameData) {
    // The castle is built before the test because the gate's position is read from the finished
    // object. Edges count as inside: with a walkable x from -3 to 3, a gate at x = 3 passes and
    // one at 3.5 warns.
    CastleHandler* castle =
        BuildLevelCastle(&world, def, CastlePositionBehindGrid(board, def.size), &gameData);
    const glm::vec3 gate = castle->TargetTransform().position();
    const bool reachable = gate.x >= setup.walkableMin.x && gate.x <= setup.walkableMax.x &&
                           gate.y >= setup.walkableMin.y && gate.y <= setup.walkableMax.y;
    if (!reachable)
        engine::Log::Warn(
            fmt::format("{0}: castle.position: its gate ({1}, {2}) is outside the "
                        "walkable area; troops may not reach it",
                        WaveScheduleFileForLevel(level), gate.x, gate.y));
}

// Placement and font size come from the economy's layout, not from the match layout's waveLabel,
// and the colour is that layout's general textColor.
WaveLabelLayout WaveLabel(const EconomyLayout& layout) {
    WaveLabelLayout label;
    label.position = layout.waveTextPosition;
    label.size = layout.waveTextSize;
    label.fontSize = layout.waveTextFontSize;
    label.color = layout.textColor;
    return label;
}

}  // namespace

SceneHooks MakeStandardHooks(std::shared_ptr<const GameContent> content, HookOptions options) {
    SceneHooks hooks;
    // The lambda holds its own share of the content, because it can run after this function has
    // returned and it hands out raw pointers into that content, such as gameData.
    hooks.match.push_back([content, options](MatchBuildContext& c) {
        const GameContent& data = *content;
        const MatchLayout& match = data.matchLayout;
        CombatSetup setup;
        setup.content = data.combat;
        setup.heroPosition = match.hero.position;
        setup.heroDefinition = data.hero;
        setup.unit.troops = data.troops.get();
        setup.unit.gameData = &data.gameData;
        // The skill track's levels make every unit of the player stronger.
        setup.unit.playerBonus = SkillsManager::PlayerBonus(data.meta);
        CombatScene combatScene = InstallCombat(c.scene, c.world, c.poolManager, c.unitPool, setup);
        if (combatScene.hero) c.hero = engine::Ref<Combatant>(combatScene.hero);

        BoardSceneInputs boardInputs;
        boardInputs.camera = c.camera;
        boardInputs.troops = &c.unitPool;
        boardInputs.colors = match.gridColors;
        boardInputs.startCoins = static_cast<float>(data.gameData.defaultCoins);
        boardInputs.debugKeys = options.debugKeys;
        BoardObjects objects =
            BuildBoard(c.scene, c.world, c.canvas, c.poolManager, data.board, boardInputs);

        EconomySceneInputs economyInputs;
        economyInputs.gameData = &data.gameData;
        economyInputs.camera = c.camera;
        // One default layout serves both the economy and the wave label below, so the two agree.
        const EconomyLayout economyLayout;
        EconomyObjects economy = BuildMatchEconomy(
            c.scene, c.canvas, objects, data.board->layout.cellSize, economyLayout, economyInputs);
        if (CanvasData* hub = c.hud) {
            hub->uiGearPurchase = &economy.shop.shop->gameObject();
            hub->TroopDeck = &economy.tray.tray->gameObject();
        }
        BuildMatchControls(c, {economy.shop.fightButton, options.startSpeed});

        const int level = Init::CurrentLevelSelected();
        // Without levels the map count is 0 and the continuation null. A continuation that exists
        // is passed as a pointer into the shared content, not as a copy.
        const std::optional<WaveSchedule> schedule = LevelSchedule(
            *data.waves, level, data.levels ? static_cast<int>(data.levels->mapArrays.size()) : 0,
            data.levels && data.levels->map && data.levels->map->continuation
                ? &*data.levels->map->continuation
                : nullptr);
        // Stays null when the level has no schedule; the rewards step below is not skipped for
        // that and receives the null.
        WaveManager* waves = nullptr;
        if (schedule) {
            // The fight button is the shop's; the match loop starts each wave from it.
            waves = BuildWaveSchedule(c.scene, c.canvas, c.world, *schedule, nullptr, &c.unitPool,
                                      WaveLabel(economyLayout));
            if (CanvasData* hub = c.hud) hub->WaveText = &waves->waveProgressText->gameObject();
            if (schedule->castle)
                BuildMatchCastle(c.world, *schedule->castle, data.board->layout, setup, level,
                                 data.gameData);
            // Needs both the economy's enemy builder and the waves, hence its place inside the
            // schedule branch.
            if (economy.enemyBuilder) ConnectEnemyBudget(*economy.enemyBuilder, *waves);
        }
        if (c.popups)
            BuildMatchRewards(c, *c.popups, data, objects, economy, waves, combatScene.parameters);
        // Takes the board and economy objects, so it cannot move above the steps that build them.
        InstallSavedMatchKeeper(c, objects, economy, data);
        // After the keeper: a match continued from a save is not guided.
        if (options.guided) BuildMissionTutorial(c, objects, economy);
    });
    AddMetaHooks(hooks, content, options);
    return hooks;
}

}  // namespace game
