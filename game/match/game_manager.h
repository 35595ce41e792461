// The match controller: holds the phase, broadcasts every phase change, freezes or releases
// the troops, shows the turn banner and resolves the end of a match as a win or a fail. The
// subsystems below the match see it only as the match phase (game/core/match_phase.h).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "game/core/character_team.h"
#include "game/core/combatant.h"
#include "game/core/game_state.h"
#include "game/core/match_phase.h"

namespace engine {
class Camera;
class Text;
class Image;
class CanvasGroup;
}  // namespace engine

namespace game {

class WinPanel;
class FailPanel;
class CharacterHandlerPool;

class GameManager : public engine::Singleton<GameManager, MatchPhase> {
  public:
    using GameState = game::GameState;

    int Moves = 0;
    // The hero: its death fails the match.
    engine::Ref<Combatant> playerCH;
    engine::Ref<WinPanel> winPanel;
    engine::Ref<FailPanel> failPanel;
    engine::Ref<engine::Camera> mainCam;
    // While any of these answers true, an empty enemy side does not win (a wave schedule with
    // waves left ends the match itself). The player-side fail is unaffected.
    std::vector<std::function<bool()>> winBlockers;
    bool WinBlocked() const;
    // The match was won (true) or lost (false), raised once, before its panel shows.
    engine::Event<bool> onGameOver;
    engine::Ref<engine::Image> playerHandImage;  // shown only while arranging; may be absent
    engine::Ref<engine::Text> turnTypeText;
    engine::Ref<engine::Text> turnAmountText;
    engine::Ref<engine::CanvasGroup> turnAmountCanvasGroup;
    std::string turnTextPlayer = "Your Turn";
    std::string turnTextEnemy = "Enemy's Turn";
    glm::vec4 turnColorPlayer{0, 1, 0, 1};
    glm::vec4 turnColorEnemy{1, 0, 0, 1};
    bool displayPopups = true;
    engine::Ref<engine::GameObject> movesUIObject;           // shown while arranging; may be absent
    engine::Ref<CharacterHandlerPool> characterHandlerPool;  // may be absent
    bool IsPlayerTurn = true;
    bool isteamActivated = false;
    // Seconds of the moves counter fade.
    float turnFadeDuration = 0.5f;
    // What the moves counter counts when set (the waves fought); Moves follows it at every
    // banner refresh.
    std::function<int()> movesCounter;

    // The persistent diamond balance ("Diamonds").
    static int Diamond();
    static void SetDiamond(int value);

    void Start() override;
    void OnDestroy() override;

    void SwitchGameState(GameState newState) override;
    void StartGame();
    void StartBattle();
    void OnWaveStart() override;
    void OnWaveOver(bool refresrStats);
    void OnPowerupsMenuOpened();
    void CheckWinCondition() override;
    void OnWin() override;
    void OnFail(Combatant* k = nullptr) override;
    void HomeScreen(Combatant* character = nullptr);
    // The player leaves the match for the home screen: a match still on counts as failed
    // (stored and reported as a fail, without the fail panel), then the home screen loads.
    void AbandonMatch();
    void NextLevel();
    void OnItemPurchased();
    void UpdateTurnUI();

  protected:
    void OnSingletonAwake() override;

  private:
    bool TearingDown() const;
    engine::EventToken heroDeathToken_ = 0;
    engine::Ref<Combatant> subscribedHero_;
};

}  // namespace game
