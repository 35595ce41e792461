/*
 * Shows short texts by cycling a fixed pool of labels: TakeIdle removes one from the queue, Show
 * activates it, and the timer set by ScheduleHide makes Hide switch it off and queue it again.
 * DeactivateAllTexts fills the queue from the pool, so InitializePerks has to run before the first
 * text. Ordinary damage stays on one label and adds up until that label is hidden.
 */
#include "game/powerups/perks_visualizer.h"

#include <fmt/format.h>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/ui/graphic.h"

namespace game {

std::string PerksVisualizer::FormatDamage(float damage) {
    // Tenths only where they tell something: "12.37" over a fight is noise, "0.4" is not.
    const float tenths = std::round(damage * 10.0f) / 10.0f;
    // The tests use the rounded value, so 9.96 prints "10" and not "10.0", and 3.02 prints "3".
    // Infinity and NaN also take this branch.
    if (!std::isfinite(damage) || std::fabs(tenths) >= 10.0f || std::floor(tenths) == tenths)
        return fmt::format("{:.0f}", damage);
    return fmt::format("{:.1f}", damage);
}

void PerksVisualizer::InitializePerks() {
    DeactivateAllTexts();
}

void PerksVisualizer::CompensateScale(float characterScale) {
    // A scale of 2 gives 0.5 here, which cancels out. Zero would divide by zero, so it and
    // negative scales leave the transform as it is.
    if (characterScale > 0) transform().localScale = glm::vec3(1.0f / characterScale);
}

engine::Text* PerksVisualizer::TakeIdle() {
    while (!TestsQueue.empty()) {
        // A label destroyed while queued yields null and is dropped for good; the search goes on
        // with the next.
        engine::Text* t = TestsQueue.front().Get();
        TestsQueue.pop_front();
        if (t) return t;
    }
    // Under heavy fire every hit would warn; once a second per character says the same.
    engine::Runtime* rt = engine::Runtime::Current();
    const double now = rt ? rt->time.time() : 0.0;
    // The flag lets the first warning through even in the first second of game time, when the
    // difference alone would still be too small.
    if (!warnedEmptyQueue_ || now - lastEmptyQueueWarning_ >= kEmptyQueueWarningSeconds) {
        engine::Log::Warn("No perk text available in the queue.");
        warnedEmptyQueue_ = true;
        lastEmptyQueueWarning_ = now;
    }
    return nullptr;
}

void PerksVisualizer::Show(engine::Text* label, const std::string& text, const glm::vec4& color) {
    // Text and colour are set before activation, so the label never appears with its previous
    // content.
    label->SetText(text);
    label->color = color;
    label->gameObject().SetActive(true);
}

void PerksVisualizer::ScheduleHide(engine::Text* label) {
    engine::Ref<engine::Text> ref(label);
    for (Timer& t : timers_)
        if (t.label == ref) {
            // The old timer must stop, or it would hide the label early: hits at 0.0 and 0.8
            // seconds keep it up until 1.8.
            StopRoutine(t.handle);
            t.handle = Invoke(kShowSeconds, [this, ref] { Hide(ref.Get()); });
            return;
        }
    timers_.push_back({ref, Invoke(kShowSeconds, [this, ref] { Hide(ref.Get()); })});
}

void PerksVisualizer::Hide(engine::Text* label) {
    // Removes this label's timer along with those of destroyed labels, so ScheduleHide starts a
    // new one when the label is next used.
    std::erase_if(timers_, [label](const Timer& t) { return t.label.Get() == label || !t.label; });
    if (!label) return;
    label->gameObject().SetActive(false);
    TestsQueue.emplace_back(label);
    // The running sum ends with its label; the next ordinary hit starts again from its own damage.
    if (activeDamageText.Get() == label) {
        activeDamageText.Reset();
        accumulatedDamage = 0;
    }
}

PerksVisualizer::PerkStyle PerksVisualizer::StyleOf(ShowPerk perk) const {
    const auto i = static_cast<size_t>(perk);
    // A kind with no authored style gets the default: white with no text.
    return i < styles.size() ? styles[i] : PerkStyle{};
}

void PerksVisualizer::TriggerPerk(const std::string& value, const glm::vec4& color) {
    engine::Text* label = TakeIdle();
    if (!label) return;
    Show(label, value, color);
    ScheduleHide(label);
}

void PerksVisualizer::TriggerPerk(ShowPerk perktype) {
    const PerkStyle s = StyleOf(perktype);
    TriggerPerk(s.Text, s.color);
}

void PerksVisualizer::TriggerPerk(ShowPerk perktype, const std::string& text) {
    TriggerPerk(text, StyleOf(perktype).color);
}

void PerksVisualizer::TriggerDamage(float damage, const glm::vec4& color, bool critical) {
    if (!critical) {
        if (engine::Text* active = activeDamageText.Get();
            active && active->gameObject().activeSelf()) {
            // Hits of 5 and 7 within the second read "5" and then "12". The colour of the first
            // hit stays, and the timer restarts.
            accumulatedDamage += damage;
            active->SetText(FormatDamage(accumulatedDamage));
            ScheduleHide(active);
            return;
        }
    }
    engine::Text* label = TakeIdle();
    if (!label) return;
    Show(label, FormatDamage(damage), color);
    if (!critical) {
        activeDamageText = label;
        accumulatedDamage = damage;
    }
    ScheduleHide(label);
}

void PerksVisualizer::DeactivateAllTexts() {
    // Timers stop before the queue is refilled; one left running would call Hide and queue its
    // label a second time.
    for (Timer& t : timers_)
        StopRoutine(t.handle);
    timers_.clear();
    TestsQueue.clear();
    activeDamageText.Reset();
    accumulatedDamage = 0;
    for (const auto& ref : TextsArray)
        if (engine::Text* t = ref.Get()) {
            t->gameObject().SetActive(false);
            TestsQueue.emplace_back(t);
        }
}

}  // namespace game
