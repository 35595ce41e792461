/*
 * Checks whether the controls of the current frame can be seen whole and uncovered. CheckLayout
 * builds the frame's draw list, finds the topmost full-window dimmer, collects cells, shop slots
 * and buttons with the index of their draw command, then compares each one's box with the window
 * and with the commands drawn after it. Position in the list is the drawing order, and the whole
 * check rests on that: a higher index lies above a lower one. AddScreenState puts the result into
 * a snapshot beside the pause state and the combat speed.
 */
#include "game/runner/layout_check.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "game/board/fort_instance.h"
#include "game/board/grid_holder.h"
#include "game/board/grid_parent.h"
#include "game/economy/ui_gear_option.h"
#include "game/economy/ui_gear_purchase.h"
#include "game/presentation/feedback_text.h"
#include "game/presentation/match_playback.h"
#include "game/tutorial/guide_tag.h"

namespace game::runner {

namespace {

// A shade of a pixel is rounding; a few are an edge the player sees.
constexpr float kCutSlack = 1.0f;
// Pixels that two boxes must share, on both axes, before one counts as covering the other.
constexpr float kCoverSlack = 2.0f;
// Interface with less alpha than this is taken as covering nothing.
constexpr float kInvisible = 0.1f;
// A dimmer: drawn over (nearly) the whole window, dark enough to say "not now".
constexpr float kModalShare = 0.98f;
// Least alpha of a dimmer; a fainter full-window image leaves what is below it under check.
constexpr float kModalAlpha = 0.3f;

// Edges in window pixels with y running down, so top is the smaller number. Area clamps each side
// at 0, as two negative sides would otherwise multiply to a positive area.
struct Box {
    float left = 0, top = 0, right = 0, bottom = 0;
    float Area() const { return std::max(0.0f, right - left) * std::max(0.0f, bottom - top); }
};

// Smallest upright box around the quad, so a rotated quad is judged by its enclosing box. It
// starts from the first corner because a box starting at zero would stretch to the window's
// origin.
Box BoxOf(const engine::DrawCommand& c) {
    Box b{c.quad.corners[0].x, c.quad.corners[0].y, c.quad.corners[0].x, c.quad.corners[0].y};
    for (const glm::vec2& p : c.quad.corners) {
        b.left = std::min(b.left, p.x);
        b.right = std::max(b.right, p.x);
        b.top = std::min(b.top, p.y);
        b.bottom = std::max(b.bottom, p.y);
    }
    return b;
}

bool Overlaps(const Box& a, const Box& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kCoverSlack &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kCoverSlack;
}

// A nested canvas is judged by its root, whose render mode decides whether it is drawn on the
// screen or in the world.
bool IsScreenUi(const engine::DrawCommand& c) {
    return c.canvas && c.canvas->rootCanvas()->renderMode == engine::CanvasRenderMode::ScreenSpace;
}

const engine::GameObject* SourceObject(const engine::DrawCommand& c) {
    if (c.graphic) return &c.graphic->gameObject();
    if (c.renderer) return &c.renderer->gameObject();
    return nullptr;
}

// The object itself counts as within. A null object is within nothing, so a command without a
// source is not excused by this test.
bool IsWithin(const engine::GameObject* go, const engine::GameObject* root) {
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == root) return true;
    return false;
}

// Content of a scroll view (a carousel's cards) is meant to run past the view and under its
// arrows; the player scrolls it into place.
bool InScrollView(const engine::GameObject* go) {
    for (const engine::Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject().GetComponent<engine::ScrollRect>()) return true;
    return false;
}

// One control to check. An `at` of -1 means no command draws it in this frame.
struct Item {
    std::string name;
    int at = -1;  // its command in the list
    const engine::GameObject* owner = nullptr;
};

// Takes the first command the source produced; if it has several, that one stands for the
// control's box and depth.
int IndexOf(const engine::FrameDrawList& list, const void* source) {
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const engine::DrawCommand& c = list.commands[i];
        if (c.graphic == source || c.renderer == source) return static_cast<int>(i);
    }
    return -1;
}

std::string Describe(const engine::DrawCommand& c) {
    const engine::GameObject* go = SourceObject(c);
    return go ? go->name : std::string("something");
}

}  // namespace

std::vector<std::string> CheckLayout(engine::Runtime& rt) {
    std::vector<std::string> problems;
    engine::Scene* scene = rt.scenes.activeScene();
    if (!scene) return problems;
    // Kept per thread and filled again on each call, so nothing may hold on to its commands after
    // the next build.
    thread_local engine::FrameDrawList list;
    engine::BuildFrameDrawList(list);
    const float w = static_cast<float>(list.screenWidth), h = static_cast<float>(list.screenHeight);

    // The last match wins, which is the topmost dimmer; -1 means none. In a 1000 by 500 window an
    // image needs 490,000 of the 500,000 square pixels. An opaque full-window image passes as
    // well, so controls beneath one are skipped too.
    int modalAt = -1;
    for (size_t i = 0; i < list.commands.size(); ++i) {
        const engine::DrawCommand& c = list.commands[i];
        if (c.kind == engine::DrawKind::UiImage && c.color.w >= kModalAlpha &&
            BoxOf(c).Area() >= kModalShare * w * h)
            modalAt = static_cast<int>(i);
    }

    std::vector<Item> items;
    for (GridParent* grid : scene->FindObjectsOfType<GridParent>()) {
        const char* side = grid->characterTeam == CharacterTeam::Player ? "player" : "enemy";
        // Names carry the holder's index in its grid, so an empty entry leaves the numbers of the
        // others unchanged.
        for (size_t i = 0; i < grid->gridHolders.size(); ++i)
            if (GridHolder* cell = grid->gridHolders[i].Get())
                items.push_back({"cell:" + std::string(side) + ":" + std::to_string(i),
                                 IndexOf(list, cell->spriteRenderer.Get()), &cell->gameObject()});
    }
    // A closed shop keeps its instance, so its slots are collected only while it is active in the
    // hierarchy.
    if (UIGearPurchase* shop = UIGearPurchase::Instance();
        shop && shop->gameObject().activeInHierarchy())
        for (size_t k = 0; k < shop->optionList.size(); ++k)
            if (UIGearOption* option = shop->optionList[k].Get())
                if (GridHolder* slot = option->cardHolder.Get())
                    items.push_back({"option:" + std::to_string(k),
                                     IndexOf(list, slot->spriteRenderer.Get()),
                                     &slot->gameObject()});
    // A button is judged by its target graphic, the image that stands for it, and not by its label
    // or other children.
    for (engine::Button* b : scene->FindObjectsOfType<engine::Button>())
        if (b->isActiveAndEnabled())
            items.push_back({"button " + b->gameObject().name, IndexOf(list, b->targetGraphic()),
                             &b->gameObject()});

    for (const Item& item : items) {
        // The second test is strict: a button whose own image is the dimmer is still checked.
        if (item.at < 0 || item.at < modalAt) continue;  // not drawn, or under a dimmer
        if (InScrollView(item.owner)) continue;
        const engine::DrawCommand& mine = list.commands[static_cast<size_t>(item.at)];
        const Box box = BoxOf(mine);
        // The chain reports at most one cut edge per control, in the order top, bottom, left,
        // right. A top of -1.5 is a cut, while one of exactly -1 is within the slack.
        if (box.top < -kCutSlack)
            problems.push_back(item.name + " is cut at the top");
        else if (box.bottom > h + kCutSlack)
            problems.push_back(item.name + " is cut at the bottom");
        else if (box.left < -kCutSlack)
            problems.push_back(item.name + " is cut at the left");
        else if (box.right > w + kCutSlack)
            problems.push_back(item.name + " is cut at the right");
        // Starts just after the control's own command, as earlier ones lie below it. The break
        // keeps the first cover found, so a control adds at most two lines: one cut and one cover.
        for (size_t j = static_cast<size_t>(item.at) + 1; j < list.commands.size(); ++j) {
            const engine::DrawCommand& c = list.commands[j];
            if (!IsScreenUi(c) || c.color.w < kInvisible) continue;
            const engine::GameObject* source = SourceObject(c);
            // A control's own children, such as its label, are drawn over it by design, and
            // transient feedback does not count as a cover.
            if (IsWithin(source, item.owner) || IsTransientFeedback(source)) continue;
            // The guided level's spotlight, hand and pointer follower lie over the controls they
            // point at on purpose and let every press through.
            if (IsTutorialGuide(source)) continue;
            if (!Overlaps(box, BoxOf(c))) continue;
            problems.push_back(item.name + " is covered by " + Describe(c));
            break;
        }
    }
    return problems;
}

// Builds a whole draw list through CheckLayout, so it costs more than reading a few fields.
void AddScreenState(engine::Runtime& rt, nlohmann::ordered_json& snapshot) {
    snapshot["paused"] = rt.paused();
    const engine::Scene* scene = rt.scenes.activeScene();
    const MatchPlayback* playback = scene ? scene->FindObjectOfType<MatchPlayback>() : nullptr;
    snapshot["speed"] =
        playback ? nlohmann::ordered_json(playback->speed) : nlohmann::ordered_json(nullptr);
    // The nested braces make an object, since the inner pair starts with a string. Without
    // problems the value is an empty array, not null.
    snapshot["layout"] = {{"problems", CheckLayout(rt)}};
}

}  // namespace game::runner
