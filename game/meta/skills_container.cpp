/*
 * Runs a track of skill cards bought strictly in order with coins. AssignSkills gives each card
 * its skill, rank and manager, and should come before Initialize, which subscribes to the coin and
 * button events and paints cards as bought or pending. The stored count of bought cards drives
 * everything: it is the index of the next card, picks its price and sets the progress bar. A press
 * on the button runs LevelUp, which pays, raises the skill and advances the count in one
 * transaction, then raises the coin event so that CheckLevelUp updates the label and button.
 */
#include "game/meta/skills_container.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/tween/tween_system.h"
#include "game/core/audio_manager.h"
#include "game/core/save_store.h"

namespace game {

namespace {
constexpr const char* kCurrentLevelKey = "CurrentLevelSkills";

void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (auto* text = t.Get()) text->SetText(s);
}
}  // namespace

// ---- SkillsContainer ------------------------------------------------------------------------

void SkillsContainer::IniializeThisContainer(int index) {
    // The manager's registry is preferred and the singleton is the fallback. With neither,
    // SkillAssigned becomes null, the icon keeps its sprite and Claim does nothing.
    game::SkillsManager* registry = nullptr;
    if (auto* m = manager.Get()) registry = m->SkillsManager.Get();
    if (!registry) registry = game::SkillsManager::Instance();
    // Points into the registry's SkillsArray, so it must be fetched again (UpdateAllContainers
    // does this) after that array is rebuilt.
    SkillAssigned = registry ? registry->GetSkill(SkillType) : nullptr;
    SetText(LevelText, fmt::format("LVL {0}", index));
    if (auto* icon = Icon.Get(); icon && SkillAssigned) icon->sprite = SkillAssigned->Icon;
    SetText(PerkTextType, std::string(ToString(SkillType)));
    // A rank 2 card shows 20%, the same figure PercentForLevel gives for level 3, which is where
    // the second purchase takes a skill that started at level 1.
    SetText(PerkTextPercent, fmt::format("{0}%", Level * 10));
    SetText(PerkLevelText, std::to_string(Level));
}

void SkillsContainer::Colour(const glm::vec4& c) {
    for (const auto& t : {PerkTextPercent, PerkTextType, LevelText})
        if (auto* text = t.Get()) text->color = c;
    // The icon keeps its own colours: the texts and the frame carry the state.
    if (auto* icon = Icon.Get()) icon->color = glm::vec4(1.0f);
}

// Changes only the look and the flag. The stored skill level is raised by Claim, so this can run
// on every Initialize without granting anything.
void SkillsContainer::Completed() {
    completed_ = true;
    if (auto* f = Filled.Get()) f->SetActive(true);
    if (auto* m = manager.Get()) Colour(m->YellowClaimed);
    if (auto* frame = Frame.Get()) frame->color = frameClaimedColor;
}

void SkillsContainer::Pending() {
    completed_ = false;
    if (auto* f = Filled.Get()) f->SetActive(false);
    if (auto* m = manager.Get()) Colour(m->NeutralBlue);
    if (auto* frame = Frame.Get()) frame->color = glm::vec4(1.0f);
}

void SkillsContainer::Claim() {
    if (SkillAssigned) SkillAssigned->IncrementLevel();
}

// Claims and celebrates in one go, without any payment. LevelUp does not use it, because it claims
// inside its transaction and a second Claim would raise the skill twice.
void SkillsContainer::Unlocked() {
    Claim();
    Completed();
    engine::Tweens().KillTweens(&gameObject(), true);
    engine::Tweens()
        .PunchScale(transform(), glm::vec3(0.18f, 0.18f, 0.0f), 0.35f, 6)
        .SetTarget(&gameObject())
        .SetUpdate(true);
    if (auto* p = ParticleSystem.Get()) p->Play();
}

// ---- SkillsContainerManager -----------------------------------------------------------------

int SkillsContainerManager::CurrentLevel() {
    return prefs::GetInt(kCurrentLevelKey, 0);
}
void SkillsContainerManager::SetCurrentLevel(int value) {
    prefs::SetInt(kCurrentLevelKey, value);
}

void SkillsContainerManager::Start() {
    if (!SkillsManager) SkillsManager = game::SkillsManager::Instance();
}

void SkillsContainerManager::OnDestroy() {
    Unsubscribe();
}

// A token of 0 means not subscribed. The coin manager is remembered in coinSource_ so that the
// token goes back to the object that issued it, even if the singleton has changed since.
void SkillsContainerManager::Unsubscribe() {
    if (auto* c = coinSource_.Get(); c && coinToken_) c->OnCoinValueChanged.Unsubscribe(coinToken_);
    coinToken_ = 0;
    coinSource_.Reset();
    if (auto* b = UpgradeButton.Get(); b && buttonToken_) b->onClick.RemoveListener(buttonToken_);
    buttonToken_ = 0;
}

int SkillsContainerManager::TrackLength() const {
    return static_cast<int>(std::min(SkillContainers.size(), SkillLevelValues.size()));
}

float SkillsContainerManager::Progress() const {
    if (SkillContainers.empty()) return 0.0f;
    return std::clamp(
        static_cast<float>(CurrentLevel()) / static_cast<float>(SkillContainers.size()), 0.0f,
        1.0f);
}

// The -1 also covers a stored count below 0, so any result of 0 or more means the count is a valid
// index into both the cards and the prices. LevelUp relies on this.
int SkillsContainerManager::NextPrice() const {
    const int level = CurrentLevel();
    if (level < 0 || level >= TrackLength()) return -1;
    return SkillLevelValues[static_cast<size_t>(level)];
}

void SkillsContainerManager::InitializeCounts() {
    skillCounts.clear();
    for (int t = 0; t < kSkillsTypeCount; ++t)
        skillCounts[static_cast<SkillsType>(t)] = 0;
}

// Ranks are counted per skill while walking the track. With three skills, the card at index 4 gets
// type 4 % 3 = 1 and rank 2, as index 1 took rank 1, and it is labelled LVL 5. An empty slot is
// skipped and uses up no rank.
void SkillsContainerManager::AssignSkills() {
    skillCounts.clear();
    for (size_t i = 0; i < SkillContainers.size(); ++i) {
        SkillsContainer* card = SkillContainers[i].Get();
        if (!card) continue;
        const auto type = static_cast<SkillsType>(i % kSkillsTypeCount);
        card->SkillType = type;
        card->Level = ++skillCounts[type];
        card->manager = this;
        card->IniializeThisContainer(static_cast<int>(i) + 1);
    }
}

// Refreshes texts, icon and skill pointer from the type and rank each card already has; it does
// not deal them out again.
void SkillsContainerManager::UpdateAllContainers() {
    for (size_t i = 0; i < SkillContainers.size(); ++i)
        if (SkillsContainer* card = SkillContainers[i].Get())
            card->IniializeThisContainer(static_cast<int>(i) + 1);
}

int SkillsContainerManager::GetRandomSkillType() const {
    return engine::Random::Range(0, kSkillsTypeCount);
}

void SkillsContainerManager::Initialize() {
    if (!SkillsManager) SkillsManager = game::SkillsManager::Instance();
    // Initialize may run again to repaint the cards, but the listeners are added only the first
    // time. A second click listener would make one press attempt two purchases.
    if (!initialized_) {
        initialized_ = true;
        if (auto* coins = CoinManagerGlobal::Instance()) {
            coinSource_ = coins;
            engine::Ref<SkillsContainerManager> self(this);
            coinToken_ = coins->OnCoinValueChanged.Subscribe([self] {
                if (self) self->CheckLevelUp();
            });
        }
        if (auto* b = UpgradeButton.Get()) {
            engine::Ref<SkillsContainerManager> self(this);
            buttonToken_ = b->onClick.AddListener([self] {
                if (self) self->LevelUp();
            });
        }
    }
    CheckLevelUp();
    const int bought = CurrentLevel();
    for (size_t i = 0; i < SkillContainers.size(); ++i)
        if (SkillsContainer* card = SkillContainers[i].Get()) {
            // The count splits the track: with 3 bought, indices 0 to 2 are completed and index 3
            // onwards is pending.
            if (static_cast<int>(i) < bought)
                card->Completed();
            else
                card->Pending();
        }
    RefreshProgress();
}

void SkillsContainerManager::RefreshProgress() {
    if (auto* s = Slider.Get()) s->setfillamount(Progress());
    // The stored count is clamped for display, so a count above the track length still reads as
    // full, such as "12 / 12".
    SetText(progressText, std::to_string(std::clamp(CurrentLevel(), 0, TrackLength())) + " / " +
                              std::to_string(TrackLength()));
}

// Prices the next card and sets the label, tutorial hand, notification and button together. It
// runs on every coin event, so it must not raise that event itself.
void SkillsContainerManager::CheckLevelUp() {
    engine::Button* button = UpgradeButton.Get();
    const int cost = NextPrice();
    if (cost < 0) {
        // Every card is bought: nothing left to price or to buy.
        SetText(InstaPoints, completeText);
        if (auto* hand = handTutorial.Get()) hand->SetActive(false);
        NotificationAvl.Invoke(false);
        if (button) button->interactable = false;
        return;
    }
    const int coins = CoinManagerGlobal::Coins();
    // A price of 0 shows "Free" and the tutorial hand. It still goes through the comparison below,
    // which a balance of 0 passes.
    if (cost != 0) {
        SetText(InstaPoints, fmt::format("{0}/{1}", coins, cost));
        if (auto* hand = handTutorial.Get()) hand->SetActive(false);
    } else {
        SetText(InstaPoints, "Free");
        if (auto* hand = handTutorial.Get()) hand->SetActive(true);
    }
    const bool affordable = coins >= cost;
    NotificationAvl.Invoke(affordable);
    if (button) button->interactable = affordable;
}

void SkillsContainerManager::LevelUp() {
    const int level = CurrentLevel();
    const int cost = NextPrice();
    // Checked again here because the button's state dates from the last CheckLevelUp and LevelUp
    // can also be called directly.
    if (cost < 0 || CoinManagerGlobal::Coins() < cost) return;
    SkillsContainer* card = SkillContainers[static_cast<size_t>(level)].Get();
    {
        // The price, the skill and the track move together or not at all.
        engine::KeyValueStore* store = SaveStore();
        if (store) store->BeginTransaction();
        // A free card counts as paid without touching the balance. Otherwise balance::Remove
        // decides, and if it refuses, neither the skill nor the count is changed.
        bool paid = cost == 0;
        if (!paid) paid = balance::Remove(CoinManagerGlobal::kKey, cost);
        if (paid) {
            if (card) card->Claim();
            SetCurrentLevel(level + 1);
        }
        if (store) {
            if (paid)
                store->Commit();
            else
                store->Rollback();
        }
        if (!paid) return;
    }
    if (card) {
        // Already claimed above: only the look.
        card->Completed();
        engine::Tweens().KillTweens(&card->gameObject(), true);
        engine::Tweens()
            .PunchScale(card->transform(), glm::vec3(0.18f, 0.18f, 0.0f), 0.35f, 6)
            .SetTarget(&card->gameObject())
            .SetUpdate(true);
        if (auto* p = card->ParticleSystem.Get()) p->Play();
    }
    if (auto* audio = AudioManager::Instance()) audio->PlaySound(SoundType::Upgrade, 1.0f);
    // The balance changed: its event refreshes the labels and every button that depends on it.
    if (auto* coins = CoinManagerGlobal::Instance())
        coins->OnCoinValueChanged.Invoke();
    else
        CheckLevelUp();
    RefreshProgress();
}

}  // namespace game
