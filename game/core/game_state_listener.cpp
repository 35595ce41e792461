#include "game/core/game_state_listener.h"

#include "game/match/game_manager.h"

namespace game {

void GameStateListener::OnDisable() {
    if (unsubscribeOnDisable) UnsubscribeFromGameState();
}

void GameStateListener::SubscribeToGameState() {
    if (subscribed_) return;
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    token_ = gm->onGameStateChanged.Subscribe([this](GameState s) { OnGameStateChanged(s); });
    source_ = gm;
    subscribed_ = true;
}

void GameStateListener::UnsubscribeFromGameState() {
    if (!subscribed_) return;
    if (GameManager* gm = source_.Get()) gm->onGameStateChanged.Unsubscribe(token_);
    source_.Reset();
    subscribed_ = false;
}

}  // namespace game
