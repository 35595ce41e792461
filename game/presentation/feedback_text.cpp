/*
 * Shows short rising messages from a pool of labels and ties them to the board's events.
 * BoardFeedback subscribes to refused drops and card sales, and passes their position, text and
 * colour to FeedbackTexts::ShowAtWorld, which projects the point onto the canvas and hands over to
 * ShowAt. ShowAt takes the next label in turn, cuts short its earlier animation and starts a rise
 * and a fade. A refusal also shakes the card's picture and flashes its images.
 */
#include "game/presentation/feedback_text.h"

#include <algorithm>

#include "engine/render/camera.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/board/card_sell_zone.h"
#include "game/board/draggable_item.h"
#include "game/board/fort_instance.h"

namespace game {

namespace {

constexpr float kShakeSeconds = 0.35f;
constexpr float kFlashSeconds = 0.45f;

}  // namespace

bool IsTransientFeedback(const engine::GameObject* go) {
    // Looks at the object and its direct parent, no further: a tag on the grandparent does not
    // count.
    for (int up = 0; go && up < 2; ++up) {
        if (go->tag == kFeedbackTag) return true;
        const engine::Transform* parent = go->transform().parent();
        go = parent ? &parent->gameObject() : nullptr;
    }
    return false;
}

void FeedbackTexts::ShowAtWorld(const glm::vec3& world, const std::string& text,
                                const glm::vec4& color) {
    engine::Camera* cam = camera.Get();
    if (!cam) cam = engine::Camera::main();
    if (!cam || labels.empty()) return;
    // Peeks at the label ShowAt will take, to learn its canvas; next_ is advanced there, so one
    // message uses up one label.
    engine::Text* label = labels[next_ % labels.size()].Get();
    const engine::Canvas* canvas = label ? label->canvas() : nullptr;
    if (!canvas) return;
    const glm::vec2 screen(cam->WorldToScreenPoint(world));
    ShowAt(glm::vec2(canvas->rootCanvas()->ScreenToUiWorld(screen)), text, color);
}

void FeedbackTexts::ShowAt(glm::vec2 ui, const std::string& text, const glm::vec4& color) {
    if (labels.empty()) return;
    engine::Text* label = labels[next_++ % labels.size()].Get();
    if (!label) return;
    engine::RectTransform* rect = label->rectTransform();
    if (!rect) return;
    // The fade is targeted at the label and the rise at its rect, so both are ended before reuse.
    // A fade left over from the previous message would dim the new one and switch its object off.
    engine::Tweens().KillTweens(label);
    engine::Tweens().KillTweens(rect);
    label->gameObject().SetActive(true);
    label->SetText(text);
    label->color = color;
    // A long line over a card at the screen's edge is kept wholly on screen (its width
    // estimated at 0.6 em a character; the labels hang from the parent's lower left corner).
    if (const engine::RectTransform* parent = rect->parentRect()) {
        // Half the width is 0.3 em a character: 20 characters at font size 40 give 240, so on a
        // 1080 wide parent x stays within 240 to 840. The cap at half the parent's width keeps the
        // clamp's lower bound from passing its upper one; an overlong line ends up centred.
        const float width = parent->rect().size().x;
        const float half =
            std::min(static_cast<float>(text.size()) * label->fontSize * 0.3f, width * 0.5f);
        if (width > 0.0f) ui.x = std::clamp(ui.x, half, width - half);
    }
    rect->SetAnchoredPosition(ui);
    engine::Ref<engine::RectTransform> r(rect);
    engine::Ref<engine::Text> t(label);
    engine::Tweens()
        .AnchorMove([r] { return r ? r->anchoredPosition() : glm::vec2(0.0f); },
                    [r](glm::vec2 p) {
                        if (r) r->SetAnchoredPosition(p);
                    },
                    ui + glm::vec2(0.0f, kRise), kDuration)
        .SetEase(engine::Ease::OutQuad)
        .SetTarget(rect);
    // The fade's end keeps the message's own red, green and blue, so the alpha alone changes.
    glm::vec4 gone = color;
    gone.w = 0.0f;
    engine::Sequence seq = engine::Tweens().NewSequence();
    // Of the 1.1 seconds, 0.605 are held at full colour and 0.495 fade, so the fade ends together
    // with the rise. The object is then switched off until its next turn.
    seq.AppendInterval(kDuration * 0.55f)
        .Append(engine::Tweens().Color([t] { return t ? t->color : glm::vec4(0.0f); },
                                       [t](glm::vec4 c) {
                                           if (t) t->color = c;
                                       },
                                       gone, kDuration * 0.45f))
        .AppendCallback([t] {
            if (t) t->gameObject().SetActive(false);
        })
        .SetTarget(label);
}

void BoardFeedback::Start() {
    if (subscribed_) return;
    refusedToken_ =
        DraggableItem::OnDropRefused().Subscribe([this](DraggableItem* item, DropRefusal reason) {
            if (item) OnRefused(*item, reason);
        });
    soldToken_ = CardSellZone::OnCardSold().Subscribe(
        [this](FortInstance*, int value, glm::vec3 where) { OnSold(where, value); });
    subscribed_ = true;
}

void BoardFeedback::OnDestroy() {
    if (!subscribed_) return;
    DraggableItem::OnDropRefused().Unsubscribe(refusedToken_);
    CardSellZone::OnCardSold().Unsubscribe(soldToken_);
    subscribed_ = false;
}

void BoardFeedback::OnRefused(DraggableItem& item, DropRefusal reason) {
    if (FeedbackTexts* t = texts.Get())
        t->ShowAtWorld(item.transform().position(), std::string(RefusalText(reason)),
                       kRefusalColor);
    // The message above needs just the item; the shake and flash need a card.
    FortInstance* card = item.card.Get();
    if (!card) return;
    // A "no" shake of the picture (not of the card, which is on its way home).
    if (engine::Canvas* picture = item.sortingCanvas.Get()) {
        engine::Transform& pt = picture->transform();
        engine::Tweens().KillTweens(&pt.gameObject(), true);
        // The push is 12% of the picture's width: 24 units for a picture 200 wide.
        const float width = picture->rectTransform() ? picture->rectTransform()->sizeDelta.x : 1.0f;
        engine::Tweens().PunchPosition(pt, glm::vec3(width * 0.12f, 0.0f, 0.0f), kShakeSeconds, 8,
                                       0.6f);
    }
    Flash(card->cardImage.Get());
    Flash(card->filledImage.Get());
}

void BoardFeedback::OnSold(const glm::vec3& where, int value) {
    if (FeedbackTexts* t = texts.Get())
        t->ShowAtWorld(where, "+" + std::to_string(value), kGainColor);
}

void BoardFeedback::Flash(engine::Image* image) {
    if (!image) return;
    // try_emplace records the colour on the image's first flash and leaves that entry alone
    // afterwards. A second flash started in the middle of the first would otherwise take the
    // half-red colour as the one to return to.
    auto [it, fresh] = restingColor_.try_emplace(image, image->color);
    const glm::vec4 resting = it->second;
    engine::Tweens().KillTweens(image);
    // Multiplied per channel: white becomes (1, 0.3, 0.3), and the alpha is unchanged because the
    // tint's is 1.
    image->color = resting * kFlashTint;
    engine::Ref<engine::Image> ref(image);
    engine::Tweens()
        .Color([ref] { return ref ? ref->color : glm::vec4(1.0f); },
               [ref](glm::vec4 c) {
                   if (ref) ref->color = c;
               },
               resting, kFlashSeconds)
        .SetEase(engine::Ease::InQuad)
        .SetTarget(image);
}

}  // namespace game
