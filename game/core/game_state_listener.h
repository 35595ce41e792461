// The base of every component that reacts to match phase changes (drag controller, enemy
// builder, grid cells, shop): it subscribes once when it starts, in start order, and leaves
// when destroyed (or when disabled, if unsubscribeOnDisable). Handlers run before the phase
// switch's own effects (fight flag, hand picture, moves display).
#pragma once

#include "engine/core/object.h"
#include "game/core/game_state.h"

namespace game {

class MatchPhase;

class GameStateListener : public engine::Component {
  public:
    virtual void OnGameStateChanged(GameState state) = 0;

    // Derived classes that override these call the base.
    void Start() override { SubscribeToGameState(); }
    void OnDisable() override;
    void OnDestroy() override { UnsubscribeFromGameState(); }

  protected:
    bool unsubscribeOnDisable = false;
    void SubscribeToGameState();
    void UnsubscribeFromGameState();
    bool subscribed() const { return subscribed_; }

  private:
    bool subscribed_ = false;
    uint64_t token_ = 0;
    engine::Ref<MatchPhase> source_;
};

}  // namespace game
