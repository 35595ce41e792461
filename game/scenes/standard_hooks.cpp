#include "game/scenes/standard_hooks.h"

#include "game/board/board_builder.h"
#include "game/board/board_layout.h"

namespace game {

engine::DataResult<SceneHooks> MakeStandardHooks(const engine::DataDir& dir) {
    SceneHooks hooks;
    auto board = BoardContent::Load(dir);
    if (!board) return engine::DataResult<SceneHooks>::Fail(board.Error());
    std::shared_ptr<const BoardContent> boardContent = *board;
    hooks.match.push_back([boardContent](MatchBuildContext& c) {
        BuildBoard(c.scene, c.world, c.canvas, c.poolManager, boardContent);
    });
    return hooks;
}

}  // namespace game
