// The home screen between matches: the top bar with the saved coins and diamonds, the tab bar
// (upgrades, battle, skills) and its panels, the level-select screen that cross-fades with the
// home group, the settings panel, the coin burst and the level-up pop-up after a won level, and
// the offer to continue a saved match. The back key closes whatever is open on top.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/singleton.h"
#include "engine/render/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/meta/level_selection.h"
#include "game/meta/level_up_displayer.h"
#include "game/meta/panel_buttons.h"
#include "game/meta/settings_panel.h"
#include "game/meta/skills_container.h"
#include "game/meta/upgrades_button.h"

namespace game {

class HomeScreenManager : public engine::Singleton<HomeScreenManager> {
  public:
    engine::Ref<engine::CanvasGroup> homeScreenCanvasGroup, levelSelectCanvasGroup;
    engine::Ref<LevelSelectionContainer> levelContainer;
    engine::Ref<LevelSelectionManager> levelSelectionManager;
    std::vector<engine::Ref<UpgradesButton>> upgradeButtons;
    engine::Ref<engine::GameObject> upgradeButtonPanel;
    engine::Ref<engine::Text> coinsCount, diamondsCount;
    engine::Ref<engine::GameObject> GamePanel, homescreenpanel;  // carried
    engine::Ref<LevelUpDisplayer> levelUpDisplayer;
    engine::Ref<ButtonSelectionManager> buttonSelectionManager;
    engine::Ref<PanelButtons> SkillTreePanelButton;
    engine::Ref<engine::Button> SkillTreeButton;
    engine::Ref<engine::GameObject> tutorialHand;
    engine::Ref<engine::ParticleSystem> CoinBurst, ExpBurst;
    engine::Ref<SkillsContainerManager> skillTrack;
    engine::Ref<SettingsPanel> settingsPanel;
    engine::Ref<engine::Button> settingsButton;
    engine::Ref<engine::Button> playButton, levelSelectButton;
    // What the level-up pop-up says opened with the new level ("" when nothing did).
    engine::Ref<engine::Text> levelUpMessage;

    // The offer to continue a saved match, with its level line and two answers.
    engine::Ref<engine::GameObject> savedGamePopup;
    engine::Ref<engine::Text> savedGameText;
    engine::Ref<engine::Button> continueButton, discardButton;
    // The data set's fingerprint: a match saved on other data is not offered.
    std::string dataVersion;

    // The coin burst: icons that fly from `burstOrigin` to the counters.
    std::vector<engine::Ref<engine::Transform>> coinSprites, diamondSprites;
    engine::Ref<engine::Transform> burstOrigin, coinTarget, diamondTarget;
    float burstFlightSeconds = 0.55f;
    float burstStagger = 0.06f;

    // "LevelFailedPref": a level was failed recently.
    static bool LevelFailedPref();
    static void SetLevelFailedPref(bool value);
    // "SkillTreePref": the skill panel has been introduced (<= 0: not yet).
    static int SkillTreePref();
    static void SetSkillTreePref(int value);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetCanvasVisibility(engine::CanvasGroup* group, bool isVisible);
    void SetPanelInteractability(engine::CanvasGroup* group, bool interactable);
    void ToggleCanvasGroup(engine::CanvasGroup* from, engine::CanvasGroup* to);
    void OpenLevelSelection();
    void CloseLevelSelection();
    void StartBattle();
    // Answers to the saved-match offer: continue it, or throw it away.
    void LoadGame();
    void RejectGameLoad();
    void HandleGameSavePopupClosed();
    void SetUpgradePanel();
    void HandleLevelUpClosed();
    void PlaySkillTutorialAfterLevelUp();
    void RefreshShopNotification();
    void UpdateLevelContainer();
    void OpenSettings();
    // The back key: closes the panel on top; nothing when none is open.
    bool HandleBack();

    bool levelSelectOpen() const { return levelSelectOpen_; }
    bool savedGameOffered() const;
    bool burstPlaying() const { return burstPlaying_; }
    // The tab names the snapshot and tests use, in bar order.
    static const std::vector<std::string>& TabNames();

  private:
    void RefreshBalances();
    void ShowSavedGameOffer();
    void HideSavedGameOffer();
    void ShowLevelUp();
    engine::Routine PlayBurst(int coins, int diamonds);
    void Bind(engine::Ref<engine::Button> button, std::function<void()> fn);

    std::vector<std::pair<engine::Ref<engine::Button>, engine::EventToken>> bindings_;
    engine::Ref<CoinManagerGlobal> coinSource_;
    engine::EventToken coinToken_ = 0;
    engine::Ref<diamondManager> diamondSource_;
    engine::EventToken diamondToken_ = 0;
    engine::EventToken levelUpToken_ = 0;
    engine::EventToken skillUnlockToken_ = 0;
    bool levelSelectOpen_ = false;
    bool burstPlaying_ = false;
    bool levelUpPending_ = false;
    bool started_ = false;
};

}  // namespace game
