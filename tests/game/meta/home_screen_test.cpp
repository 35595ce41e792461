// The home screen on the authored data: tabs and their locks, the settings panel, the back key,
// the level-up pop-up, level select, and what the purchases made there do in the next match.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/services/services.h"
#include "engine/setup/standard_systems.h"
#include "engine/ui/selectable.h"
#include "game/combat/unified_character_handler.h"
#include "game/core/coin_manager_global.h"
#include "game/core/diamond_manager.h"
#include "game/match/game_manager.h"
#include "game/match/init.h"
#include "game/meta/home_screen_manager.h"
#include "game/presentation/key_code_commands.h"
#include "game/scenes/game_scenes.h"
#include "game/scenes/standard_hooks.h"
#include "support/runtime_fixture.h"

using namespace game;

namespace {

// The memory store lives for the whole test while runtimes come and go. A test therefore writes
// the saved values first and calls OpenHome() after them, and a second OpenHome() acts like a
// restart on the same save.
class HomeScreen : public ::testing::Test {
  protected:
    std::unique_ptr<engine::KeyValueStore> store = game::testing::OpenMemoryStore();
    engine::LogCapture log;
    engine::ScopedRecordingServices services;
    std::unique_ptr<engine::Runtime> rt;

    void TearDown() override {
        // The runtime goes down while the save store is still bound. The global binding is cleared
        // next, before the store member itself is destroyed, so no later test finds a dangling
        // pointer.
        rt.reset();
        BindSaveStore(nullptr);
    }

    // Starts the game as a returning player would, on the prepared store, and waits for home.
    void OpenHome(HookOptions options = {}) {
        // One runtime at a time: the last one goes before the next is made.
        rt.reset();
        rt = std::make_unique<engine::Runtime>();
        engine::InstallStandardSystems(*rt);
        store->SetInt("NewPlayer", 1);
        auto content = LoadGameContent(engine::DataDir(FORTMERGE_DATA_DIR));
        // A failed ASSERT returns from this helper only. The calling test carries on, so the first
        // failure reported is the one to look at.
        ASSERT_TRUE(content) << content.Error();
        RegisterScenes(*rt, *content, *store, MakeStandardHooks(*content, options));
        rt->scenes.LoadScene(kBootSceneIndex);
        rt->StepSeconds(0.8);
        ASSERT_EQ(rt->scenes.activeBuildIndex(), kHomeSceneIndex);
        ASSERT_NE(Home(), nullptr);
    }

    // Looked up anew on each call, because a second OpenHome() replaces the manager and everything
    // below it.
    HomeScreenManager* Home() const { return HomeScreenManager::Instance(); }
    engine::Button* ButtonNamed(const std::string& name) const {
        engine::GameObject* go = rt->scenes.activeScene()->Find(name);
        // Null both for a missing object and for one without a Button. Press() turns that into a
        // failure that carries the name.
        return go ? go->GetComponent<engine::Button>() : nullptr;
    }
    void Press(const std::string& name) {
        engine::Button* b = ButtonNamed(name);
        ASSERT_NE(b, nullptr) << name;
        // Calls the button directly instead of sending a pointer event, then lets 0.3 s pass for
        // the animations that follow a press.
        b->Press();
        rt->StepSeconds(0.3);
    }
    std::string Tab() const {
        // A negative index means that no tab is selected. It is returned as an empty name, since
        // it must not be used to index TabNames().
        const int i = Home()->buttonSelectionManager->activeIndex();
        return i < 0 ? "" : HomeScreenManager::TabNames()[static_cast<size_t>(i)];
    }
    void Back() {
        engine::InputSystem* input = rt->GetSystem<engine::InputSystem>();
        // The key is held for one step and then released, so the screen sees a single press. The
        // 0.6 s afterwards lets a closing fade finish before the test looks at the result.
        input->InjectKey(engine::Key::Escape, true);
        rt->Step();
        input->InjectKey(engine::Key::Escape, false);
        rt->StepSeconds(0.6);
    }
};

}  // namespace

TEST_F(HomeScreen, TabsOpenTheirPanelsAndLockedOnesStayShut) {
    // Level index 1 is the last at which the Skills tab is locked here; with 2 saved, the pop-up
    // test below finds it unlocked.
    store->SetInt("LevelUnlocked", 1);
    OpenHome();
    EXPECT_EQ(Tab(), "Battle");
    PanelButtons* upgrades = Home()->buttonSelectionManager->panelButtons[0].Get();
    PanelButtons* skills = Home()->SkillTreePanelButton.Get();
    EXPECT_FALSE(upgrades->locked);
    EXPECT_TRUE(skills->locked);
    EXPECT_TRUE(skills->lockSprite->activeSelf());
    EXPECT_FALSE(skills->Button->interactable);
    // A locked tab cannot be opened, not even from code.
    skills->Activate();
    EXPECT_EQ(Tab(), "Battle");
    Press("Tab Upgrades");
    EXPECT_EQ(Tab(), "Upgrades");
    EXPECT_TRUE(Home()->upgradeButtonPanel->activeSelf());
    // Pressing the selected tab again changes nothing.
    const glm::vec2 raised = upgrades->rectTransform->anchoredPosition();
    Press("Tab Upgrades");
    EXPECT_EQ(Tab(), "Upgrades");
    EXPECT_TRUE(Home()->upgradeButtonPanel->activeSelf());
    // A selected tab is moved away from its default position. Comparing the exact position shows
    // that a second press does not move it again from where it stands.
    EXPECT_EQ(upgrades->rectTransform->anchoredPosition(), raised);
    Press("Tab Battle");
    EXPECT_EQ(Tab(), "Battle");
    EXPECT_FALSE(Home()->upgradeButtonPanel->activeSelf());
    EXPECT_EQ(upgrades->rectTransform->anchoredPosition(), upgrades->defaultPos);
}

TEST_F(HomeScreen, ARecentFailIsForgottenOnlyBeforeTheThirdLevel) {
    // Both values go through the same store, so the fail mark is written again in each round; the
    // first round clears it.
    for (int unlocked : {2, 3}) {
        SCOPED_TRACE(unlocked);
        store->SetInt("LevelUnlocked", unlocked);
        store->SetInt("LevelFailedPref", 1);
        OpenHome();
        // With 2 unlocked the mark is reset to 0 while home opens. With 3 it is still 1.
        EXPECT_EQ(store->GetInt("LevelFailedPref"), unlocked == 2 ? 0 : 1);
    }
}

TEST_F(HomeScreen, TheMuteSwitchShowsOnWhileSoundIsOffAndActsAtOnce) {
    store->SetInt("SoundSettings", 0);
    OpenHome();
    // The saved mute is already in force when home opens, before the settings panel has been
    // shown.
    EXPECT_FLOAT_EQ(engine::Services::Audio().GetGlobalVolume(), 0.0f);
    Press("Settings Button");
    SettingsPanel* settings = Home()->settingsPanel.Get();
    ASSERT_TRUE(settings->isOpen());
    EXPECT_TRUE(settings->soundToggle->isOn());     // on: sound is off
    EXPECT_FALSE(settings->hapticsToggle->isOn());  // off: vibration is on
    // The switch is the inverse of the saved value: off stores 1 and restores full volume, on
    // stores 0 and silences. Both the store and the volume must follow in the same call, as no
    // step runs in between.
    settings->soundToggle->SetIsOn(false);
    EXPECT_EQ(store->GetInt("SoundSettings"), 1);
    EXPECT_FLOAT_EQ(engine::Services::Audio().GetGlobalVolume(), 1.0f);
    // Haptics use the same inversion, so switching on stores 0.
    settings->hapticsToggle->SetIsOn(true);
    EXPECT_EQ(store->GetInt("VibrationsHaptics"), 0);
    settings->soundToggle->SetIsOn(true);
    EXPECT_EQ(store->GetInt("SoundSettings"), 0);
    EXPECT_FLOAT_EQ(engine::Services::Audio().GetGlobalVolume(), 0.0f);
}

TEST_F(HomeScreen, PrivacyAndTermsOpenTheAddressesOfTheDataOnly) {
    // A saved value under any name never steers the address.
    store->SetString("privacyPolicyUrl", "file:///etc/passwd");
    OpenHome();
    Press("Settings Button");
    Press("Privacy Button");
    Press("Terms Button");
    // The recording services collect the addresses in the order they were opened, so the test can
    // compare them without a browser.
    const auto& opened = services.browser().opened();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://fortmerge.example.com/privacy");
    EXPECT_EQ(opened[1], "https://fortmerge.example.com/terms");
    Press("Quit Button");
    // Quit only raises a request on the runtime, which is why the test can go on and read it.
    EXPECT_TRUE(rt->quitRequested());
}

TEST_F(HomeScreen, TheBackKeyClosesWhatIsOnTopAndOtherwiseDoesNothing) {
    store->SetInt("LevelUnlocked", 2);
    OpenHome();
    // With nothing open, the key must neither leave the scene nor change the tab.
    Back();
    EXPECT_EQ(rt->scenes.activeBuildIndex(), kHomeSceneIndex);
    EXPECT_EQ(Tab(), "Battle");
    Press("Settings Button");
    ASSERT_TRUE(Home()->settingsPanel->isOpen());
    Back();
    EXPECT_FALSE(Home()->settingsPanel->isOpen());
    Press("Levels Button");
    ASSERT_TRUE(Home()->levelSelectOpen());
    Back();
    EXPECT_FALSE(Home()->levelSelectOpen());
    // Closing level select has to undo both halves of the cross-fade. Home must be opaque and
    // accept input again, and the hidden canvas must stop blocking raycasts, or it would swallow
    // the presses meant for home.
    EXPECT_FLOAT_EQ(Home()->homeScreenCanvasGroup->alpha, 1.0f);
    EXPECT_TRUE(Home()->homeScreenCanvasGroup->interactable);
    EXPECT_FALSE(Home()->levelSelectCanvasGroup->blocksRaycasts);
}

TEST_F(HomeScreen, TheLevelUpPopUpComesFirstAndItsContinueOpensTheNewTab) {
    store->SetInt("LevelUnlocked", 2);
    // Levels are saved from zero and shown from one. The newly reached index 2 therefore appears
    // as 3, with 2 as the level before it.
    store->SetInt("currentLevelSelected", 2);
    store->SetInt("LevelUpDone", 1);
    OpenHome();
    LevelUpDisplayer* popup = Home()->levelUpDisplayer.Get();
    ASSERT_TRUE(popup->showing());
    EXPECT_EQ(popup->previousLevelText->text, "2");
    EXPECT_EQ(popup->currentLevelText->text, "3");
    EXPECT_EQ(Home()->levelUpMessage->text, "Skills unlocked!");
    // Until it is closed the tabs show the locks of before the rise.
    EXPECT_TRUE(Home()->SkillTreePanelButton->locked);
    // Continue does three things at once: it hides the pop-up, applies the new locks to the tabs
    // and clears LevelUpDone, so that the same rise is not announced at the next visit.
    Press("Level Up Continue");
    EXPECT_FALSE(popup->showing());
    EXPECT_FALSE(Home()->SkillTreePanelButton->locked);
    EXPECT_EQ(store->GetInt("LevelUpDone"), 0);
    // The back key closes it as its continue would.
    store->SetInt("LevelUpDone", 1);
    OpenHome();
    ASSERT_TRUE(Home()->levelUpDisplayer->showing());
    Back();
    // The pop-up is fetched again through Home(), because the pointer taken above died with the
    // first runtime.
    EXPECT_FALSE(Home()->levelUpDisplayer->showing());
    EXPECT_EQ(store->GetInt("LevelUpDone"), 0);
}

TEST_F(HomeScreen, LevelSelectKeepsLockedLevelsShutAndPicksAnUnlockedOne) {
    store->SetInt("LevelUnlocked", 1);
    store->SetInt("currentLevelSelected", 1);
    OpenHome();
    LevelSelectionManager* select = Home()->levelSelectionManager.Get();
    ASSERT_EQ(select->cards.size(), 30u);
    EXPECT_FALSE(select->cards[1]->lockIcon->activeSelf());  // LevelUnlocked itself is open
    EXPECT_TRUE(select->cards[2]->lockIcon->activeSelf());
    Press("Levels Button");
    rt->StepSeconds(0.3);  // the cross-fade takes no presses
    // The carousel opens on the saved level, index 1, and not at its start.
    EXPECT_EQ(select->scrollBarCustom->targetIndex, 1);
    EXPECT_TRUE(select->SelectButton->interactable);
    // Scrolling is only a preview. It moves the target to locked level 2 and disables Select,
    // while the saved choice stays at 1.
    Press("Carousel Right");
    EXPECT_EQ(select->targetIndexSelected, 2);
    EXPECT_FALSE(select->SelectButton->interactable);
    select->cards[2]->OnLevelSelected();  // a locked card does nothing
    EXPECT_EQ(Init::CurrentLevelSelected(), 1);
    EXPECT_TRUE(Home()->levelSelectOpen());
    // Pressing an unlocked card stores the choice and closes the panel, and the level container on
    // home is refreshed to index 0 with the name and map of that level.
    select->cards[0]->button->Press();
    rt->StepSeconds(0.6);
    EXPECT_EQ(Init::CurrentLevelSelected(), 0);
    EXPECT_FALSE(Home()->levelSelectOpen());
    EXPECT_EQ(Home()->levelContainer->levelIndex, 0);
    EXPECT_EQ(Home()->levelContainer->levelNameText->text, "Green Meadow");
    EXPECT_EQ(Home()->levelContainer->mapIdText->text, " Map 1");
    // Play twice, and again during the fade: one fade into the match.
    engine::Button* play = ButtonNamed("Play");
    play->Press();
    play->Press();
    rt->StepSeconds(0.1);
    play->Press();
    // The time counts from the first press: 0.1 + 0.25 s brings up the match scene, and the press
    // in between must not delay or repeat the change.
    rt->StepSeconds(0.25);
    EXPECT_EQ(rt->scenes.activeBuildIndex(), 2);
}

TEST_F(HomeScreen, BoughtUpgradesAndSkillsAreInTheNextMatchsHero) {
    // The amounts are chosen to be traceable. Three upgrades at 2 diamonds each leave 44 of 50,
    // and the 40 coins cover exactly the second skill card after the free first one.
    store->SetInt("LevelUnlocked", 2);
    store->SetInt("Diamonds", 50);
    store->SetInt("Coins", 40);
    OpenHome();
    Press("Tab Upgrades");
    Press("Upgrade hero Health");        // +20 % of 900
    Press("Upgrade hero AttackDamage");  // +5
    Press("Upgrade hero Armor");         // +5
    Press("Tab Skills");
    // The same button serves the whole track: once a card is bought, the next press applies to the
    // following card.
    Press("Skill Buy");  // the free first card: attack level 2
    Press("Skill Buy");  // 40 coins: maximum health level 2
    EXPECT_EQ(store->GetInt("SkillsLevel0"), 2);
    EXPECT_EQ(store->GetInt("SkillsLevel1"), 2);
    EXPECT_EQ(CoinManagerGlobal::Coins(), 0);
    EXPECT_EQ(diamondManager::Diamond(), 50 - 2 - 2 - 2);
    Press("Tab Battle");
    Press("Play");
    rt->StepSeconds(0.6);
    ASSERT_EQ(rt->scenes.activeBuildIndex(), 2);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    auto* hero = dynamic_cast<UnifiedCharacterHandler*>(gm->playerCH.Get());
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(hero->buffsAndParams);
    // Level 2's map buff scales the definition's net stats; the skills add on the base.
    const Map::BMapBuff buff = Init::instance()->GetCurrentMapBuff();
    const BuffsAndParams& b = *hero->buffsAndParams;
    // The bought 20 % (180) joins the base of 900 before the map factor is applied. The skill's 10
    // % is taken from the plain 900 and added last, so its 90 is not scaled.
    EXPECT_FLOAT_EQ(b.TotalHealth, (900.0f + 180.0f) * buff.HPbuffNet + 90.0f);
    // The same order holds for attack: 30 + 5 is scaled, then 10 % of the base 30 is added as 3.
    EXPECT_FLOAT_EQ(b.AttacksDamage, (30.0f + 5.0f) * buff.AttackBuffNet + 3.0f);
    EXPECT_EQ(b.Armour, 25);  // defence was not bought
}

TEST_F(HomeScreen, TestingKeyBindingsExistOnlyWithDebugKeys) {
    OpenHome();
    EXPECT_EQ(rt->scenes.activeScene()->FindObjectOfType<KeyCodeCommands>(), nullptr);
    // Opening home again with the option set is enough. The store is unchanged, so the hook option
    // alone decides whether the component exists.
    OpenHome({.debugKeys = true});
    auto* keys = rt->scenes.activeScene()->FindObjectOfType<KeyCodeCommands>();
    ASSERT_NE(keys, nullptr);
    engine::InputSystem* input = rt->GetSystem<engine::InputSystem>();
    input->InjectKey(engine::Key::G, true);
    rt->Step();
    input->InjectKey(engine::Key::G, false);
    rt->Step();
    // One press of G on a profile without coins gives 100. The key is released after one step.
    EXPECT_EQ(CoinManagerGlobal::Coins(), 100);
}
