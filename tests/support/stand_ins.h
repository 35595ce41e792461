// Stand-ins for tests that build a match scene without the game's own subsystems: a stationary
// combatant (a registry entry, or a hero that dies on Kill()), a fight button that starts the
// fight, and a scene hook that puts both into the match scene.
#pragma once

#include "engine/ui/selectable.h"
#include "game/core/combatant.h"
#include "game/core/game_state_listener.h"
#include "game/core/match_phase.h"
#include "game/core/troop_manager.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/ui_factory.h"

namespace game {

// Alive from its start, registered with its team while enabled, dying on Kill().
class StandInCombatant : public Combatant {
  public:
    bool initOnStart = true;

    void Start() override {
        if (initOnStart && !IsCharacterAlive) {
            IsCharacterAlive = true;
            RegisterWithTroopManager();
        }
    }
    void OnEnable() override {
        if (IsCharacterAlive) RegisterWithTroopManager();
    }
    void OnDisable() override {
        if (IsCharacterAlive) UnregisterWithTroopManager();
    }
    // Not alive any more, leaves its registry (which tests for a wiped-out side), raises OnDied.
    void Kill() {
        if (!IsCharacterAlive) return;
        IsCharacterAlive = false;
        UnregisterWithTroopManager();
        RaiseDied();
    }
};

// Shown while arranging; a press starts the fight.
class FightButtonStandIn : public GameStateListener {
  public:
    engine::Ref<engine::Button> button;

    void Start() override {
        GameStateListener::Start();
        if (bound_) return;
        if (auto* b = button.Get()) {
            b->onClick.AddListener([] {
                if (MatchPhase* phase = MatchPhase::Current()) phase->OnWaveStart();
            });
            bound_ = true;
        }
    }
    void OnGameStateChanged(GameState state) override {
        engine::Button* b = button.Get();
        if (!b) return;
        if (state == GameState::CardsArrange)
            b->gameObject().SetActive(true);
        else if (state == GameState::Combat)
            b->gameObject().SetActive(false);
    }

  private:
    bool bound_ = false;
};

// A match hook: a stand-in hero at the layout's hero position and the layout's fight button.
inline void AddStandInHeroAndFightButton(MatchBuildContext& c) {
    const MatchLayout& layout = c.content.matchLayout;
    engine::SpriteRenderer* heroSprite =
        ui::CreateSprite(c.scene, "Hero", &c.world, layout.hero, 2);
    auto* hero = heroSprite->gameObject().AddComponent<StandInCombatant>();
    hero->characterTeam = CharacterTeam::Player;
    c.hero = engine::Ref<Combatant>(hero);
    engine::Button* fight = ui::CreateButton(c.scene, "Fight Button", c.canvas, layout.fightButton);
    fight->gameObject().SetActive(false);
    auto* standIn = c.canvas.gameObject().AddComponent<FightButtonStandIn>();
    standIn->button = fight;
}

inline SceneHooks StandInHooks() {
    SceneHooks hooks;
    hooks.match.push_back(AddStandInHeroAndFightButton);
    return hooks;
}

}  // namespace game
