/*
 * Plays reward pop-ups from a rotating queue. A request takes the front Bonus, which moves its
 * parent to the reward's place on screen, sets the text and triggers the float animation, and the
 * entry then goes to the back. init must have filled the queue first, as requests on an empty one
 * do nothing.
 */
#include "game/meta/money_count_panel.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace game {

std::string Bonus::BonusText(float value) {
    // Whole amounts without a fraction or an exponent; others in their shortest exact form.
    if (std::isfinite(value) && std::fabs(value) < 1e15f && value == std::trunc(value))
        return fmt::format("+{:.0f}$", value);
    // So 5 reads "+5$" through the branch above and 2.5 reads "+2.5$" here.
    return fmt::format("+{}$", value);
}

void Bonus::Show(const glm::vec3& worldpos, float value) {
    engine::Camera* cam = main.Get();
    if (!cam) cam = engine::Camera::main();
    if (engine::Transform* p = parent.Get()) {
        glm::vec2 screen = cam ? glm::vec2(cam->WorldToScreenPoint(worldpos)) : glm::vec2(worldpos);
        auto* rect = p->gameObject().GetComponent<engine::RectTransform>();
        engine::Canvas* canvas = rect ? rect->canvas() : nullptr;
        p->SetPosition(canvas ? canvas->ScreenToUiWorld(screen) : glm::vec3(screen, 0.0f));
    }
    if (engine::Text* t = bonustext.Get()) t->SetText(BonusText(value));
    if (bonusanimator) bonusanimator->SetTrigger("Float");
}

void Bonus::playbonus(const glm::vec3& worldpos, float value, bool /*norandom*/) {
    Show(worldpos, value);
}

void Bonus::playbonus(const glm::vec3& worldpos, float value) {
    // The offset touches x and y only; depth stays that of the reward.
    const glm::vec2 jitter = engine::Random::InsideUnitCircle() * 0.3f;
    Show(worldpos + glm::vec3(jitter, 0.0f), value);
}

void MoneyCountPanel::bonusQueue::init() {
    // Appends without clearing, so a second call would queue each pop-up twice.
    for (const auto& b : bonuses)
        bonusUIs.push_back(b);
}

void MoneyCountPanel::bonusQueue::playbonus(float moneyvalue, const glm::vec3& pos) {
    if (bonusUIs.empty()) return;
    engine::Ref<Bonus> b = bonusUIs.front();
    bonusUIs.pop_front();
    if (b) b->playbonus(pos, moneyvalue);
    bonusUIs.push_back(b);
}

void MoneyCountPanel::bonusQueue::playbonus(float moneyvalue, const glm::vec3& pos, bool m) {
    if (bonusUIs.empty()) return;
    engine::Ref<Bonus> b = bonusUIs.front();
    bonusUIs.pop_front();
    // Passing m at all picks the overload without the offset; its value is not read, so false is
    // exact too.
    if (b) b->playbonus(pos, moneyvalue, m);
    bonusUIs.push_back(b);
}

}  // namespace game
