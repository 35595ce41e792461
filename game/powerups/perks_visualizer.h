// Short-lived texts over a character: damage numbers, summed while hits keep coming within a
// second, and perk labels (a miss, a health steal). Labels come from a small pool of text
// objects under the character's overhead canvas; a critical hit shows on a label of its own.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class Text;
}

namespace game {

class PerksVisualizer : public engine::Component {
  public:
    enum class ShowPerk { Critical = 0, Miss = 1, DoubleTurn = 2, healthSteal = 3 };
    struct PerkStyle {
        glm::vec4 color{1.0f};
        std::string Text;
    };
    static constexpr float kShowSeconds = 1.0f;

    std::deque<engine::Ref<engine::Text>> TestsQueue;  // idle labels, oldest first
    engine::Ref<engine::Text> activeDamageText;        // the label summing damage
    float accumulatedDamage = 0;
    std::vector<engine::Ref<engine::Text>> TextsArray;  // the pool
    std::vector<PerkStyle> styles;                      // by ShowPerk

    // Hides every label and queues it.
    void InitializePerks();
    // Keeps texts at their size on a character of scale s (> 0).
    void CompensateScale(float characterScale);
    void TriggerPerk(const std::string& value, const glm::vec4& color);
    void TriggerPerk(ShowPerk perktype);
    void TriggerPerk(ShowPerk perktype, const std::string& text);
    void TriggerDamage(float damage, const glm::vec4& color, bool critical);
    void DeactivateAllTexts();

    // Whole numbers from 10 up (and for whole values), one decimal below.
    static std::string FormatDamage(float damage);

  private:
    engine::Text* TakeIdle();
    void Show(engine::Text* label, const std::string& text, const glm::vec4& color);
    // Hides the label after kShowSeconds (restarting its timer when it has one).
    void ScheduleHide(engine::Text* label);
    void Hide(engine::Text* label);
    PerkStyle StyleOf(ShowPerk perk) const;

    struct Timer {
        engine::Ref<engine::Text> label;
        engine::RoutineHandle handle;
    };
    std::vector<Timer> timers_;
    static constexpr double kEmptyQueueWarningSeconds = 1.0;  // game time
    bool warnedEmptyQueue_ = false;
    double lastEmptyQueueWarning_ = 0.0;
};

}  // namespace game
