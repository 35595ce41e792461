// The match phase as every subsystem sees it: the current phase with its change event, the match's
// start and end flags, and the few requests a subsystem makes of the match controller. The
// controller (GameManager) is the one implementation; lower folders know only this interface.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/combatant.h"
#include "game/core/game_state.h"

namespace game {

class MatchPhase : public engine::Component {
  public:
    GameState state = GameState::Combat;
    // Raised on every phase switch, in subscription order, before the switch's own effects.
    engine::Event<GameState> onGameStateChanged;
    bool gameStarted = false;
    bool gameOver = false;
    // Troops move and fight only while this is set (cleared while arranging).
    bool fight = true;

    // The only way the phase changes.
    virtual void SwitchGameState(GameState newState) = 0;
    // The wipe-out test: only in Combat, before the match is over, never during scene teardown.
    virtual void CheckWinCondition() = 0;
    // The fight button: the arranging phase ends and the fight begins.
    virtual void OnWaveStart() = 0;
    virtual void OnWin() = 0;
    virtual void OnFail(Combatant* k = nullptr) = 0;

    // True when randomPercent >= an integer drawn from 1..100: 0 never, 100 always.
    static bool GetRandomBoolForPercent(float randomPercent);

    // The phase of the running match, or null outside a match.
    static MatchPhase* Current() { return current_.Get(); }

  protected:
    void BecomeCurrent() { current_ = this; }
    void LeaveCurrent() {
        if (current_.Get() == this) current_.Reset();
    }

  private:
    static inline thread_local engine::Ref<MatchPhase> current_;
};

}  // namespace game
