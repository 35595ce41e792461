/*
 * Ties a listener to the phase object it subscribed to: token and source are stored together, so
 * leaving goes to that same object even if another phase has become current since.
 */
#include "game/core/game_state_listener.h"

#include "game/core/match_phase.h"

namespace game {

void GameStateListener::OnDisable() {
    if (unsubscribeOnDisable) UnsubscribeFromGameState();
}

void GameStateListener::SubscribeToGameState() {
    if (subscribed_) return;
    MatchPhase* phase = MatchPhase::Current();
    // Stays unsubscribed without a current phase, so a later call can still subscribe.
    if (!phase) return;
    token_ = phase->onGameStateChanged.Subscribe([this](GameState s) { OnGameStateChanged(s); });
    source_ = phase;
    subscribed_ = true;
}

void GameStateListener::UnsubscribeFromGameState() {
    if (!subscribed_) return;
    if (MatchPhase* phase = source_.Get()) phase->onGameStateChanged.Unsubscribe(token_);
    source_.Reset();
    subscribed_ = false;
}

}  // namespace game
