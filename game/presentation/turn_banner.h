// Keeps the match's turn banner on the phase: the combat turn's title and colour while the
// armies fight, the player's turn in every other phase.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/game_state.h"

namespace game {

class GameManager;

class TurnBanner : public engine::Component {
  public:
    // Whose turn the banner shows in a phase.
    static bool IsPlayerTurnIn(GameState state) { return state != GameState::Combat; }

    void Start() override;
    void OnDestroy() override;

  private:
    void Show(GameManager& gm, GameState state);

    engine::EventToken token_ = 0;
    engine::Ref<GameManager> source_;
};

}  // namespace game
