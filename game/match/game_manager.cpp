/*
 * Takes one match from arranging cards to a single result. Start enters CardsArrange, OnWaveStart
 * switches to Combat, and CheckWinCondition then reads the troop lists and calls OnWin or OnFail;
 * AbandonMatch ends the match when it is left early. Each ending sets gameOver, which blocks later
 * ones. Phase changes go through SwitchGameState, which keeps the listeners, the fight flag and
 * the hand and moves displays in step.
 */
#include "game/match/game_manager.h"

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "game/core/audio_manager.h"
#include "game/core/character_handler_pool.h"
#include "game/core/data_handler.h"
#include "game/core/diamond_manager.h"
#include "game/core/haptics.h"
#include "game/core/save_store.h"
#include "game/core/troop_manager.h"
#include "game/match/end_panels.h"
#include "game/match/init.h"
#include "game/match/progression_tracker.h"

namespace game {

// The balance belongs to diamondManager; the controller's property is a view of it.
int GameManager::Diamond() {
    return diamondManager::Diamond();
}
void GameManager::SetDiamond(int value) {
    diamondManager::SetDiamond(value);
}

void GameManager::OnSingletonAwake() {
    BecomeCurrent();
    engine::Runtime& rt = engine::Runtime::Get();
    rt.time.targetFrameRate = 60;
    rt.time.vSyncCount = 0;
    // The time scale belongs to the runtime, not to the scene, so a slowed or paused value could
    // otherwise carry over into this match.
    rt.time.SetTimeScale(1.0f);
}

void GameManager::Start() {
    StartGame();
    if (Combatant* hero = playerCH.Get()) {
        // The hero is remembered so that OnDestroy unsubscribes from this same object even if
        // playerCH has changed. Its death fails the match at once, whatever other troops are left.
        subscribedHero_ = hero;
        heroDeathToken_ = hero->OnDied.Subscribe([this](Combatant* k) { OnFail(k); });
    }
    if (auto* tracker = ProgressionTracker::Instance()) tracker->FireStartEvents(0);
    if (auto* audio = AudioManager::Instance()) audio->SubscribeGamanager();
}

void GameManager::OnDestroy() {
    if (Combatant* hero = subscribedHero_.Get()) hero->OnDied.Unsubscribe(heroDeathToken_);
    subscribedHero_.Reset();
    LeaveCurrent();
    Singleton::OnDestroy();
}

// Unloading the scene destroys troops too; without this test the emptied lists could be taken for
// a win or a loss.
bool GameManager::TearingDown() const {
    engine::Scene* s = gameObject().scene();
    return s && s->unloading();
}

void GameManager::SwitchGameState(GameState newState) {
    // Stored before the event, so listeners that read state see the new value. The fight flag and
    // the displays change only after they have run.
    state = newState;
    onGameStateChanged.Invoke(newState);
    if (newState == GameState::Combat) {
        fight = true;
        if (auto* hand = playerHandImage.Get()) hand->gameObject().SetActive(false);
        if (auto* moves = movesUIObject.Get()) moves->SetActive(false);
        // A side may already be empty as the fight begins (or its last member died while
        // arranging): the removal-driven test alone would never end such a match.
        CheckWinCondition();
    } else if (newState == GameState::CardsArrange) {
        fight = false;
        if (auto* hand = playerHandImage.Get()) hand->gameObject().SetActive(true);
        if (auto* moves = movesUIObject.Get()) moves->SetActive(true);
    }
}

void GameManager::StartGame() {
    // The pool is prepared before StartBattle announces the first state, so listeners find it
    // ready.
    if (auto* pool = characterHandlerPool.Get()) pool->InitPool();
    StartBattle();
}

void GameManager::StartBattle() {
    gameStarted = true;
    IsPlayerTurn = true;
    Moves = 1;
    SwitchGameState(GameState::CardsArrange);
    UpdateTurnUI();
}

void GameManager::OnWaveStart() {
    isteamActivated = true;
    SwitchGameState(GameState::Combat);
}

void GameManager::OnWaveOver(bool /*refresrStats*/) {
    isteamActivated = false;
    StopAllRoutines();
}

void GameManager::OnPowerupsMenuOpened() {
    SwitchGameState(GameState::Powerups);
}

void GameManager::CheckWinCondition() {
    if (state != GameState::Combat || gameOver || TearingDown()) return;
    auto* tm = TroopManager::Instance();
    if (!tm) return;
    // Destroyed troops still listed would keep a side from counting as empty. The player's side is
    // tested first, so if both are empty the match is lost. A blocked win is not remembered: this
    // check has to run again after the blocker clears.
    tm->PruneDestroyed();
    if (tm->allPlayerTroops.empty())
        OnFail(nullptr);
    else if (tm->allEnemyTroops.empty() && !WinBlocked())
        OnWin();
}

bool GameManager::WinBlocked() const {
    // Empty entries are skipped, since calling an empty std::function throws.
    for (auto& blocker : winBlockers)
        if (blocker && blocker()) return true;
    return false;
}

void GameManager::OnWin() {
    if (gameOver || TearingDown()) return;
    RequestHaptic(HapticKind::Success);
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(SoundType::WinSound, 1.0f);
    StopAllRoutines();
    // Set before the event and the panel, so a listener that calls back into an ending is turned
    // away.
    gameOver = true;
    onGameOver.Invoke(true);
    if (auto* panel = winPanel.Get()) {
        // Runs even when popups are off, because this call also pays the reward; displayPopups
        // decides only whether the panel is activated.
        panel->initializeThis(0);
        if (displayPopups) panel->gameObject().SetActive(true);
    }
    if (auto* init = Init::instance()) init->LevelFinished();
    if (auto* data = DataHandler::Instance()) data->ResetPreferences();
}

void GameManager::OnFail(Combatant* /*k*/) {
    if (gameOver || TearingDown()) return;
    onGameOver.Invoke(false);
    if (displayPopups) {
        if (auto* panel = failPanel.Get()) {
            panel->InitializeThis(0);
            panel->gameObject().SetActive(true);
        }
        Init::SetFailedOnce(1);
    }
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(SoundType::LoseSound, 1.0f);
    StopAllRoutines();
    gameOver = true;
    if (auto* tracker = ProgressionTracker::Instance()) tracker->LevelFailed();
}

// Leaving a running match counts as a failure, but without the game over event, the sound or the
// panel. If the match has already ended, only the trip home remains, so no second failure is
// recorded.
void GameManager::AbandonMatch() {
    if (!gameOver && !TearingDown()) {
        Init::SetFailedOnce(1);
        StopAllRoutines();
        gameOver = true;
        if (auto* tracker = ProgressionTracker::Instance()) tracker->LevelFailed();
    }
    HomeScreen(nullptr);
}

void GameManager::HomeScreen(Combatant* /*character*/) {
    if (auto* init = Init::instance()) init->LoadHomeScreen();
}

void GameManager::NextLevel() {
    if (auto* init = Init::instance()) init->LoadGame();
}

void GameManager::OnItemPurchased() {
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Upgrade, 1.0f);
}

void GameManager::UpdateTurnUI() {
    // When a counter is set it replaces the stored value, so the 1 from StartBattle is shown only
    // without one. At 0 or less the amount fades out; from 1 up it fades in.
    if (movesCounter) Moves = movesCounter();
    if (auto* t = turnTypeText.Get()) {
        t->SetText(IsPlayerTurn ? turnTextPlayer : turnTextEnemy);
        t->color = IsPlayerTurn ? turnColorPlayer : turnColorEnemy;
    }
    if (auto* t = turnAmountText.Get()) t->SetText(fmt::format("{0}", Moves));
    if (auto* group = turnAmountCanvasGroup.Get()) {
        engine::Tweens()
            .Fade(*group, Moves <= 0 ? 0.0f : 1.0f, turnFadeDuration)
            .SetTarget(&group->gameObject());
    }
}

}  // namespace game
