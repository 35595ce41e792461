/*
 * Builds one card per map record, shows which levels are open, and passes the player's choice back
 * to the home screen. A level can be chosen by clicking its card or with the select button for the
 * card in focus; both store it in Init and then close the screen through the home manager. The
 * scroll bar reports focus changes to UpdateSelectButton, which keeps targetIndexSelected and the
 * buttons in step. Locks are derived from Init::LevelUnlocked() whenever a card is initialized, so
 * cards have to be refreshed after it changes.
 */
#include "game/meta/level_selection.h"

#include <string>

#include "game/match/init.h"
#include "game/meta/home_screen_manager.h"

namespace game {

namespace {
// An empty name switches the whole object off, so that no blank picture is drawn; a later
// non-empty name switches it on again.
void SetSprite(const engine::Ref<engine::Image>& image, const std::string& sprite) {
    if (auto* i = image.Get()) {
        i->sprite = sprite;
        i->gameObject().SetActive(!sprite.empty());
    }
}
}  // namespace

// ---- LevelSelectionContainer -----------------------------------------------------------------

void LevelSelectionContainer::Start() {
    // Guards against a second listener, which would handle each click twice.
    if (bound_) return;
    bound_ = true;
    if (auto* b = button.Get()) {
        engine::Ref<LevelSelectionContainer> self(this);
        clickToken_ = b->onClick.AddListener([self] {
            if (self) self->OnLevelSelected();
        });
    }
}

void LevelSelectionContainer::OnDestroy() {
    if (auto* b = button.Get(); b && clickToken_) b->onClick.RemoveListener(clickToken_);
    clickToken_ = 0;
}

bool LevelSelectionContainer::locked() const {
    // LevelUnlocked() is the highest open index, counted from zero: at 2 the cards 0 to 2 are open
    // and 3 is the first locked one.
    return Init::LevelUnlocked() < levelIndex;
}

void LevelSelectionContainer::Initialize(const MapArrayData* record, int index) {
    // Stored before locked() is called further down, which compares this index. The method can be
    // run again on the same card, and RefreshLocks uses it that way.
    levelIndex = index;
    if (record) {
        mapData = record->mapData;
        if (auto* t = levelNameText.Get()) t->SetText(record->mapName);
        if (auto* t = mapIdText.Get()) t->SetText(" Map " + std::to_string(record->mapIndex + 1));
        if (const auto& ui = record->levelUI) {
            SetSprite(baseImage, ui->baseSprite);
            SetSprite(gridImage, ui->gridSprite);
            for (const auto& cell : extraGridImages)
                SetSprite(cell, ui->gridSprite);
            SetSprite(overlayImage, ui->overlaySprite);
            SetSprite(wallImage, ui->wallSprite);
            SetSprite(pathImage, ui->pathSprite);
        }
        if (auto* t = rewardText.Get()) t->SetText("+" + std::to_string(record->diamondReward));
    } else {
        // Without a record the map data and texts are cleared so that nothing from an earlier
        // record remains. The level number and the lock are still set, as they need only the
        // index.
        mapData.reset();
        if (auto* t = levelNameText.Get()) t->SetText("");
        if (auto* t = mapIdText.Get()) t->SetText("");
        if (auto* t = rewardText.Get()) t->SetText("");
    }
    if (auto* t = levelNumberText.Get()) t->SetText("Level " + std::to_string(index + 1));
    const bool isLocked = locked();
    if (auto* lock = lockIcon.Get()) lock->SetActive(isLocked);
    // A locked card's picture is dimmed under its padlock.
    const glm::vec4 tint = isLocked ? glm::vec4(0.45f, 0.45f, 0.5f, 1.0f) : glm::vec4(1.0f);
    for (const auto& image : {baseImage, wallImage, pathImage})
        if (auto* i = image.Get()) i->color = tint;
}

void LevelSelectionContainer::OnLevelSelected() {
    if (locked()) return;
    // The choice is stored before the screen closes, because CloseLevelSelection redraws the home
    // card from it.
    Init::SetCurrentLevelSelected(levelIndex);
    // HomeScreenManager is here the card's own Ref member, which hides the class of the same name;
    // InitializeLevelSelection fills it.
    if (auto* home = HomeScreenManager.Get()) home->CloseLevelSelection();
}

// ---- LevelSelectionManager -------------------------------------------------------------------

void LevelSelectionManager::Start() {
    // The home screen may already have built the cards when it opened the level selection, so they
    // are not built twice.
    if (!initialized_) InitializeLevelSelection();
    // Existing bindings mean that the buttons were wired by an earlier run.
    if (!bindings_.empty()) return;
    engine::Ref<LevelSelectionManager> self(this);
    auto bind = [&](const engine::Ref<engine::Button>& b, std::function<void()> fn) {
        if (auto* button = b.Get()) bindings_.emplace_back(b, button->onClick.AddListener(fn));
    };
    bind(SelectButton, [self] {
        if (self) self->SelectAndHeadBack();
    });
    bind(backButton, [self] {
        if (self) self->HeadBack();
    });
    bind(previousButton, [self] {
        if (self) self->Step(-1);
    });
    bind(nextButton, [self] {
        if (self) self->Step(1);
    });
}

void LevelSelectionManager::OnDestroy() {
    for (auto& [ref, token] : bindings_)
        if (auto* b = ref.Get()) b->onClick.RemoveListener(token);
    bindings_.clear();
    if (auto* s = scrollBarCustom.Get(); s && focusToken_)
        s->onFocusChanged.RemoveListener(focusToken_);
    focusToken_ = 0;
}

void LevelSelectionManager::InitializeLevelSelection() {
    initialized_ = true;
    Init* init = Init::instance();
    engine::Transform* parent = containerParent.Get();
    const int count = init ? init->MapArrayCount : 0;
    cards.clear();
    if (parent && levelContainerTemplate)
        for (int i = 0; i < count; ++i) {
            engine::GameObject* go = engine::Instantiate(levelContainerTemplate, parent);
            auto* card = go ? go->GetComponent<LevelSelectionContainer>() : nullptr;
            if (!card) continue;
            // Each card needs this reference to close the screen when it is clicked.
            card->HomeScreenManager = homeScreenManager;
            auto record = init->LoadMapArrayData(i);
            card->Initialize(record.get(), i);
            cards.emplace_back(card);
        }
    if (auto* s = scrollBarCustom.Get()) {
        // The listener is added before the bar is initialized, so a focus change reported during
        // that call already reaches UpdateSelectButton. The token check keeps a repeated build
        // from adding another.
        if (!focusToken_) {
            engine::Ref<LevelSelectionManager> self(this);
            focusToken_ = s->onFocusChanged.AddListener([self](int index) {
                if (self) self->UpdateSelectButton(index);
            });
        }
        s->Initialize();
    } else {
        // With no scroll bar nothing reports a focus, so the first card is taken as the target.
        UpdateSelectButton(0);
    }
}

void LevelSelectionManager::UpdateSelectButton(int index) {
    targetIndexSelected = index;
    const bool exists = index >= 0 && static_cast<size_t>(index) < cards.size();
    // A locked level can be looked at but not selected. With 5 cards and LevelUnlocked() at 2,
    // index 3 turns the select button off while both arrows work; at index 4 the next arrow goes
    // off too. With no cards, last is -1 and index 0 turns all three off.
    if (auto* b = SelectButton.Get()) b->interactable = exists && Init::LevelUnlocked() >= index;
    const int last = static_cast<int>(cards.size()) - 1;
    if (auto* b = previousButton.Get()) b->interactable = index > 0;
    if (auto* b = nextButton.Get()) b->interactable = index < last;
}

void LevelSelectionManager::SelectAndHeadBack() {
    const bool exists =
        targetIndexSelected >= 0 && static_cast<size_t>(targetIndexSelected) < cards.size();
    // Repeats the test behind the select button, so a call that does not come from the button
    // follows the same rule.
    if (!exists || Init::LevelUnlocked() < targetIndexSelected) return;
    Init::SetCurrentLevelSelected(targetIndexSelected);
    HeadBack();
}

void LevelSelectionManager::HeadBack() {
    if (auto* home = homeScreenManager.Get()) home->CloseLevelSelection();
}

void LevelSelectionManager::Step(int direction) {
    // Only asks the bar to scroll; targetIndexSelected follows when the bar reports the new focus.
    if (auto* s = scrollBarCustom.Get()) s->ScrollToIndex(s->targetIndex + direction);
}

void LevelSelectionManager::RefreshLocks() {
    Init* init = Init::instance();
    for (const auto& ref : cards)
        if (LevelSelectionContainer* card = ref.Get()) {
            auto record = init ? init->LoadMapArrayData(card->levelIndex) : nullptr;
            // Running the full Initialize again recomputes the lock, the padlock and the tint
            // together.
            card->Initialize(record.get(), card->levelIndex);
        }
    // The card in focus may just have become open, so the select button is evaluated again for the
    // same index.
    UpdateSelectButton(targetIndexSelected);
}

}  // namespace game
