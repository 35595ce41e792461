/*
 * Leads the player through a row of button presses, keeping the position in the preferences and
 * not in the object. InitializeMasks starts or resumes it; ActivateNext takes the stored count as
 * the index of the next button, listens to that button and moves the mission's overlay onto it;
 * the press runs ButtonClicked, which stores the count plus one and goes on or ends. At most one
 * listener is registered at a time, held by listening_ and token_ together.
 */
#include "game/tutorial/tutorial_types.h"

#include <fmt/format.h>

#include "engine/render/camera.h"
#include "engine/ui/selectable.h"
#include "game/core/save_store.h"
#include "game/tutorial/mission_tutorials.h"

namespace game {

TutorialTypes::~TutorialTypes() {
    // The click listener captures this, so it has to be gone before the object is.
    StopListening();
}

std::string TutorialTypes::StepsKey(int index) {
    return fmt::format("Steps{0}", index);
}

int TutorialTypes::Steps() const {
    return prefs::GetInt(StepsKey(index), 0);
}

void TutorialTypes::SetSteps(int value) const {
    prefs::SetInt(StepsKey(index), value);
}

bool TutorialTypes::InitializeMasks() {
    if (activated) return true;
    if (targetButtons.empty() || Steps() >= static_cast<int>(targetButtons.size())) return false;
    activated = true;
    ActivateNext();
    // ActivateNext clears the flag again when the next button cannot be pressed, so the flag is
    // the answer and not a plain true.
    return activated;
}

void TutorialTypes::ActivateNext() {
    MissionTutorials* mission = mission_ ? mission_ : MissionTutorials::Instance();
    if (!mission) return;
    const int steps = Steps();
    engine::Button* b = nullptr;
    if (steps >= 0 && steps < static_cast<int>(targetButtons.size()))
        b = targetButtons[static_cast<size_t>(steps)].Get();
    // A hidden button cannot be pressed either: pointing at it would leave the player waiting.
    if (!b || !b->IsInteractable() || !b->gameObject().activeInHierarchy()) {
        StopListening();
        activated = false;
        mission->Finished();
        return;
    }
    StopListening();
    listening_ = b;
    token_ = b->onClick.AddListener([this] { ButtonClicked(); });
    activated = true;
    if (worldPos) {
        const glm::vec3 p = b->transform().position();
        if (engine::Camera* cam = engine::Camera::main()) {
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            mission->Refocus(glm::vec3(s.x, s.y, 0.0f));
        } else {
            mission->Refocus(p);
        }
    } else {
        mission->Refocus(mission->GetScreenPosition(&b->transform()));
    }
    mission->HelperText(hint);
}

void TutorialTypes::ButtonClicked() {
    StopListening();
    // Stored before the next button is sought, because ActivateNext reads the count back. With two
    // buttons, 0 becomes 1 and the second is shown; 1 becomes 2 and the sequence ends with
    // OnFinished.
    SetSteps(Steps() + 1);
    if (Steps() < static_cast<int>(targetButtons.size())) {
        ActivateNext();
        return;
    }
    activated = false;
    MissionTutorials* mission = mission_ ? mission_ : MissionTutorials::Instance();
    if (mission) mission->Finished();
    if (OnFinished) OnFinished();
}

void TutorialTypes::Interrupt() {
    if (!activated) return;
    StopListening();
    activated = false;
    MissionTutorials* mission = mission_ ? mission_ : MissionTutorials::Instance();
    if (mission) mission->Finished();
}

engine::Button* TutorialTypes::CurrentButton() const {
    return activated ? listening_.Get() : nullptr;
}

void TutorialTypes::StopListening() {
    if (engine::Button* b = listening_.Get(); b && token_) b->onClick.RemoveListener(token_);
    listening_.Reset();
    token_ = 0;
}

}  // namespace game
