/*
 * Drives a match from one wave to the next by reacting to events. Start subscribes to the game
 * manager, wave manager, troop manager and reward panels; a cleared wave then runs through
 * OnWaveCleared, OpenReward, OnRewardClosed and Advance, back to the arranging phase. pending_
 * links opening a reward to closing it and lets a single close move the match on. Enemy deaths and
 * cleared waves feed Pay, which hands out whole coins and carries the fraction. Most handlers stop
 * once gameOver is set, so a late event cannot restart a finished match.
 */
#include "game/match/match_loop.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/ui/graphic.h"
#include "game/content/game_data.h"
#include "game/core/coins_manager.h"
#include "game/core/pooled_unit.h"
#include "game/core/troop_manager.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/match/wave_manager.h"
#include "game/powerups/parameters_manager.h"
#include "game/powerups/power_up_container.h"
#include "game/powerups/powerup_popup.h"

namespace game {

void MatchLoop::Start() {
    // A second call would subscribe every handler again, and kills and waves would pay twice.
    if (subscribed_) return;
    subscribed_ = true;
    GameManager* gm = GameManager::Instance();
    gm_ = gm;
    // The callbacks capture this Ref instead of a raw pointer and test it on each call.
    engine::Ref<MatchLoop> self(this);
    if (gm) {
        // Installed before the UpdateTurnUI call below, so the first banner already counts waves.
        gm->movesCounter = [self] { return self ? self->wavesFought_ : 0; };
        phaseToken_ = gm->onGameStateChanged.Subscribe([self](GameState s) {
            if (self) self->OnPhaseChanged(s);
        });
        overToken_ = gm->onGameOver.Subscribe([self](bool) {
            if (self) self->DismissReward();
        });
        gm->UpdateTurnUI();
    }
    if (WaveManager* w = waves.Get())
        clearedToken_ = w->OnWaveCleared.Subscribe([self](int i) {
            if (self) self->OnWaveCleared(i);
        });
    if (TroopManager* tm = TroopManager::Instance()) {
        // Remembers the very manager subscribed to, so that OnDestroy unsubscribes there and not
        // from whatever Instance() returns by then.
        troopSource_ = engine::Ref<engine::Component>(tm);
        deathToken_ = tm->OnCombatantDied.Subscribe([self](Combatant* c) {
            if (self) self->OnCombatantDied(c);
        });
    }
    if (PowerUpContainer* panel = powerupPanel.Get()) {
        engine::Ref<GameManager> g(gm);
        // The opened and purchased hooks are filled only when empty, which keeps a handler set
        // elsewhere. onClosed is replaced regardless, because the loop cannot advance without
        // hearing of the close.
        if (!panel->onOpened)
            panel->onOpened = [g] {
                if (g) g->OnPowerupsMenuOpened();
            };
        if (!panel->onItemPurchased)
            panel->onItemPurchased = [g] {
                if (g) g->OnItemPurchased();
            };
        panel->onClosed = [self](bool) {
            if (self) self->OnRewardClosed();
        };
    }
    if (PowerupDummy* dummy = buildingPopup.Get())
        if (PowerupPopupManager* popup = dummy->powerupManager.Get()) {
            engine::Ref<GameManager> g(gm);
            if (!popup->onUpgradeSound)
                popup->onUpgradeSound = [g] {
                    if (g) g->OnItemPurchased();
                };
            popup->onPicked = [self](int) {
                if (self) self->OnRewardClosed();
            };
        }
}

void MatchLoop::OnDestroy() {
    if (GameManager* gm = gm_.Get()) {
        gm->onGameStateChanged.Unsubscribe(phaseToken_);
        gm->onGameOver.Unsubscribe(overToken_);
        gm->movesCounter = nullptr;
    }
    if (WaveManager* w = waves.Get()) w->OnWaveCleared.Unsubscribe(clearedToken_);
    if (auto* tm = dynamic_cast<TroopManager*>(troopSource_.Get()))
        tm->OnCombatantDied.Unsubscribe(deathToken_);
    subscribed_ = false;
}

// The coinFactor hook wins over the level's map buff, and a negative result from it counts as 0.
// With neither source the factor is 1.
float MatchLoop::CoinFactor() const {
    if (coinFactor) return std::max(0.0f, coinFactor());
    if (const Init* init = Init::instance()) return init->GetCurrentMapBuff().CoinBuffNet;
    return 1.0f;
}

// Three payments of 0.4 bring unpaid_ to 1.2: one coin is paid and 0.2 stays for later. earned_
// counts the full amounts, fractions included. The negated test also turns away NaN, which would
// otherwise stick in both sums.
void MatchLoop::Pay(float amount) {
    if (!(amount > 0)) return;
    earned_ += amount;
    unpaid_ += amount;
    // The small allowance lets a sum just short of a whole, such as 0.99995, pay its coin; the
    // clamp below then keeps the remainder from going negative.
    const float whole = std::floor(unpaid_ + 1e-4f);
    if (whole < 1.0f) return;
    unpaid_ = std::max(0.0f, unpaid_ - whole);
    if (CoinsManager* coins = CoinsManager::Instance()) coins->AddCoins(whole);
}

void MatchLoop::ShowWaveLabel(bool shown) {
    WaveManager* w = waves.Get();
    engine::Text* label = w ? w->waveProgressText.Get() : nullptr;
    if (label) label->gameObject().SetActive(shown);
}

void MatchLoop::OnPhaseChanged(GameState state) {
    // In a fight the banner shows the wave; the label under it would only repeat it.
    ShowWaveLabel(state != GameState::Combat);
}

void MatchLoop::OnFightPressed() {
    GameManager* gm = gm_.Get();
    if (!gm || gm->gameOver || gm->state != GameState::CardsArrange) return;
    WaveManager* w = waves.Get();
    if (w && w->GetTotalWaves() > 0) {
        // Set before the wave starts, so any banner refresh during the start has the new text.
        // Wave 2 of 5 reads "Wave 2/5" with the default format. The format is checked at run time,
        // and a malformed one throws.
        gm->turnTextEnemy = fmt::format(fmt::runtime(waveBannerFormat), w->DisplayedWaveNumber(),
                                        w->GetTotalWaves());
        gm->turnColorEnemy = waveBannerColor;
        // Counted ahead of the start so that movesCounter is right for a refresh made during it.
        // If the schedule refuses, 3 goes back to 2, and the UpdateTurnUI call below shows the
        // final count.
        ++wavesFought_;
        if (!w->OnFightPressed()) --wavesFought_;
        gm->UpdateTurnUI();
        return;
    }
    // Without a schedule the game manager starts the one fight that decides the match.
    ++wavesFought_;
    gm->OnWaveStart();
}

void MatchLoop::OnWaveCleared(int waveIndex) {
    GameManager* gm = gm_.Get();
    if (!gm || gm->gameOver) return;
    // The armies stand still until the next fight.
    gm->fight = false;
    if (gamedata) Pay(static_cast<float>(gamedata->waveReward) * CoinFactor());
    // Spent before the reward opens, so a temporary boost picked from that reward lasts through
    // the next wave.
    if (ParametersManager* p = parameters.Get()) p->ConsumeAll(UpgradeType::TemporaryAttackBoost);
    OpenReward(waveIndex);
}

// A building reward that cannot be shown is not swapped for the powerup panel: it falls through to
// the end and the match moves on.
void MatchLoop::OpenReward(int waveIndex) {
    GameManager* gm = gm_.Get();
    if (!gm) return;
    const Reward reward = RewardAfterWave(waveIndex);
    PowerupDummy* dummy = buildingPopup.Get();
    PowerupPopupManager* popup = dummy ? dummy->powerupManager.Get() : nullptr;
    if (reward == Reward::BuildingPopup && popup && !dummy->powerupOptions.empty() &&
        dummy->HasFreeCell()) {
        // Set before anything opens, because OnRewardClosed ignores a close while pending_ is
        // None, even one reported during the opening.
        pending_ = Reward::BuildingPopup;
        gm->SwitchGameState(GameState::Powerups);
        dummy->ShowPowerup();
        return;
    }
    PowerUpContainer* panel = powerupPanel.Get();
    PowerupsManager* offers = panel ? panel->powerupManager.Get() : nullptr;
    if (!offers) offers = PowerupsManager::Instance();
    if (reward == Reward::PowerupPanel && panel && offers && !offers->powerupDataArray.empty()) {
        pending_ = Reward::PowerupPanel;
        if (openPowerupPanel)
            openPowerupPanel();
        else
            panel->Init();
        // The panel enters Powerups when it opens; make sure of it either way.
        if (gm->state != GameState::Powerups) gm->SwitchGameState(GameState::Powerups);
        return;
    }
    // Nothing to hand out (no free cell for a card): straight on.
    pending_ = Reward::None;
    // Enters Powerups even with no reward, so phase listeners see the same order of phases as
    // after a real one.
    gm->SwitchGameState(GameState::Powerups);
    Advance();
}

void MatchLoop::DismissReward() {
    // A shot still in flight or a fire can end the match while a reward is open; the end panel
    // must not stay under it, nor the reward take a tap meant for the panel.
    if (pending_ == Reward::None) return;
    // Cleared before the roots are hidden: a close reported by the hiding then finds None and does
    // not advance the match.
    pending_ = Reward::None;
    if (PowerUpContainer* panel = powerupPanel.Get())
        if (engine::GameObject* root = panel->panelRoot.Get()) root->SetActive(false);
    if (PowerupDummy* dummy = buildingPopup.Get())
        if (PowerupPopupManager* popup = dummy->powerupManager.Get())
            if (engine::GameObject* root = popup->root.Get()) root->SetActive(false);
}

// Both the panel's close and the popup's pick end here. The first one clears pending_, so a
// repeated report cannot advance twice.
void MatchLoop::OnRewardClosed() {
    if (pending_ == Reward::None) return;
    pending_ = Reward::None;
    Advance();
}

void MatchLoop::Advance() {
    GameManager* gm = gm_.Get();
    if (!gm || gm->gameOver) return;
    // The hook takes over the whole advance, including the switch back to CardsArrange; the timer
    // below is not started.
    if (startAdvance) {
        startAdvance();
        return;
    }
    gm->SwitchGameState(GameState::Transitioning);
    engine::Ref<GameManager> g(gm);
    Invoke(advanceSeconds, [g] {
        // The match can end during the wait, so gameOver is tested again when the timer fires.
        if (g && !g->gameOver) g->SwitchGameState(GameState::CardsArrange);
    });
}

void MatchLoop::OnCombatantDied(Combatant* c) {
    GameManager* gm = gm_.Get();
    if (!gm || gm->gameOver || !c || c->characterTeam != CharacterTeam::Enemy) return;
    if (!dynamic_cast<PooledUnit*>(c)) return;  // forts and castles pay nothing
    if (gamedata) Pay(static_cast<float>(gamedata->coinsPerKill) * CoinFactor());
}

}  // namespace game
