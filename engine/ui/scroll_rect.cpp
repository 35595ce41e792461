/*
 * Scrolls a content rectangle inside a view rectangle by drag, wheel, normalised position and
 * inertia. Each of these works out a new anchored position and hands it to SetContentAnchored,
 * which moves the content and notifies listeners. Limits come from Extents, which measures both
 * rectangles in the view's local space, and Offset, which turns that into a correction. While a
 * drag lasts, LateUpdate estimates the velocity that it spends once the drag is over.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/runtime.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {
namespace {

// Resistance grows with the stretch: the result keeps the sign of the input and approaches
// viewSize without reaching it. In a view of 1000, a stretch of 1000 yields about 355.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    return (1.0f - 1.0f / ((std::abs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
           (overStretching < 0.0f ? -1.0f : 1.0f);
}

// Critically damped approach to target over roughly smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // True when the result has reached or crossed the target from the side it started on; it then
    // lands on the target with zero velocity.
    if ((target - current > 0.0f) == (out > target)) {  // never overshoot
        out = target;
        velocity = dt > 0.0f ? (out - target) / dt : 0.0f;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

// Returns false without a view or content. All four content corners are taken through world space,
// so the content's scale and rotation count in the resulting box.
bool ScrollRect::Extents(Rect& view, Rect& contentRect) const {
    RectTransform* v = ViewRect();
    RectTransform* c = content.Get();
    if (!v || !c) return false;
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    v->Sync();
    view = v->rect();
    glm::vec2 lo(0.0f), hi(0.0f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 p(v->transform().InverseTransformPoint(corners[i]));
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
    }
    // Content smaller than the view counts as view-sized, placed by its pivot.
    glm::vec2 size = hi - lo, pos = lo;
    for (int a = 0; a < 2; ++a) {
        const float excess = view.size()[a] - size[a];
        if (excess > 0.0f) {
            // With pivot y 1, content 100 high in a view of 400 is extended 300 downwards and its
            // top edge stays put; with pivot y 0 the bottom edge stays.
            pos[a] -= excess * c->pivot[a];
            size[a] = view.size()[a];
        }
    }
    contentRect = {pos.x, pos.y, size.x, size.y};
    return true;
}

// The correction to add after moving the content by delta so that it covers the view again; zero
// on axes that are switched off.
glm::vec2 ScrollRect::Offset(glm::vec2 delta) const {
    glm::vec2 offset(0.0f);
    if (movementType == ScrollMovementType::Unrestricted) return offset;
    Rect view, cr;
    if (!Extents(view, cr)) return offset;
    glm::vec2 lo = cr.min(), hi = cr.max();
    const bool axis[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axis[a]) continue;
        lo[a] += delta[a];
        hi[a] += delta[a];
        // With the view at 0 to 400 and content at -100 to 500, a delta of 150 puts the low edge
        // at 50, so the offset is -50. Extents makes content at least view-sized, so gaps cannot
        // open on both sides at once.
        if (lo[a] > view.min()[a])
            offset[a] = view.min()[a] - lo[a];
        else if (hi[a] < view.max()[a])
            offset[a] = view.max()[a] - hi[a];
    }
    return offset;
}

glm::vec2 ScrollRect::normalizedPosition() const {
    Rect view, cr;
    if (!Extents(view, cr)) return glm::vec2(0.0f);
    glm::vec2 out(0.0f);
    for (int a = 0; a < 2; ++a) {
        const float hidden = cr.size()[a] - view.size()[a];
        // With nothing hidden the ratio has no meaning, so the answer is one end or the other.
        // Otherwise, content at -150 to 850 in a view of 0 to 400 hides 600 and reads 150 / 600 =
        // 0.25.
        if (hidden <= 0.0f)
            out[a] = view.min()[a] > cr.min()[a] ? 1.0f : 0.0f;
        else
            out[a] = (view.min()[a] - cr.min()[a]) / hidden;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    Rect view, cr;
    RectTransform* c = content.Get();
    if (!c || !Extents(view, cr)) return;
    const float hidden = cr.width - view.width;
    // The inverse of normalizedPosition: 0.25 with 600 hidden puts the content's low edge 150
    // below the view's. When nothing is hidden, any x gives the same place.
    const float wantMin = view.x - x * hidden;
    glm::vec2 pos = c->anchoredPosition();
    pos.x += wantMin - cr.x;
    SetContentAnchored(pos);
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    Rect view, cr;
    RectTransform* c = content.Get();
    if (!c || !Extents(view, cr)) return;
    const float hidden = cr.height - view.height;
    // Since y points up, 0 lines up the bottom edges and 1 the top edges.
    const float wantMin = view.y - y * hidden;
    glm::vec2 pos = c->anchoredPosition();
    pos.y += wantMin - cr.y;
    SetContentAnchored(pos);
}

void ScrollRect::SetContentAnchored(glm::vec2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    if (c->anchoredPosition() == p) return;
    c->SetAnchoredPosition(p);
    const glm::vec2 n = normalizedPosition();
    // Movement that leaves the normalised position as last reported stays silent. The new value is
    // stored before the call, so a listener that scrolls again is compared against it.
    if (n != lastNotified_) {
        lastNotified_ = n;
        onValueChanged.Invoke(n);
    }
}

bool ScrollRect::PointerLocal(const PointerEventData& e, glm::vec2 screen, glm::vec2& out) const {
    RectTransform* v = ViewRect();
    return v && RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, screen,
                                                                         e.pressEventCamera, out);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Pressing the view halts a glide at once, even if no drag follows.
    velocity_ = glm::vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !content) return;
    // From the press, not from where the drag threshold was crossed: the content stays under
    // the finger.
    if (!PointerLocal(e, e.pressPosition, pointerStart_)) return;
    // Paired with pointerStart_: OnDrag measures from these two, so both must be taken together
    // before dragging_ is set.
    contentStart_ = content->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerButton::Left || !content) return;
    glm::vec2 local;
    if (!PointerLocal(e, e.position, local)) return;
    const glm::vec2 current = content->anchoredPosition();
    // Computed from the start of the drag rather than added up per event, so the rubber band's
    // reduction does not compound.
    glm::vec2 pos = contentStart_ + (local - pointerStart_);
    if (!horizontal) pos.x = current.x;
    if (!vertical) pos.y = current.y;
    // Extents sees the content where it is now, so the delta is taken from the current position,
    // not from the drag's start.
    const glm::vec2 offset = Offset(pos - current);
    pos += offset;
    if (movementType == ScrollMovementType::Elastic) {
        // Rubber band: past the edge only part of the pointer's motion is followed.
        Rect view, cr;
        Extents(view, cr);
        // The full correction has already been applied; this gives part of it back. Pulling 100
        // past the edge of a 1000 view shows about 52.
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0.0f) pos[a] -= RubberDelta(offset[a], view.size()[a]);
    }
    SetContentAnchored(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!content) return;
    glm::vec2 d = e.delta;
    d.y = -d.y;  // wheel up moves the content down into view from above
    if (vertical && !horizontal) {
        // A view that scrolls one way takes the stronger wheel axis, so a vertical wheel also
        // moves a horizontal list.
        if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
        d.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::abs(d.y) > std::abs(d.x)) d.x = d.y;
        d.y = 0.0f;
    }
    glm::vec2 pos = content->anchoredPosition() + d * scrollSensitivity;
    // Elastic content may pass the edge here; LateUpdate springs it back.
    if (movementType == ScrollMovementType::Clamped)
        pos += Offset(pos - content->anchoredPosition());
    SetContentAnchored(pos);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    Runtime* rt = Runtime::Current();
    const float dt = rt ? rt->time.unscaledDeltaTime() : 0.0f;
    // The velocity estimate below divides by dt.
    if (dt <= 0.0f) return;
    const glm::vec2 current = c->anchoredPosition();
    // A zero delta asks how far the content is out of bounds already.
    const glm::vec2 offset = Offset(glm::vec2(0.0f));
    if (!dragging_ && (offset != glm::vec2(0.0f) || velocity_ != glm::vec2(0.0f))) {
        glm::vec2 pos = current;
        for (int a = 0; a < 2; ++a) {
            if (movementType == ScrollMovementType::Elastic && offset[a] != 0.0f) {
                float v = velocity_[a];
                pos[a] = SmoothDamp(current[a], current[a] + offset[a], v, elasticity, dt);
                // Below one unit per second counts as stopped, so the motion ends instead of
                // fading forever.
                if (std::abs(v) < 1.0f) v = 0.0f;
                velocity_[a] = v;
            } else if (inertia) {
                // The rate is the share of velocity left after one second, whatever the frame
                // rate: 0.25 halves it in half a second.
                velocity_[a] *= std::pow(decelerationRate, dt);
                if (std::abs(velocity_[a]) < 1.0f) velocity_[a] = 0.0f;
                pos[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0.0f;
            }
        }
        if (movementType == ScrollMovementType::Clamped) pos += Offset(pos - current);
        SetContentAnchored(pos);
    }
    if (dragging_ && inertia) {
        const glm::vec2 v = (c->anchoredPosition() - prevPosition_) / dt;
        // Blends towards the latest speed, a fifth of the way in a 0.02 s frame, so one uneven
        // frame does not decide the throw.
        velocity_ = glm::mix(velocity_, v, std::min(1.0f, dt * 10.0f));
    }
    // Recorded outside drags too, so the first frame of a drag measures only recent movement.
    prevPosition_ = c->anchoredPosition();
}

}  // namespace engine
