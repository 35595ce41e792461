/*
 * Runs the tab bar: PanelButtons animates one tab and opens or closes its panel, while
 * ButtonSelectionManager keeps the single active tab. A press or Select goes to
 * PanelButtons::Activate, which calls the manager's ActivatePanel; that deactivates the former tab
 * and records the new one before the new panel opens. Start initializes the tabs before it
 * activates the default one, because the animations work from the rest position and scale stored
 * then.
 */
#include "game/meta/panel_buttons.h"

#include "engine/tween/tween_system.h"
#include "engine/ui/layout.h"
#include "game/match/init.h"

namespace game {

// ---- HomeScreenPanels ------------------------------------------------------------------------

void HomeScreenPanels::ActivatePanel() {
    gameObject().SetActive(true);
    RefreshPanel();
}

void HomeScreenPanels::DeactivatePanel() {
    gameObject().SetActive(false);
}

void HomeScreenPanels::RefreshPanel() {
    // Also callable by itself, to update a panel without switching it on.
    if (onRefresh) onRefresh();
}

// ---- PanelButtons ----------------------------------------------------------------------------

namespace {
// Fades a group to alpha and then runs done. A null group runs done at once, so the layout rebuild
// that callers pass in still happens.
void FadeGroup(engine::CanvasGroup* group, float alpha, float duration,
               std::function<void()> done = {}) {
    if (!group) {
        if (done) done();
        return;
    }
    // Quick switching can start a fade while the last one is running; dropping the old one keeps
    // two tweens from writing the same alpha.
    engine::Tweens().KillTweens(group);
    auto t = engine::Tweens().Fade(*group, alpha, duration).SetUpdate(true);
    if (done) t.OnComplete(std::move(done));
}
}  // namespace

void PanelButtons::Initialize(ButtonSelectionManager* owner) {
    manager = owner;
    if (!rectTransform) rectTransform = gameObject().GetComponent<engine::RectTransform>();
    // Must be read while the tab is at rest: a call on a raised tab would store the raised
    // position as its new rest.
    if (auto* rt = rectTransform.Get()) defaultPos = rt->anchoredPosition();
    defaultScale = ButtonTransform ? ButtonTransform->localScale : glm::vec3(1.0f);
    if (auto* g = canvasGroup.Get(); g && owner) g->alpha = owner->inactiveAlpha;
    if (auto* s = selectedCanvas.Get()) s->alpha = 0.0f;
    // The token check keeps a repeated Initialize from adding a second click listener.
    if (auto* b = Button.Get(); b && !clickToken_) {
        engine::Ref<PanelButtons> self(this);
        clickToken_ = b->onClick.AddListener([self] {
            if (self) self->Activate();
        });
    }
}

void PanelButtons::OnDestroy() {
    if (auto* b = Button.Get(); b && clickToken_) b->onClick.RemoveListener(clickToken_);
    clickToken_ = 0;
}

// Without a manager no tab counts as active.
bool PanelButtons::IsActive() const {
    const ButtonSelectionManager* m = manager.Get();
    return m && m->activePanelButton.Get() == this;
}

// Stops the move and the scale, which are keyed on different objects. The fades are left to
// FadeGroup, which clears its own group.
void PanelButtons::KillTweens() {
    if (auto* rt = rectTransform.Get()) engine::Tweens().KillTweens(rt);
    if (auto* t = ButtonTransform.Get()) engine::Tweens().KillTweens(t);
}

void PanelButtons::Activate() {
    // Pressing the open tab changes nothing, so its panel is not refreshed again.
    if (IsActive() || locked) return;
    ButtonSelectionManager* m = manager.Get();
    // Comes before the panel opens below, so the former tab's panel is already switched off by
    // then.
    if (m) m->ActivatePanel(this);
    KillTweens();
    // The manager's offset wins over the tab's own. The target is measured from the stored rest
    // position, not the current one, so repeated or interrupted moves do not add up: rest y 10 and
    // offset 25 always end at 35.
    const float offset = m ? m->MoveOffset : moveOffset;
    if (auto* rt = rectTransform.Get()) {
        engine::Ref<engine::RectTransform> ref(rt);
        engine::Tweens()
            .AnchorMove([ref] { return ref ? ref->anchoredPosition() : glm::vec2(0.0f); },
                        [ref](glm::vec2 p) {
                            if (ref) ref->SetAnchoredPosition(p);
                        },
                        defaultPos + glm::vec2(0.0f, 1.0f) * offset, tweenDuration)
            .SetTarget(rt)
            .SetUpdate(true);
    }
    if (auto* t = ButtonTransform.Get())
        engine::Tweens().Scale(*t, selectedScale, tweenDuration).SetUpdate(true);
    FadeGroup(selectedCanvas.Get(), 1.0f, tweenDuration);
    if (auto* lock = lockSprite.Get()) lock->SetActive(false);
    if (auto* p = Panel.Get()) p->ActivatePanel();
}

// Sends the tab back to its stored rest position and scale. The panel switches off at once while
// the tab is still animating.
void PanelButtons::Deactivate() {
    KillTweens();
    if (auto* rt = rectTransform.Get()) {
        engine::Ref<engine::RectTransform> ref(rt);
        engine::Tweens()
            .AnchorMove([ref] { return ref ? ref->anchoredPosition() : glm::vec2(0.0f); },
                        [ref](glm::vec2 p) {
                            if (ref) ref->SetAnchoredPosition(p);
                        },
                        defaultPos, tweenDuration)
            .SetTarget(rt)
            .SetUpdate(true);
    }
    if (auto* t = ButtonTransform.Get())
        engine::Tweens().Scale(*t, defaultScale, tweenDuration).SetUpdate(true);
    FadeGroup(selectedCanvas.Get(), 0.0f, tweenDuration);
    if (auto* p = Panel.Get()) p->DeactivatePanel();
}

void PanelButtons::CheckLocked() {
    CheckLocked(Init::LevelUnlocked());
}

void PanelButtons::CheckLocked(int unlockedLevel) {
    // A tab with levelToUnlock 3 is locked at level 2 and open at 3.
    locked = unlockedLevel < levelToUnlock;
    if (auto* b = Button.Get()) b->interactable = !locked;
    if (auto* lock = lockSprite.Get()) lock->SetActive(locked);
    if (auto* a = ActiveSprite.Get()) a->SetActive(!locked);
    if (auto* t = TypeText.Get()) t->gameObject().SetActive(!locked);
    // Raised on each check that finds the tab open, not just on the change from locked, so
    // listeners must cope with repeats.
    if (!locked) OnUnlocked.Invoke();
}

// ---- ButtonSelectionManager ------------------------------------------------------------------

void ButtonSelectionManager::Start() {
    if (started_) return;
    started_ = true;
    for (auto& ref : panelButtons)
        if (PanelButtons* b = ref.Get()) b->Initialize(this);
    // A default index outside the list leaves the bar with no open tab.
    if (defaultIndex >= 0 && static_cast<size_t>(defaultIndex) < panelButtons.size())
        if (PanelButtons* b = panelButtons[static_cast<size_t>(defaultIndex)].Get()) b->Activate();
}

void ButtonSelectionManager::RebuildLayout() {
    if (auto* rt = layoutGroupRect.Get()) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// Swaps the active tab and its fades but does not raise the button or open its panel;
// PanelButtons::Activate does that and calls this on the way. Null closes the current tab and
// leaves none active.
void ButtonSelectionManager::ActivatePanel(PanelButtons* button) {
    if (PanelButtons* current = activePanelButton.Get(); current && current != button)
        SetPanelInactive(current);
    activePanelButton = button;
    if (!button) return;
    engine::Ref<ButtonSelectionManager> self(this);
    // The layout is rebuilt once the fade is over; the guarded self covers a manager destroyed in
    // the meantime.
    FadeGroup(button->canvasGroup.Get(), activeAlpha, tweenDuration, [self] {
        if (self) self->RebuildLayout();
    });
}

void ButtonSelectionManager::SetPanelInactive(PanelButtons* panel) {
    if (!panel) return;
    panel->Deactivate();
    engine::Ref<ButtonSelectionManager> self(this);
    FadeGroup(panel->canvasGroup.Get(), inactiveAlpha, tweenDuration, [self] {
        if (self) self->RebuildLayout();
    });
}

void ButtonSelectionManager::RefreshLocks() {
    for (auto& ref : panelButtons)
        if (PanelButtons* b = ref.Get()) b->CheckLocked();
}

// Display and press state follow the given level until the next RefreshLocks, which reads the real
// one.
void ButtonSelectionManager::ShowLocksFor(int unlockedLevel) {
    for (auto& ref : panelButtons)
        if (PanelButtons* b = ref.Get()) b->CheckLocked(unlockedLevel);
}

void ButtonSelectionManager::Select(int index) {
    if (index < 0 || static_cast<size_t>(index) >= panelButtons.size()) return;
    if (PanelButtons* b = panelButtons[static_cast<size_t>(index)].Get()) b->Activate();
}

int ButtonSelectionManager::activeIndex() const {
    // The second test matters when nothing is active: an empty entry would equal the null active
    // tab and its index would be returned.
    for (size_t i = 0; i < panelButtons.size(); ++i)
        if (panelButtons[i].Get() == activePanelButton.Get() && activePanelButton)
            return static_cast<int>(i);
    return -1;
}

}  // namespace game
