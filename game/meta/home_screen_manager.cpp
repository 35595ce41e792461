/*
 * Wires the home screen's buttons and balance events once in Start, then decides what the player
 * sees first: the saved-match offer, the coin burst or the level-up pop-up. Start takes its cues
 * from flags on Init; PlayCoins and PlayExp are cleared as they are read, LevelUpDone when the
 * pop-up closes. While burstPlaying_ is set, PlayBurst alone writes the two counters, and at its
 * end it opens a level-up pop-up that is pending. Callbacks hold a Ref to the screen and test it,
 * and OnDestroy removes the listeners by their stored tokens.
 */
#include "game/meta/home_screen_manager.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/tween/tween_system.h"
#include "game/core/extension_class.h"
#include "game/core/save_store.h"
#include "game/match/init.h"
#include "game/match/saved_match.h"

namespace game {

namespace {
constexpr const char* kLevelFailedPref = "LevelFailedPref";
constexpr const char* kSkillTreePref = "SkillTreePref";
constexpr float kCrossFadeSeconds = 0.5f;

// The tween is tagged with the game object, the same key the kill uses, so a punch that arrives
// while another runs replaces it instead of stacking on a scale already in motion.
void Punch(engine::Transform* t, float amount) {
    if (!t) return;
    engine::Tweens().KillTweens(&t->gameObject(), true);
    engine::Tweens()
        .PunchScale(*t, glm::vec3(amount, amount, 0.0f), 0.3f, 6)
        .SetTarget(&t->gameObject())
        .SetUpdate(true);
}
}  // namespace

bool HomeScreenManager::LevelFailedPref() {
    // Only a stored 1 counts as true; a missing key reads as 0 and so as false.
    return prefs::GetInt(kLevelFailedPref, 0) == 1;
}
void HomeScreenManager::SetLevelFailedPref(bool value) {
    prefs::SetInt(kLevelFailedPref, value ? 1 : 0);
}
int HomeScreenManager::SkillTreePref() {
    return prefs::GetInt(kSkillTreePref, 0);
}
void HomeScreenManager::SetSkillTreePref(int value) {
    prefs::SetInt(kSkillTreePref, value);
}

// ShowLevelUp indexes this list with a tab's position in the bar's panelButtons, so the two orders
// must match.
const std::vector<std::string>& HomeScreenManager::TabNames() {
    static const std::vector<std::string> names = {"Upgrades", "Battle", "Skills"};
    return names;
}

// Keeps each listener token beside a Ref to its button, so that OnDestroy can remove the listener
// if the button still exists. An unset button is skipped and leaves no entry.
void HomeScreenManager::Bind(engine::Ref<engine::Button> button, std::function<void()> fn) {
    if (auto* b = button.Get())
        bindings_.emplace_back(button, b->onClick.AddListener(std::move(fn)));
}

void HomeScreenManager::Start() {
    // A second run would add every listener again, and one press would then run its handler twice.
    if (started_) return;
    started_ = true;
    SetCanvasVisibility(homeScreenCanvasGroup.Get(), true);
    SetCanvasVisibility(levelSelectCanvasGroup.Get(), false);

    // The listeners capture this Ref by value instead of the raw pointer, so a callback that fires
    // after the screen is gone does nothing.
    engine::Ref<HomeScreenManager> self(this);
    Bind(playButton, [self] {
        if (self) self->StartBattle();
    });
    Bind(levelSelectButton, [self] {
        if (self) self->OpenLevelSelection();
    });
    Bind(settingsButton, [self] {
        if (self) self->OpenSettings();
    });
    Bind(continueButton, [self] {
        if (self) self->LoadGame();
    });
    Bind(discardButton, [self] {
        if (self) self->RejectGameLoad();
    });
    if (auto* c = CoinManagerGlobal::Instance()) {
        // The source is remembered with its token, so OnDestroy unsubscribes from the object that
        // issued the token and need not ask Instance() again.
        coinSource_ = c;
        coinToken_ = c->OnCoinValueChanged.Subscribe([self] {
            if (!self) return;
            // During the burst the counters are climbing from the old balance, and a refresh would
            // jump them to the final one. The shop dot does not depend on the counters, so it is
            // updated either way.
            if (!self->burstPlaying_) self->RefreshBalances();
            self->RefreshShopNotification();
        });
    }
    if (auto* d = diamondManager::Instance()) {
        diamondSource_ = d;
        diamondToken_ = d->OnDiamondValueChanged.Subscribe([self] {
            if (self && !self->burstPlaying_) self->RefreshBalances();
        });
    }

    UpdateLevelContainer();
    int coinsWon = 0, diamondsWon = 0;
    bool burst = false;
    if (Init* init = Init::instance()) {
        if (init->PlayCoins) {
            burst = true;
            // A negative win counts as zero; otherwise PlayBurst would start its counters above
            // the saved balance and count down.
            coinsWon = std::max(0, init->coinsWon);
            diamondsWon = std::max(0, init->diamondsWon);
            // Cleared at once, so the next home screen does not replay the same win.
            init->PlayCoins = false;
        }
        if (init->PlayExp) {
            if (auto* p = ExpBurst.Get()) p->Play();
            init->PlayExp = false;
        }
    }
    RefreshBalances();
    // This has to come before the branch below, because it sets levelUpPending_, which decides
    // whether a level-up pop-up follows.
    HandleGameSavePopupClosed();
    ShowSavedGameOffer();
    // With a burst, the pop-up is left to the end of PlayBurst so that it waits for the icons;
    // only without one is it opened here.
    if (burst) {
        if (auto* p = CoinBurst.Get()) p->Play();
        StartRoutine(PlayBurst(coinsWon, diamondsWon));
    } else if (levelUpPending_) {
        ShowLevelUp();
    }
    RefreshShopNotification();
}

void HomeScreenManager::OnDestroy() {
    for (auto& [ref, token] : bindings_)
        if (auto* b = ref.Get()) b->onClick.RemoveListener(token);
    bindings_.clear();
    // A token of 0 means nothing was subscribed, so a source is touched only when it is still
    // alive and a token is held.
    if (auto* c = coinSource_.Get(); c && coinToken_) c->OnCoinValueChanged.Unsubscribe(coinToken_);
    if (auto* d = diamondSource_.Get(); d && diamondToken_)
        d->OnDiamondValueChanged.Unsubscribe(diamondToken_);
    if (auto* l = levelUpDisplayer.Get(); l && levelUpToken_)
        l->OnContinue.Unsubscribe(levelUpToken_);
    if (auto* s = SkillTreePanelButton.Get(); s && skillUnlockToken_)
        s->OnUnlocked.Unsubscribe(skillUnlockToken_);
    coinToken_ = diamondToken_ = levelUpToken_ = skillUnlockToken_ = 0;
    Singleton::OnDestroy();
}

void HomeScreenManager::RefreshBalances() {
    if (auto* t = coinsCount.Get())
        t->SetText(ExtensionClass::ToKMB(static_cast<float>(CoinManagerGlobal::Coins())));
    if (auto* t = diamondsCount.Get())
        t->SetText(ExtensionClass::ToKMB(static_cast<float>(diamondManager::Diamond())));
}

// ---- Groups ----------------------------------------------------------------------------------

void HomeScreenManager::SetCanvasVisibility(engine::CanvasGroup* group, bool isVisible) {
    if (!group) return;
    // A fade still running on the group would go on writing alpha over the value set here, so it
    // is killed first.
    engine::Tweens().KillTweens(group);
    group->alpha = isVisible ? 1.0f : 0.0f;
    group->interactable = isVisible;
    group->blocksRaycasts = isVisible;
}

// Changes only whether the group takes input and leaves its alpha and tweens alone, which lets
// ToggleCanvasGroup block presses on a group that is still visible.
void HomeScreenManager::SetPanelInteractability(engine::CanvasGroup* group, bool interactable) {
    if (!group) return;
    group->interactable = interactable;
    group->blocksRaycasts = interactable;
}

void HomeScreenManager::ToggleCanvasGroup(engine::CanvasGroup* from, engine::CanvasGroup* to) {
    if (!from || !to) return;
    // Both groups are put in their starting state first, so a toggle made during an earlier
    // cross-fade begins at alpha 1 and 0 and not wherever that fade stood.
    SetCanvasVisibility(from, true);
    SetCanvasVisibility(to, false);
    // Nothing takes a press while the two groups cross.
    SetPanelInteractability(from, false);
    engine::Ref<engine::CanvasGroup> f(from), t(to);
    engine::Ref<HomeScreenManager> self(this);
    engine::Tweens().Fade(*to, 1.0f, kCrossFadeSeconds).SetUpdate(true);
    // Both fades last equally long, so this one callback settles both groups. The group that fades
    // in takes input only from here on.
    engine::Tweens().Fade(*from, 0.0f, kCrossFadeSeconds).SetUpdate(true).OnComplete([self, f, t] {
        if (!self) return;
        self->SetCanvasVisibility(t.Get(), true);
        self->SetCanvasVisibility(f.Get(), false);
    });
}

void HomeScreenManager::OpenLevelSelection() {
    if (levelSelectOpen_) return;
    levelSelectOpen_ = true;
    if (auto* m = levelSelectionManager.Get()) {
        // The cards are built on demand if the manager has not done so yet, before the scroll bar
        // is asked to move to the selected one.
        if (!m->initialized()) m->InitializeLevelSelection();
        if (auto* s = m->scrollBarCustom.Get()) s->ScrollToIndex(Init::CurrentLevelSelected());
    }
    ToggleCanvasGroup(homeScreenCanvasGroup.Get(), levelSelectCanvasGroup.Get());
}

void HomeScreenManager::CloseLevelSelection() {
    if (!levelSelectOpen_) return;
    levelSelectOpen_ = false;
    ToggleCanvasGroup(levelSelectCanvasGroup.Get(), homeScreenCanvasGroup.Get());
    // A card may have changed the selected level while the screen was open, so the home card is
    // drawn again from the current selection.
    UpdateLevelContainer();
}

// ---- Play and the saved match --------------------------------------------------------------

void HomeScreenManager::StartBattle() {
    engine::Runtime* rt = engine::Runtime::Current();
    // One press, one transition: a fade that has not yet left this scene is not started again.
    if (rt && rt->scenes.fade().active && !rt->scenes.fade().loaded) return;
    if (Init* init = Init::instance()) init->LoadGame();
}

bool HomeScreenManager::savedGameOffered() const {
    const engine::GameObject* p = savedGamePopup.Get();
    return p && p->activeSelf();
}

void HomeScreenManager::ShowSavedGameOffer() {
    engine::GameObject* popup = savedGamePopup.Get();
    if (!popup) return;
    const saved_match::LoadResult loaded = saved_match::Load(dataVersion);
    // No record means there is nothing to offer, so the pop-up is switched off explicitly in case
    // the scene has it active.
    if (!loaded.record) {
        popup->SetActive(false);
        return;
    }
    // Level and wave are stored from zero and shown from one: level 2 with waveIndex 4 reads
    // "Level 3, wave 5".
    if (auto* t = savedGameText.Get())
        t->SetText("Level " + std::to_string(loaded.record->level + 1) + ", wave " +
                   std::to_string(loaded.record->waveIndex + 1));
    popup->SetActive(true);
}

void HomeScreenManager::HideSavedGameOffer() {
    if (auto* p = savedGamePopup.Get()) p->SetActive(false);
}

void HomeScreenManager::LoadGame() {
    // The save is read again here and the offer's earlier read is not relied on. If the record is
    // gone, or there is no Init, the offer just closes and no battle starts.
    const saved_match::LoadResult loaded = saved_match::Load(dataVersion);
    Init* init = Init::instance();
    if (!loaded.record || !init) {
        HideSavedGameOffer();
        return;
    }
    // The flag and the level below must both be set before StartBattle, which hands over to
    // Init::LoadGame.
    init->loadingSavedGame = true;
    // The match opens on the level it was saved on.
    Init::SetCurrentLevelSelected(loaded.record->level);
    HideSavedGameOffer();
    StartBattle();
}

void HomeScreenManager::RejectGameLoad() {
    // HideSavedGameOffer alone leaves the match on disk to be offered again. Here the loading flag
    // is dropped and the save cleared as well, so that the refusal is final.
    if (Init* init = Init::instance()) init->loadingSavedGame = false;
    Init::ResetGameSave();
    saved_match::Clear();
    HideSavedGameOffer();
}

// ---- Locks, level-up ---------------------------------------------------------------------------

void HomeScreenManager::HandleGameSavePopupClosed() {
    // Start runs this on every opening, whether or not a saved-match pop-up was shown. The token
    // check keeps a repeated call from subscribing twice.
    if (SkillTreePref() <= 0 && !skillUnlockToken_)
        if (auto* s = SkillTreePanelButton.Get()) {
            engine::Ref<HomeScreenManager> self(this);
            skillUnlockToken_ = s->OnUnlocked.Subscribe([self] {
                if (self) self->SetUpgradePanel();
            });
        }
    ButtonSelectionManager* bar = buttonSelectionManager.Get();
    // Without a displayer no pop-up would ever close and bring the locks up to date, so in that
    // case they are refreshed right away.
    if (Init::LevelUpDone() && levelUpDisplayer) {
        // The tabs keep the locks of before the rise until the pop-up has been seen.
        levelUpPending_ = true;
        // With LevelUnlocked() at 3 the bar still shows the locks of 2; HandleLevelUpClosed then
        // refreshes them to the real state.
        if (bar) bar->ShowLocksFor(Init::LevelUnlocked() - 1);
    } else if (bar) {
        bar->RefreshLocks();
    }
    SetUpgradePanel();
}

void HomeScreenManager::SetUpgradePanel() {
    // The failure mark is dropped while LevelUnlocked() is below 3 and kept from 3 on. No panel is
    // touched.
    if (LevelFailedPref() && Init::LevelUnlocked() < 3) SetLevelFailedPref(false);
}

void HomeScreenManager::ShowLevelUp() {
    LevelUpDisplayer* popup = levelUpDisplayer.Get();
    if (!popup) return;
    const int unlocked = Init::LevelUnlocked();
    // The message names the tab whose levelToUnlock equals the new level. If unlocked is 2 and the
    // third tab opens at 2, it reads "Skills unlocked!". When several tabs match, the last one
    // wins; when none does, the general text is used. The test for unlocked > 0 keeps tabs that
    // need level 0 from being announced.
    if (auto* t = levelUpMessage.Get()) {
        std::string message;
        if (ButtonSelectionManager* bar = buttonSelectionManager.Get())
            for (size_t i = 0; i < bar->panelButtons.size(); ++i)
                if (PanelButtons* tab = bar->panelButtons[i].Get();
                    tab && tab->levelToUnlock == unlocked && unlocked > 0 && i < TabNames().size())
                    message = TabNames()[i] + " unlocked!";
        t->SetText(message.empty() ? "A new level is open!" : message);
    }
    // Only one subscription is held at a time, so showing the pop-up twice does not handle its
    // closing twice.
    if (!levelUpToken_) {
        engine::Ref<HomeScreenManager> self(this);
        levelUpToken_ = popup->OnContinue.Subscribe([self] {
            if (self) self->HandleLevelUpClosed();
        });
    }
    // LevelUnlocked() counts from zero. With 2 the pop-up gets 2 and 3, where 3 is the number that
    // the card at index 2 shows.
    popup->Initialize(unlocked, unlocked + 1);
}

void HomeScreenManager::HandleLevelUpClosed() {
    // The subscription lasts for one showing; ShowLevelUp makes a new one when its token is 0.
    if (auto* l = levelUpDisplayer.Get(); l && levelUpToken_)
        l->OnContinue.Unsubscribe(levelUpToken_);
    levelUpToken_ = 0;
    levelUpPending_ = false;
    if (ButtonSelectionManager* bar = buttonSelectionManager.Get()) {
        bar->RefreshLocks();
        // The tab that just opened says so.
        const int unlocked = Init::LevelUnlocked();
        for (const auto& ref : bar->panelButtons)
            if (PanelButtons* tab = ref.Get();
                tab && tab->levelToUnlock == unlocked && unlocked > 0)
                Punch(tab->ButtonTransform ? tab->ButtonTransform.Get() : &tab->transform(), 0.3f);
    }
    // Cards that are not built yet need no refresh, because InitializeLevelSelection reads the
    // locks when it creates them.
    if (auto* m = levelSelectionManager.Get(); m && m->initialized()) m->RefreshLocks();
    // LevelUpDone stays set until the pop-up is closed, so a home screen that starts again before
    // that makes the level-up pending once more.
    Init::SetLevelUpDone(false);
    RefreshShopNotification();
}

void HomeScreenManager::PlaySkillTutorialAfterLevelUp() {
    if (auto* l = levelUpDisplayer.Get(); l && levelUpToken_)
        l->OnContinue.Unsubscribe(levelUpToken_);
    levelUpToken_ = 0;
}

void HomeScreenManager::RefreshShopNotification() {
    if (SkillTreePanelButton) engine::Log::Info("RefreshShopNotification");
    // The skills tab's dot shows when the next card of the track can be bought.
    if (PanelButtons* tab = SkillTreePanelButton.Get())
        if (engine::GameObject* dot = tab->notificationIcon.Get()) {
            bool affordable = false;
            if (SkillsContainerManager* track = skillTrack.Get()) {
                // A negative price is treated as nothing to buy. With 120 coins a price of 100
                // lights the dot, while 150 or -1 leaves it dark.
                const int price = track->NextPrice();
                affordable = price >= 0 && CoinManagerGlobal::Coins() >= price;
            }
            // A locked tab shows no dot even when the card is affordable, since the player could
            // not open it.
            dot->SetActive(affordable && !tab->locked);
        }
}

// ---- The current-level card ----------------------------------------------------------------

void HomeScreenManager::UpdateLevelContainer() {
    Init* init = Init::instance();
    LevelSelectionContainer* card = levelContainer.Get();
    if (!init || !card) return;
    const int index = Init::CurrentLevelSelected();
    const int count = init->MapArrayCount;
    if (count <= 0) {
        engine::Log::Warn("Selected map data is not available.");
        return;
    }
    // index is the level, recordIndex the map record that dresses it. They differ only when the
    // level lies outside the records: with 10 records, level 12 uses mapSkins[12] clamped to 0..9,
    // or a random record if mapSkins is too short.
    int recordIndex = index;
    if (index >= count) {
        if (index >= 0 && static_cast<size_t>(index) < init->mapSkins.size())
            recordIndex = std::clamp(init->mapSkins[static_cast<size_t>(index)], 0, count - 1);
        else
            recordIndex = engine::Random::Range(0, count);
    }
    // Catches a negative level, which skips the branch above because it is below count.
    recordIndex = std::max(0, recordIndex);
    auto record = init->LoadMapArrayData(recordIndex);
    if (!record) {
        engine::Log::Warn("MapArrayData not found for index " + std::to_string(recordIndex));
        return;
    }
    // The card takes its look from the record but its level number and lock from index.
    card->Initialize(record.get(), index);
    // Initialize has just written the record's own map number, so this has to come after it. Level
    // 12 drawn with another record's picture still reads " Map 13".
    if (auto* t = card->mapIdText.Get()) t->SetText(" Map " + std::to_string(index + 1));
}

// ---- Settings and the back key ---------------------------------------------------------------

void HomeScreenManager::OpenSettings() {
    if (auto* s = settingsPanel.Get()) s->Open();
}

bool HomeScreenManager::HandleBack() {
    // The order of these tests is the priority: pop-up, saved-match offer, settings, level
    // selection. Each branch returns, so one press closes one layer, and the result tells whether
    // there was one.
    if (LevelUpDisplayer* popup = levelUpDisplayer.Get(); popup && popup->showing()) {
        popup->HandleContinue();
        return true;
    }
    if (savedGameOffered()) {
        // Closing the offer keeps the saved match: it is offered again next time.
        HideSavedGameOffer();
        return true;
    }
    if (SettingsPanel* s = settingsPanel.Get(); s && s->isOpen()) {
        s->Close();
        return true;
    }
    if (levelSelectOpen_) {
        CloseLevelSelection();
        return true;
    }
    return false;
}

void HomeScreenManager::Update() {
    const engine::InputSystem* input = engine::InputSystem::Current();
    if (input && input->GetKeyDown(engine::Key::Escape)) HandleBack();
}

// ---- The coin burst --------------------------------------------------------------------------

engine::Routine HomeScreenManager::PlayBurst(int coins, int diamonds) {
    burstPlaying_ = true;
    const int coinNow = CoinManagerGlobal::Coins();
    const int diamondNow = diamondManager::Diamond();
    // The counters start from what the player had before the win and count up as icons land.
    // Shared with the icons' tweens, which may outlive this routine when it is stopped early.
    struct Shown {
        float coins = 0, diamonds = 0;
    };
    auto shown = std::make_shared<Shown>();
    // The saved balance already includes the win. With 500 coins now and 80 won, the counter
    // starts at 420 and reaches 500 as the icons land.
    shown->coins = static_cast<float>(coinNow - coins);
    shown->diamonds = static_cast<float>(diamondNow - diamonds);
    engine::Ref<engine::Text> coinsLabel = coinsCount, diamondsLabel = diamondsCount;
    auto show = [shown, coinsLabel, diamondsLabel] {
        if (auto* t = coinsLabel.Get()) t->SetText(ExtensionClass::ToKMB(std::round(shown->coins)));
        if (auto* t = diamondsLabel.Get())
            t->SetText(ExtensionClass::ToKMB(std::round(shown->diamonds)));
    };
    show();
    co_await engine::WaitRealtime(0.35);
    engine::Transform* origin = burstOrigin.Get();
    float longest = 0.0f;
    // The lambda may capture by reference because it is called only inside this routine. The
    // completion callbacks it creates copy what they need.
    auto fly = [&](const std::vector<engine::Ref<engine::Transform>>& sprites,
                   engine::Transform* target, int amount, float Shown::*counter, float delay) {
        // With no origin, target or icons nothing can fly, so the whole amount is credited at once
        // and the counter still ends at the right total.
        if (!origin || !target || amount <= 0 || sprites.empty()) {
            (*shown).*counter += static_cast<float>(amount);
            return;
        }
        // The share is fractional: 100 coins over 8 icons add 12.5 for each landing. show() rounds
        // only the text, so the running sum loses nothing.
        const float share = static_cast<float>(amount) / static_cast<float>(sprites.size());
        for (size_t i = 0; i < sprites.size(); ++i) {
            engine::Transform* s = sprites[i].Get();
            // A missing icon still credits its share; otherwise the counter would stop short of
            // the balance.
            if (!s) {
                (*shown).*counter += share;
                continue;
            }
            // A ring of icons around the origin, each leaving in turn.
            const float a = static_cast<float>(i) * 2.39996f;
            // The radius cycles through 60, 85 and 110 while the angle keeps turning, which
            // spreads the icons over three rings.
            const float r = 60.0f + 25.0f * static_cast<float>(i % 3);
            s->SetPosition(origin->position() + glm::vec3(std::cos(a) * r, std::sin(a) * r, 0.0f));
            s->localScale = glm::vec3(1.0f);
            s->gameObject().SetActive(true);
            const float start = delay + burstStagger * static_cast<float>(i);
            // Tracks the last landing over both calls. With the default timings, 10 coin icons
            // leave between 0 and 0.54 s, and the last lands at 1.09 s.
            longest = std::max(longest, start + burstFlightSeconds);
            engine::Ref<engine::Transform> ref(s), tgt(target);
            engine::Tweens()
                .Move(*s, target->position(), burstFlightSeconds)
                .SetDelay(start)
                .SetEase(engine::Ease::InQuad)
                .SetUpdate(true)
                .OnComplete([ref, tgt, share, shown, counter, show] {
                    if (engine::Transform* t = ref.Get()) t->gameObject().SetActive(false);
                    (*shown).*counter += share;
                    show();
                    Punch(tgt.Get(), 0.25f);
                });
        }
    };
    fly(coinSprites, coinTarget.Get(), coins, &Shown::coins, 0.0f);
    fly(diamondSprites, diamondTarget.Get(), diamonds, &Shown::diamonds, 0.25f);
    // If no icon flew, longest is still 0 and this wait is only 0.1 s.
    co_await engine::WaitRealtime(longest + 0.1f);
    // The counters are handed back before the refresh, which replaces the counted values with the
    // real balances and so picks up any change that the event handlers held back meanwhile.
    burstPlaying_ = false;
    RefreshBalances();
    if (levelUpPending_) {
        co_await engine::WaitRealtime(0.25);
        ShowLevelUp();
    }
}

}  // namespace game
