/*
 * Computes the rectangle of a UI node from its anchors, pivot and sizeDelta, and keeps its
 * anchored position in step with the Transform's local position. Sizes are derived from the parent
 * chain on every request, while parent and component lookups are cached against a thread-wide
 * epoch that is bumped when a rect is made, destroyed or ended. Positions can be written from
 * either side, so the accessors call Sync before they read or change anchored_. Code that reads
 * matrices must first bring the chain above up to date, as GetWorldCorners does.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <typeinfo>

#include <glm/mat4x4.hpp>

#include "engine/core/scene.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
// Bumped whenever a RectTransform is created or destroyed: cached parent lookups are stale.
thread_local uint64_t gRectEpoch = 1;
thread_local uint64_t gRectActivityEpoch = 1;
// Rects switched off by their own flag, each counted at most once thanks to countedDisabled_.
thread_local size_t gDisabledRects = 0;
}  // namespace

uint64_t RectActivityEpoch() {
    return gRectActivityEpoch;
}

size_t DisabledRectTransforms() {
    return gDisabledRects;
}

// What Canvas::SyncAll keeps its plan of the UI trees against.
uint64_t RectTransformEpoch() {
    return gRectEpoch;
}

RectTransform::RectTransform() {
    ++gRectEpoch;
}

RectTransform::~RectTransform() {
    ++gRectEpoch;
}

void RectTransform::CountSwitchedOff(bool off) {
    if (off == countedDisabled_) return;
    countedDisabled_ = off;
    if (off)
        ++gDisabledRects;
    else
        --gDisabledRects;
}

void RectTransform::OnEnable() {
    ++gRectActivityEpoch;
    CountSwitchedOff(false);
}

void RectTransform::OnDisable() {
    ++gRectActivityEpoch;
    // Switched off itself, not through its object: from now on it hears of no activity change.
    if (!enabled()) CountSwitchedOff(true);
}

// Switched off while its object sleeps: it will not hear the object wake either.
void RectTransform::OnEnabledWhileInactive() {
    if (!enabled()) CountSwitchedOff(true);
}

// Returns its share of the disabled count. Setting gone_ makes RectTransformOf skip this rect
// while it is still listed among the object's components, and the new epoch drops cached pointers
// to it.
void RectTransform::OnDestroy() {
    CountSwitchedOff(false);
    gone_ = true;
    ++gRectEpoch;
}

RectTransform* RectTransformOf(const GameObject& go) {
    // Every RectTransform made, destroyed or ended bumps the epoch, so a cached answer stands
    // until any of them changes: layout passes ask for each node's rect every frame.
    GameObject::LookupCache& cache = go.lookupCache();
    if (cache.epoch == gRectEpoch) return static_cast<RectTransform*>(cache.component);
    RectTransform* found = nullptr;
    // RectTransform is final, so an exact type match is what dynamic_cast would find.
    const uint32_t id = detail::ComponentTypeId<RectTransform>();
    for (const auto& c : go.components()) {
        if (c->typeId() == id) {
            auto* rt = static_cast<RectTransform*>(c.get());
            if (!rt->gone_) {
                found = rt;
                break;
            }
        }
    }
    // A miss is cached as well, so objects without a rect are not searched again until the epoch
    // moves.
    cache.component = found;
    cache.epoch = gRectEpoch;
    return found;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    // The pointer comparison catches a new parent, the epoch a rect added to or ended on the same
    // parent.
    if (p != cachedParent_ || cachedEpoch_ != gRectEpoch) {
        cachedParent_ = p;
        cachedEpoch_ = gRectEpoch;
        cachedParentRect_ = p ? RectTransformOf(p->gameObject()) : nullptr;
    }
    return cachedParentRect_;
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

// Recurses to the topmost rect, since each size depends on the parent's; nothing is stored, so
// changed anchors or sizes count at once.
Rect RectTransform::rect() const {
    if (RectTransform* parent = parentRect()) {
        const glm::vec2 parentSize = parent->rect().size();
        return RectIn(&parentSize);
    }
    return RectIn(nullptr);
}

Rect RectTransform::RectIn(const glm::vec2* parentSize) const {
    return RectIn(parentSize, parentSize ? nullptr : gameObject().GetComponent<Canvas>());
}

Rect RectTransform::RectIn(const glm::vec2* parentSize, const Canvas* ownCanvas) const {
    glm::vec2 size = sizeDelta;
    if (parentSize) {
        // The anchors take a share of the parent and sizeDelta is added: parent width 200, anchors
        // 0.25 to 0.75 and sizeDelta 10 give 110. With pivot 0.5 the rect then starts at x = -55,
        // as its origin is the pivot.
        size = *parentSize * (anchorMax - anchorMin) + sizeDelta;
    } else if (ownCanvas && ownCanvas->renderMode == CanvasRenderMode::ScreenSpace) {
        size = ownCanvas->canvasSize();
    }
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point in the parent's space from which the anchored position is measured. For a parent
// spanning -100 to 100 and anchors 0.25 to 0.75, lo is -50 and hi 50, so pivot 0.5 gives 0.
glm::vec2 RectTransform::AnchorReference(const Rect& pr) const {
    const glm::vec2 lo = pr.min() + anchorMin * pr.size();
    const glm::vec2 hi = pr.min() + anchorMax * pr.size();
    return lo + (hi - lo) * pivot;
}

void RectTransform::Sync() const {
    const RectTransform* parent = parentRect();
    SyncTo(parent ? AnchorReference(parent->rect()) : glm::vec2(0.0f));
}

// Settles which side moved last. If localPosition still equals written_, it follows anchored_ +
// ref; otherwise the Transform wins and anchored_ is recomputed. With ref 50 and anchored_ 10,
// local is 60: setting local to 75 makes anchored_ 25, whereas ref moving to 80 makes local 90.
void RectTransform::SyncTo(glm::vec2 ref) const {
    glm::vec3& lp = transform().localPosition;
    const glm::vec2 current(lp.x, lp.y);
    if (!synced_) {
        synced_ = true;
        // On the first pass there is no written_ to compare with, so a nonzero local position is
        // adopted and a zero one leaves anchored_ as it is.
        if (current != glm::vec2(0.0f)) anchored_ = current - ref;
    } else if (current != written_ || adoptNext_) {
        anchored_ = current - ref;  // moved through the Transform
    }
    // A parent change with the local position untouched reads as SetParent(p, false): the
    // anchored position is kept and the local position follows the new anchors.
    adoptNext_ = false;
    const glm::vec2 want = anchored_ + ref;
    lp.x = want.x;
    lp.y = want.y;
    written_ = want;
}

void RectTransform::Awake() {
    Sync();
}

// The first Sync absorbs a pending Transform move against the old parent. When the world position
// stays, adoptNext_ makes the second recompute anchored_ even if the local numbers happen to match
// written_.
void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    Sync();
    transform().SetParent(parent, worldPositionStays);
    adoptNext_ = worldPositionStays;
    Sync();
}

glm::vec2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    // Without this Sync, a pending Transform move would look newer than p to the Sync below and
    // overwrite it.
    Sync();
    anchored_ = p;
    Sync();
}

glm::vec3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchored_, transform().localPosition.z};
}

void RectTransform::SetAnchoredPosition3D(const glm::vec3& p) {
    SetAnchoredPosition(glm::vec2(p));
    transform().localPosition.z = p.z;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const int a = axis == RectAxis::Horizontal ? 0 : 1;
    glm::vec2 parentSize(0.0f);
    if (RectTransform* parent = parentRect()) parentSize = parent->rect().size();
    // Solves the size formula of RectIn for sizeDelta: a target of 110 in a parent of 200 with
    // anchors 0.25 to 0.75 gives 110 - 100 = 10.
    sizeDelta[a] = size - parentSize[a] * (anchorMax[a] - anchorMin[a]);
}

void RectTransform::SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size) {
    const int a = (edge == RectEdge::Top || edge == RectEdge::Bottom) ? 1 : 0;
    const bool atEnd = edge == RectEdge::Top || edge == RectEdge::Right;
    glm::vec2 pos = anchoredPosition();
    anchorMin[a] = anchorMax[a] = atEnd ? 1.0f : 0.0f;
    sizeDelta[a] = size;
    // Measured to the pivot from the chosen edge: Right with inset 10, size 40 and pivot 0.5 gives
    // -10 - 20 = -30. The other axis keeps its position.
    pos[a] = atEnd ? -inset - size * (1.0f - pivot[a]) : inset + size * pivot[a];
    SetAnchoredPosition(pos);
}

void RectTransform::Stretch(const glm::vec4& m) {
    Sync();
    anchorMin = glm::vec2(0.0f);
    anchorMax = glm::vec2(1.0f);
    // Margins are left, bottom, right, top. Left 10 and right 30 give sizeDelta.x = -30 - 10 =
    // -40, and with pivot 0.5 an anchored x of 10 - 20 = -10.
    const glm::vec2 offsetMin(m.x, m.y), offsetMax(-m.z, -m.w);
    sizeDelta = offsetMax - offsetMin;
    SetAnchoredPosition(offsetMin + sizeDelta * pivot);
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    // Placement of every rect up the chain must be current before the matrices are read.
    if (Canvas* c = canvas()) c->SyncRoot();
    for (const RectTransform* r = this; r; r = r->parentRect())
        r->Sync();
    const Rect r = rect();
    const glm::mat4 m = transform().LocalToWorld();
    // Corner order is fixed: minimum corner, then maximum y, maximum corner, and maximum x.
    const glm::vec2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i)
        out[i] = glm::vec3(m * glm::vec4(local[i], 0.0f, 1.0f));
}

void RectTransform::GetScreenCorners(glm::vec2 out[4]) const {
    glm::vec3 w[4];
    GetWorldCorners(w);
    Canvas* c = canvas();
    for (int i = 0; i < 4; ++i)
        out[i] = c ? c->UiWorldToScreen(w[i]) : ReferenceToScreen(w[i]);
}

GameObject* CreateUiObject(std::string name, Transform* parent) {
    GameObject* go = CreateObject(std::move(name), parent);
    go->AddComponent<RectTransform>();
    return go;
}

RectTransform* CreateUiRect(std::string name, Transform& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size) {
    RectTransform* r = RectTransformOf(*CreateUiObject(std::move(name), &parent));
    // Anchors are set before the position, which is turned into a local one against them.
    r->SetAnchors(anchor, anchor);
    r->pivot = pivot;
    r->sizeDelta = size;
    r->SetAnchoredPosition(position);
    return r;
}

RectTransform* CreateStretchedUiRect(std::string name, Transform& parent,
                                     const glm::vec4& margins) {
    RectTransform* r = RectTransformOf(*CreateUiObject(std::move(name), &parent));
    r->Stretch(margins);
    return r;
}

}  // namespace engine
