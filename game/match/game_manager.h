// The match controller: holds the phase, broadcasts every phase change, freezes or releases
// the troops, shows the turn banner and resolves the end of a match as a win or a fail. It is
// also the match scene's hub of shared references.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/singleton.h"
#include "game/content/game_data.h"
#include "game/core/character_team.h"
#include "game/core/combatant.h"
#include "game/core/game_state.h"

namespace engine {
class Camera;
class Text;
class Image;
class CanvasGroup;
}  // namespace engine

namespace game {

struct BuildingsDataAll;
struct WeaponsDataAll;
class WinPanel;
class FailPanel;
class DragManager;
class GameInitializer;
class ParametersManager;
class PowerupsManager;
class HomeScreenManager;
class CharacterHandlerPool;

class GameManager : public engine::Singleton<GameManager> {
  public:
    using GameState = game::GameState;

    const game::BuildingsDataAll* BuildingsDataAll = nullptr;
    std::vector<CharacterType> InitialDeck;  // carried
    // Carried card backgrounds (sprite ids).
    std::string cardBgActive, cardBgNegative, cardBgInactive, movesIcon, cardBgMid, cardBgNormal,
        cardBgRare, cardBgPremium, cardBgUltraPremium, cardBgSurprise, surpriseCardBgInactive;
    int Moves = 0;
    // The hero: its death fails the match.
    engine::Ref<Combatant> playerCH;
    engine::Ref<WinPanel> winPanel;
    engine::Ref<FailPanel> failPanel;
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<game::DragManager> DragManager;
    const WeaponsDataAll* AllWeaponData = nullptr;
    const GameData* gamedata = nullptr;
    GameState state = GameState::Combat;
    // Raised on every phase switch, in subscription order, before the switch's own effects.
    engine::Event<GameState> onGameStateChanged;
    // While any of these answers true, an empty enemy side does not win (a wave schedule with
    // waves left ends the match itself). The player-side fail is unaffected.
    std::vector<std::function<bool()>> winBlockers;
    bool WinBlocked() const;
    engine::Ref<GameInitializer> gameInitializer;                // carried
    engine::Ref<engine::GameObject> shopPanel;                   // carried
    CharacterTeam currentAttackingTeam = CharacterTeam::Player;  // carried
    engine::Ref<ParametersManager> playerParams;
    engine::Ref<engine::Image> playerHandImage;  // shown only while arranging; may be absent
    bool gameStarted = false;
    engine::Event<Combatant*> OnZombiesDied;  // nothing raises it
    engine::Ref<engine::Text> turnTypeText;
    engine::Ref<engine::Text> turnAmountText;
    engine::Ref<engine::CanvasGroup> turnAmountCanvasGroup;
    std::string turnTextPlayer = "Your Turn";
    std::string turnTextEnemy = "Enemy's Turn";
    glm::vec4 turnColorPlayer{0, 1, 0, 1};
    glm::vec4 turnColorEnemy{1, 0, 0, 1};
    bool displayPopups = true;
    engine::Ref<engine::GameObject> movesUIObject;  // shown while arranging; may be absent
    int EnemyBulletLayerMask = 0, PlayerBulletLayerMask = 0;  // carried
    std::string GridBgActivated, GridBGDeactivated;           // carried
    engine::Ref<game::PowerupsManager> PowerupsManager;       // carried
    engine::Ref<CharacterHandlerPool> characterHandlerPool;   // may be absent
    std::vector<std::string> GridSpriteArray;                 // carried
    bool IsPlayerTurn = true;
    bool isteamActivated = false;
    bool gameOver = false;
    glm::vec4 gridLockedColor{0.5f, 0.5f, 0.5f, 1}, gridOccupiedColor{1, 1, 1, 1},
        gridDefaultColor{1, 1, 1, 1};
    bool fight = true;
    engine::Ref<game::HomeScreenManager> HomeScreenManager;  // carried
    glm::vec4 gridMergeableColor{0.6f, 1, 0.6f, 1}, gridAssumeColor{1, 1, 0.6f, 1};
    // Seconds of the moves counter fade.
    float turnFadeDuration = 0.5f;

    // The persistent diamond balance ("Diamonds").
    static int Diamond();
    static void SetDiamond(int value);

    void Start() override;
    void OnDestroy() override;

    // The only way the phase changes.
    void SwitchGameState(GameState newState);
    void StartGame();
    void StartBattle();
    void OnWaveStart();
    void OnWaveOver(bool refresrStats);
    void OnPowerupsMenuOpened();
    // The wipe-out test: only in Combat, before the match is over, never during scene teardown.
    void CheckWinCondition();
    void OnWin();
    void OnFail(Combatant* k = nullptr);
    void HomeScreen(Combatant* character = nullptr);
    void NextLevel();
    void OnItemPurchased();
    // True when randomPercent >= an integer drawn from 1..100: 0 never, 100 always.
    static bool GetRandomBoolForPercent(float randomPercent);
    void UpdateTurnUI();

  protected:
    void OnSingletonAwake() override;

  private:
    bool TearingDown() const;
    engine::EventToken heroDeathToken_ = 0;
    engine::Ref<Combatant> subscribedHero_;
};

}  // namespace game
