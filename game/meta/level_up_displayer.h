// The pop-up that shows the player's level before and after a rise; its continue button hides
// it and tells whoever listens (the home screen refreshes its tab locks then).
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace game {

class LevelUpDisplayer : public engine::Component {
  public:
    engine::Ref<engine::Text> previousLevelText, currentLevelText;  // may be absent
    engine::Ref<engine::Button> continueButton;                     // may be absent
    engine::Event<> OnContinue;
    // The card that pops in (the displayer itself is the dimmed screen); may be absent.
    engine::Ref<engine::Transform> popupCard;

    // Hides itself; the continue button is bound the first time it is shown.
    void Awake() override;
    void Bind();
    void OnDestroy() override;
    void Initialize(int previousLevel, int currentLevel);
    void HandleContinue();
    bool showing() const { return gameObject().activeSelf(); }

  private:
    engine::EventToken buttonToken_ = 0;
    bool bound_ = false;
};

}  // namespace game
