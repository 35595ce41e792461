// A button tutorial: an ordered list of buttons the player is led to press one after the
// other, the mission's focus overlay on the next one. Its progress is stored ("Steps{index}"),
// so a sequence shows only until it has been completed once.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {
class Button;
}

namespace game {

class MissionTutorials;

class TutorialTypes {
  public:
    std::string name;
    int index = 0;  // names the stored progress key
    std::vector<engine::Ref<engine::Button>> targetButtons;
    bool worldPos = false;  // the buttons live in the world, not on a screen canvas
    std::function<void()> OnFinished;
    bool activated = false;
    // Shown with the overlay while the sequence waits for a press (blank: the hint hides).
    std::string hint;

    ~TutorialTypes();

    // "Steps{index}": the number of buttons already pressed (default 0).
    static std::string StepsKey(int index);
    int Steps() const;
    void SetSteps(int value) const;

    // True at once when already activated. False, showing nothing, without buttons or once
    // every button has been pressed; otherwise shows the next button and returns true.
    bool InitializeMasks();
    // Points the overlay at the next button and waits for its press; a button that is absent,
    // hidden or not interactable stops the sequence for now (a later InitializeMasks resumes).
    void ActivateNext();
    void ButtonClicked();
    // Stops the sequence for now without storing anything (its button went away).
    void Interrupt();
    // The button the sequence waits for, while activated.
    engine::Button* CurrentButton() const;

  private:
    friend class MissionTutorials;
    void StopListening();

    MissionTutorials* mission_ = nullptr;
    engine::Ref<engine::Button> listening_;
    engine::EventToken token_ = 0;
};

}  // namespace game
