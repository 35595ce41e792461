// The home screen's tab bar: each tab opens one panel; the selected tab rises, grows and shows
// its highlight. A tab can be locked until the player has unlocked a level: it then shows its
// padlock, takes no press and cannot be opened.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace game {

class IPanelHandler {
  public:
    virtual ~IPanelHandler() = default;
    virtual void ActivatePanel() = 0;
    virtual void DeactivatePanel() = 0;
    virtual void RefreshPanel() = 0;
};

// A panel a tab opens.
class HomeScreenPanels : public engine::Component, public IPanelHandler {
  public:
    // What the panel brings up to date each time it opens (its buttons, its track).
    std::function<void()> onRefresh;

    void ActivatePanel() override;
    void DeactivatePanel() override;
    void RefreshPanel() override;
};

class ButtonSelectionManager;

class PanelButtons : public engine::Component {
  public:
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::CanvasGroup> selectedCanvas;  // the highlight; may be absent
    bool locked = false;
    bool unlockOnFail = false;  // carried
    // The tab opens once "LevelUnlocked" reaches this.
    int levelToUnlock = 0;
    engine::Ref<engine::GameObject> lockSprite, ActiveSprite;
    engine::Ref<engine::Button> Button;
    engine::Ref<engine::Text> TypeText;
    engine::Ref<engine::Transform> ButtonTransform;
    engine::Ref<HomeScreenPanels> Panel;
    float tweenDuration = 0.2f;
    float moveOffset = 25.0f;
    glm::vec3 selectedScale{1.1f, 1.1f, 1.1f};
    glm::vec3 defaultScale{1.0f};
    engine::Ref<engine::RectTransform> rectTransform;
    glm::vec2 defaultPos{0.0f};
    engine::Ref<ButtonSelectionManager> manager;
    engine::Ref<engine::GameObject> notificationIcon;
    engine::Event<> OnUnlocked;

    void Initialize(ButtonSelectionManager* owner);
    void Activate();
    void Deactivate();
    void CheckLocked();
    // The locks as they were when `unlockedLevel` was the highest unlocked level.
    void CheckLocked(int unlockedLevel);
    void SetNotification(bool) {}
    bool IsActive() const;

    void OnDestroy() override;

  private:
    void KillTweens();
    engine::EventToken clickToken_ = 0;
};

class ButtonSelectionManager : public engine::Component {
  public:
    std::vector<engine::Ref<PanelButtons>> panelButtons;
    float tweenDuration = 0.2f;
    float activeAlpha = 1.0f;
    float inactiveAlpha = 0.5f;
    float MoveOffset = 25.0f;
    engine::Ref<engine::RectTransform> layoutGroupRect;
    engine::Ref<PanelButtons> activePanelButton;
    // The tab selected when the bar starts.
    int defaultIndex = 0;

    const std::vector<engine::Ref<PanelButtons>>& PanelButtonsList() const { return panelButtons; }

    void Start() override;
    void ActivatePanel(PanelButtons* button);
    void SetPanelInactive(PanelButtons* panel);
    void RefreshLocks();
    // The locks of an earlier moment (before a level-up is shown).
    void ShowLocksFor(int unlockedLevel);
    // Selects the tab at `index` (nothing when it is locked or already selected).
    void Select(int index);
    int activeIndex() const;

  private:
    void RebuildLayout();
    bool started_ = false;
};

}  // namespace game
