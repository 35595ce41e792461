#include "game/presentation/turn_banner.h"

#include "game/match/game_manager.h"

namespace game {

void TurnBanner::Start() {
    GameManager* gm = GameManager::Instance();
    if (!gm || source_) return;
    source_ = gm;
    token_ = gm->onGameStateChanged.Subscribe([this](GameState s) {
        if (GameManager* m = source_.Get()) Show(*m, s);
    });
    // A controller that opened its first phase before this started is caught up here.
    if (gm->gameStarted) Show(*gm, gm->state);
}

void TurnBanner::OnDestroy() {
    if (GameManager* gm = source_.Get()) gm->onGameStateChanged.Unsubscribe(token_);
    source_.Reset();
}

void TurnBanner::Show(GameManager& gm, GameState state) {
    gm.IsPlayerTurn = IsPlayerTurnIn(state);
    gm.UpdateTurnUI();
}

}  // namespace game
