// The match as a loop of waves: arrange, fight one wave of the schedule, take a reward (the
// building card popup after the first wave, the powerup panel after later ones), let the
// battlefield advance, arrange again, until the last wave is cleared or the match is lost.
// The fight button's one handler starts the next wave. Kills and cleared waves pay in-match
// coins; the turn banner shows the wave during a fight and the counter the waves fought.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "game/core/game_state.h"

namespace game {

struct GameData;
class Combatant;
class GameManager;
class ParametersManager;
class PowerUpContainer;
class PowerupDummy;
class WaveManager;

class MatchLoop : public engine::Component {
  public:
    enum class Reward { None, BuildingPopup, PowerupPanel };

    engine::Ref<WaveManager> waves;  // absent: one fight decides the match
    engine::Ref<PowerUpContainer> powerupPanel;
    engine::Ref<PowerupDummy> buildingPopup;
    engine::Ref<ParametersManager> parameters;
    const GameData* gamedata = nullptr;  // coinsPerKill and waveReward
    // The level's coin factor; the selected level's map buff when unset.
    std::function<float()> coinFactor;
    // Opens the powerup panel (the HUD hub's InitializePowerupContainer); the panel itself when
    // unset.
    std::function<void()> openPowerupPanel;
    // Starts the battlefield advance, which ends in CardsArrange; without one the match waits
    // `advanceSeconds` in Transitioning.
    std::function<void()> startAdvance;
    float advanceSeconds = 1.8f;
    std::string waveBannerFormat = "Wave {0}/{1}";
    glm::vec4 waveBannerColor{1.0f, 0.78f, 0.25f, 1.0f};

    void Start() override;
    void OnDestroy() override;

    // The fight button: ignored outside an arranging phase and after the match.
    void OnFightPressed();
    // The reward the match is waiting on, if any.
    Reward pendingReward() const { return pending_; }
    int wavesFought() const { return wavesFought_; }
    // A continued match has already fought this many waves.
    void ResumeAfterWaves(int fought) { wavesFought_ = fought; }
    // The reward a cleared wave (0-based) earns.
    static Reward RewardAfterWave(int waveIndex) {
        return waveIndex == 0 ? Reward::BuildingPopup : Reward::PowerupPanel;
    }
    // Coins paid so far by kills and cleared waves.
    float coinsEarned() const { return earned_; }

  private:
    void OnWaveCleared(int waveIndex);
    void OnCombatantDied(Combatant* c);
    void OnPhaseChanged(GameState state);
    void OpenReward(int waveIndex);
    void OnRewardClosed();
    void DismissReward();
    void Advance();
    void Pay(float amount);
    float CoinFactor() const;
    void ShowWaveLabel(bool shown);

    Reward pending_ = Reward::None;
    int wavesFought_ = 0;
    float earned_ = 0;
    float unpaid_ = 0;  // the fraction of a coin not paid yet
    bool subscribed_ = false;
    engine::Ref<GameManager> gm_;
    engine::EventToken phaseToken_ = 0, clearedToken_ = 0, deathToken_ = 0, overToken_ = 0;
    engine::Ref<engine::Component> troopSource_;
};

}  // namespace game
