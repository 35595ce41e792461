/*
 * Resets the coins at match start; without a coins manager nothing happens.
 */
#include "game/board/board_match_setup.h"

#include "game/board/board_layout.h"
#include "game/core/coins_manager.h"

namespace game {

void BoardMatchSetup::Start() {
    if (CoinsManager* c = coins.Get()) c->ResetToDefault();
}

}  // namespace game
