#include "game/scenes/standard_hooks.h"

#include <map>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/board/board_builder.h"
#include "game/board/board_layout.h"
#include "game/combat/combat_templates.h"
#include "game/combat/unified_character_handler.h"
#include "game/content/building_data.h"
#include "game/content/combat_content.h"
#include "game/content/item_data.h"
#include "game/economy/economy_builder.h"
#include "game/match/init.h"
#include "game/match/wave_manager.h"

namespace game {

namespace {

// The level's deciding castle. Attackers walk to its gate: one outside the walkable area could
// stand out of reach, which is worth a warning (the castle still decides the match).
void BuildMatchCastle(engine::Transform& world, const WaveManager::LevelCastle& def,
                      const BoardLayout& board, const CombatSetup& setup, int level) {
    CastleHandler* castle =
        BuildLevelCastle(&world, def, CastlePositionBehindGrid(board, def.size));
    const glm::vec3 gate = castle->TargetTransform().position();
    const bool reachable = gate.x >= setup.walkableMin.x && gate.x <= setup.walkableMax.x &&
                           gate.y >= setup.walkableMin.y && gate.y <= setup.walkableMax.y;
    if (!reachable)
        engine::Log::Warn(
            fmt::format("{0}: castle.position: its gate ({1}, {2}) is outside the "
                        "walkable area; troops may not reach it",
                        WaveScheduleFileForLevel(level), gate.x, gate.y));
}

}  // namespace

engine::DataResult<SceneHooks> MakeStandardHooks(const engine::DataDir& dir,
                                                 std::shared_ptr<const TroopCatalogue> troops) {
    using Result = engine::DataResult<SceneHooks>;
    auto board = BoardContent::Load(dir, std::move(troops));
    if (!board) return Result::Fail(board.Error());
    std::shared_ptr<const BoardContent> boardContent = *board;
    auto combat = CombatContent::Load(dir);
    if (!combat) return Result::Fail(combat.Error());
    std::shared_ptr<const CombatContent> combatContent = *combat;
    auto schedules =
        WaveManager::Schedule::LoadLevelSchedules(dir, *boardContent->buildings->troops());
    if (!schedules) return Result::Fail(schedules.Error());
    auto waves =
        std::make_shared<const std::map<int, WaveManager::Schedule>>(std::move(*schedules));

    SceneHooks hooks;
    hooks.matchProvidesHero = true;
    hooks.matchProvidesFightButton = true;
    hooks.boot.push_back(
        [combatContent](SceneBuildContext& c) { InstallCombatBoot(c.scene, combatContent); });
    hooks.match.push_back([boardContent, combatContent, waves](MatchBuildContext& c) {
        CombatSetup setup;
        setup.content = combatContent;
        setup.heroPosition = c.content.matchLayout.hero.position;
        if (const TroopCatalogue* troops = boardContent->buildings->troops())
            setup.heroDefinition = troops->Find("hero");
        CombatScene combatScene = InstallCombat(c.scene, c.world, c.poolManager, c.unitPool, setup);
        if (combatScene.hero) c.hero = engine::Ref<Combatant>(combatScene.hero);
        BoardObjects objects = BuildBoard(c.scene, c.world, c.canvas, c.poolManager, boardContent);
        const int level = Init::CurrentLevelSelected();
        const WaveManager::Schedule* schedule = nullptr;
        if (auto it = waves->find(level); it != waves->end()) schedule = &it->second;
        BuildMatchEconomy(c.scene, c.canvas, c.world, objects, boardContent->layout.cellSize,
                          schedule, &c.unitPool);
        if (schedule && schedule->castle)
            BuildMatchCastle(c.world, *schedule->castle, boardContent->layout, setup, level);
    });
    return hooks;
}

}  // namespace game
