#include "game/board/board_match_setup.h"

#include "game/board/board_layout.h"
#include "game/core/coins_manager.h"
#include "game/match/game_manager.h"

namespace game {

void BoardMatchSetup::Start() {
    if (GameManager* gm = GameManager::Instance())
        if (!gm->BuildingsDataAll && content) gm->BuildingsDataAll = content->buildings.get();
    if (CoinsManager* c = coins.Get()) c->ResetToDefault();
}

}  // namespace game
