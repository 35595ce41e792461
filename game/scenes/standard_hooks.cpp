#include "game/scenes/standard_hooks.h"

#include <map>

#include "game/board/board_builder.h"
#include "game/board/board_layout.h"
#include "game/combat/combat_content.h"
#include "game/combat/combat_templates.h"
#include "game/combat/item_data.h"
#include "game/combat/unified_character_handler.h"
#include "game/economy/building_data.h"
#include "game/economy/economy_builder.h"
#include "game/match/init.h"
#include "game/match/wave_manager.h"

namespace game {

engine::DataResult<SceneHooks> MakeStandardHooks(const engine::DataDir& dir) {
    using Result = engine::DataResult<SceneHooks>;
    auto board = BoardContent::Load(dir);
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
        const WaveManager::Schedule* schedule = nullptr;
        if (auto it = waves->find(Init::CurrentLevelSelected()); it != waves->end())
            schedule = &it->second;
        BuildMatchEconomy(c.scene, c.canvas, c.world, objects, boardContent->layout.cellSize,
                          schedule, &c.unitPool);
    });
    return hooks;
}

}  // namespace game
