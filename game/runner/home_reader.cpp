/*
 * Builds two JSON values from the live game: the home screen's state and the saved match's.
 * HomeJson fills one object from the HomeScreenManager instance and leaves the upgrade buttons and
 * the skill track to helpers; SavedMatchJson works apart from it, from the stored record and the
 * keeper in the active scene. Nothing is kept between calls, so each result describes the moment
 * of the call. A missing panel or label is written as null under its usual key, which keeps the
 * object's shape steady for whoever reads it.
 */
#include "game/runner/home_reader.h"

#include "engine/core/runtime.h"
#include "game/core/coin_manager_global.h"
#include "game/core/diamond_manager.h"
#include "game/match/init.h"
#include "game/match/saved_match.h"
#include "game/match/saved_match_keeper.h"
#include "game/meta/home_screen_manager.h"

namespace game::runner {

namespace {

// Null stands for a label that is not there, so it stays distinct from a label whose text is
// empty.
Json TextOf(const engine::Ref<engine::Text>& t) {
    return t ? Json(t->text) : Json(nullptr);
}

// Skipped buttons leave no gap in the list, so a position here need not match the position in
// upgradeButtons. Identify an entry by its name, or by troop and stat.
Json UpgradesJson(const HomeScreenManager& home) {
    Json list = Json::array();
    for (const auto& ref : home.upgradeButtons) {
        const UpgradesButton* b = ref.Get();
        // The troop id is read through upgradableStatsParam, so a button without one cannot be
        // described.
        if (!b || !b->upgradableStatsParam) continue;
        Json o;
        o["name"] = b->gameObject().name;
        o["troop"] = b->upgradableStatsParam->id;
        // Whatever is neither Health nor Armor is reported as AttackDamage; a further upgrade type
        // needs its own branch here.
        o["stat"] = b->upgradetype == ItemData::UpgradeType::Health  ? "Health"
                    : b->upgradetype == ItemData::UpgradeType::Armor ? "Armor"
                                                                     : "AttackDamage";
        o["level"] = b->currentLevel;
        o["price"] = b->currentPrice;
        // This is the label's text as a string, not a number worked out from the level.
        o["value"] = TextOf(b->healthText);
        o["interactable"] = b->upgradeButton ? b->upgradeButton->interactable : false;
        list.push_back(std::move(o));
    }
    return list;
}

Json SkillTrackJson(const HomeScreenManager& home) {
    const SkillsContainerManager* track = home.skillTrack.Get();
    if (!track) return nullptr;
    Json t;
    t["level"] = SkillsContainerManager::CurrentLevel();
    const int price = track->NextPrice();
    // A negative price means there is none to show and becomes null, while a price of 0 stays 0.
    t["price"] = price >= 0 ? Json(price) : Json(nullptr);
    t["complete"] = track->IsComplete();
    t["label"] = TextOf(track->InstaPoints);
    t["buyInteractable"] = track->UpgradeButton ? track->UpgradeButton->interactable : false;
    t["progress"] = Number(track->Progress());
    Json cards = Json::array();
    for (size_t i = 0; i < track->SkillContainers.size(); ++i) {
        const SkillsContainer* c = track->SkillContainers[i].Get();
        if (!c) continue;
        Json o;
        o["skill"] = std::string(ToString(c->SkillType));
        o["rank"] = c->Level;
        o["percent"] = TextOf(c->PerkTextPercent);
        // Compares the container's index with the shared track level: at level 2, containers 0 and
        // 1 are bought and container 2 is not. The index counts empty containers too, so skipping
        // one above does not shift the others.
        o["bought"] = static_cast<int>(i) < SkillsContainerManager::CurrentLevel();
        cards.push_back(std::move(o));
    }
    t["cards"] = std::move(cards);
    // A fresh Json is null and turns into an object at its first key. Without a manager, or with
    // an empty SkillsArray, it stays null and is replaced below by an empty object, so
    // "skillLevels" can be read as an object either way.
    Json skills;
    if (const SkillsManager* m = SkillsManager::Instance())
        for (const auto& s : m->SkillsArray)
            skills[std::string(ToString(s.type))] = s.Level();
    t["skillLevels"] = skills.is_null() ? Json::object() : skills;
    return t;
}

}  // namespace

Json HomeJson() {
    const HomeScreenManager* home = HomeScreenManager::Instance();
    // The instance can still be set while its object is already destroyed, so both are tested
    // before anything is read from it.
    if (!home || home->gameObject().IsDestroyed()) return nullptr;
    Json h;
    const ButtonSelectionManager* bar = home->buttonSelectionManager.Get();
    // -1 stands for a missing bar; it fails the range test below and gives a null tab.
    const int active = bar ? bar->activeIndex() : -1;
    const auto& names = HomeScreenManager::TabNames();
    h["tab"] = active >= 0 && static_cast<size_t>(active) < names.size() ? Json(names[active])
                                                                         : Json(nullptr);
    // Created as an object so that a missing bar yields {} and not null. The loop stops at the
    // shorter of the buttons and the names, since each lock is filed under its tab's name.
    Json locks = Json::object();
    if (bar)
        for (size_t i = 0; i < bar->panelButtons.size() && i < names.size(); ++i)
            if (const PanelButtons* tab = bar->panelButtons[i].Get()) locks[names[i]] = tab->locked;
    h["locks"] = std::move(locks);
    h["coins"] = CoinManagerGlobal::Coins();
    h["diamonds"] = diamondManager::Diamond();
    // The labels are reported beside the balances above, so a label that lags behind its balance
    // shows in the snapshot.
    h["coinsLabel"] = TextOf(home->coinsCount);
    h["diamondsLabel"] = TextOf(home->diamondsCount);
    if (const LevelSelectionContainer* card = home->levelContainer.Get()) {
        Json c;
        c["level"] = card->levelIndex;
        c["name"] = TextOf(card->levelNameText);
        c["map"] = TextOf(card->mapIdText);
        c["number"] = TextOf(card->levelNumberText);
        c["reward"] = TextOf(card->rewardText);
        c["locked"] = card->locked();
        h["levelCard"] = std::move(c);
    } else {
        h["levelCard"] = nullptr;
    }
    if (const LevelSelectionManager* select = home->levelSelectionManager.Get()) {
        Json s;
        s["open"] = home->levelSelectOpen();
        s["cards"] = select->cards.size();
        const engine::ScrollBarCustom* carousel = select->scrollBarCustom.Get();
        // "focus" is the carousel's target and "selected" the manager's own choice; they are
        // separate fields and may differ.
        s["focus"] = carousel ? Json(carousel->targetIndex) : Json(nullptr);
        s["selected"] = select->targetIndexSelected;
        s["selectInteractable"] = select->SelectButton ? select->SelectButton->interactable : false;
        h["levelSelect"] = std::move(s);
    } else {
        h["levelSelect"] = nullptr;
    }
    h["upgradeButtons"] = UpgradesJson(*home);
    h["skillTrack"] = SkillTrackJson(*home);
    if (const SettingsPanel* s = home->settingsPanel.Get()) {
        Json o;
        o["open"] = s->isOpen();
        // Sound and vibration come from static getters and the toggles from their widgets, so
        // setting and switch can be compared.
        o["sound"] = SettingsPanel::ShouldPlaySound();
        o["vibration"] = SettingsPanel::ShouldVibrate();
        o["soundToggle"] = s->soundToggle ? Json(s->soundToggle->isOn()) : Json(nullptr);
        o["vibrationToggle"] = s->hapticsToggle ? Json(s->hapticsToggle->isOn()) : Json(nullptr);
        h["settings"] = std::move(o);
    } else {
        h["settings"] = nullptr;
    }
    if (const LevelUpDisplayer* l = home->levelUpDisplayer.Get()) {
        Json o;
        o["showing"] = l->showing();
        o["previous"] = TextOf(l->previousLevelText);
        o["current"] = TextOf(l->currentLevelText);
        // The message label belongs to the home screen, unlike the two level labels, which belong
        // to the displayer.
        o["message"] = TextOf(home->levelUpMessage);
        h["levelUp"] = std::move(o);
    } else {
        h["levelUp"] = nullptr;
    }
    h["savedMatchOffer"] = home->savedGameOffered();
    h["burst"] = home->burstPlaying();
    // Without a runtime the left side is false and the second call is not made.
    h["quitRequested"] = engine::Runtime::Current() && engine::Runtime::Current()->quitRequested();
    return h;
}

Json SavedMatchJson() {
    Json s;
    // Level, wave and hash come from this one record. "stored" is asked separately, so the three
    // depend on what Peek returned and not on that flag.
    const std::optional<SavedMatchRecord> stored = saved_match::Peek();
    s["stored"] = saved_match::Exists();
    s["gameSaved"] = Init::GameSaved();
    s["level"] = stored ? Json(stored->level) : Json(nullptr);
    s["wave"] = stored ? Json(stored->waveIndex) : Json(nullptr);
    s["stateHash"] = stored ? Json(stored->Hash()) : Json(nullptr);
    // Stays null when there is no runtime, no active scene or no keeper in it; the three keeper
    // fields are then written as null.
    const SavedMatchKeeper* keeper = nullptr;
    if (engine::Runtime* rt = engine::Runtime::Current())
        if (engine::Scene* scene = rt->scenes.activeScene())
            keeper = scene->FindObjectOfType<SavedMatchKeeper>();
    if (keeper) {
        s["saves"] = keeper->saves();
        // An empty text means the match was not continued from anything and is written as null.
        s["continuedFrom"] =
            keeper->continuedFrom().empty() ? Json(nullptr) : Json(keeper->continuedFrom());
        s["restoredExactly"] = keeper->restoredExactly();
    } else {
        s["saves"] = nullptr;
        s["continuedFrom"] = nullptr;
        s["restoredExactly"] = nullptr;
    }
    return s;
}

}  // namespace game::runner
