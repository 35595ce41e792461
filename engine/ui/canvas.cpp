#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/core/prefetch.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

std::vector<Canvas*>& Canvases() {
    thread_local std::vector<Canvas*> list;
    return list;
}
thread_local uint64_t gCanvasSequence = 0;
// Bumped whenever a canvas is enabled or disabled.
thread_local uint64_t gCanvasVersion = 1;

float LetterboxScale(glm::vec2 ref) {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    if (ref.x <= 0.0f || ref.y <= 0.0f) return 1.0f;
    return std::min(w / ref.x, h / ref.y);
}

glm::vec2 LetterboxOffset(glm::vec2 ref) {
    const float s = LetterboxScale(ref);
    return {(static_cast<float>(Screen::width()) - ref.x * s) * 0.5f,
            (static_cast<float>(Screen::height()) - ref.y * s) * 0.5f};
}

const glm::vec2 kReference{Canvas::kReferenceWidth, Canvas::kReferenceHeight};

}  // namespace

float ReferenceScale() {
    return LetterboxScale(kReference);
}
glm::vec2 ReferenceOffset() {
    return LetterboxOffset(kReference);
}

glm::vec2 ReferenceToScreen(const glm::vec3& p) {
    const float s = ReferenceScale();
    const glm::vec2 o = ReferenceOffset();
    return {o.x + s * p.x, o.y + s * (kReference.y - p.y)};
}

void Canvas::Awake() {
    if (!gameObject().GetComponent<RectTransform>()) gameObject().AddComponent<RectTransform>();
    SyncRoot();
}

void Canvas::OnEnable() {
    sequence_ = ++gCanvasSequence;
    ++gCanvasVersion;
    Canvases().push_back(this);
    // Children read world positions under it from now on.
    SyncRoot();
}

// The trees SyncAll walks, flattened depth first: what it would find by climbing down from
// each root canvas (children, their RectTransforms, the canvases on objects without a rect
// parent). It stands until the hierarchy or the set of RectTransforms changes, which in a match
// is a few steps in a hundred; canvases enabled meanwhile add their trees to it. The rects
// active in the hierarchy are listed from it again whenever a RectTransform is enabled or
// disabled (a few steps in ten); rect fields and positions are written directly, so each pass
// compares them.
namespace {

struct LayoutNode {
    GameObject* object;
    const RectTransform* rect;  // null: a plain object, its children have no parent rect
    const Canvas* canvas;       // the object's first Canvas (sizes a rect with no parent rect)
    int32_t parent;             // index of the parent node; -1 for a root's child
    uint32_t end;               // one past the last node of its subtree
};

struct LayoutRoot {
    Canvas* canvas;
    const RectTransform* rect;    // null when the root object has none
    const Canvas* ownCanvas;      // the root object's first Canvas
    bool rectParent;              // its rect has a parent rect (sized through rect())
    uint32_t begin, end;          // its nodes
    uint32_t liveBegin, liveEnd;  // its live rects
};

// What a rect was laid out from and the state its layout left, bit for bit. While all of it
// still holds, laying the rect out again would write exactly what is there: its rect and
// position stand. The fields are public and written directly, so they are compared, never
// trusted.
struct LayoutInputs {
    Rect parent;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta;
    glm::vec2 anchored, written;
};

template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A rect node active in the hierarchy, in plan order (parents before children), with its
// layout of the last pass that placed it.
struct LiveRect {
    const RectTransform* rect;
    const glm::vec3* position;  // its Transform's localPosition
    uint32_t node;
    int32_t parent;  // live rect it lies in; kInRoot, or kNoParentRect (sized by its canvas)
    Rect laid;       // its rect as of that layout
    LayoutInputs in;
    bool valid;  // `laid` and `in` describe a layout against a parent rect
};
constexpr int32_t kInRoot = -1, kNoParentRect = -2;
constexpr uint32_t kNotLive = ~0u;

struct LayoutPlan {
    uint64_t hierarchyEpoch = 0, rectEpoch = 0, canvasVersion = 0;
    bool built = false;
    // Bumped by every full rebuild. While the hierarchy and the set of rects stand, a canvas
    // enabled again finds its tree where it was, and a disabled one's nodes just go unvisited.
    uint64_t generation = 0;
    size_t fullSize = 0;            // nodes after the last full rebuild
    std::vector<LayoutRoot> known;  // every tree in `nodes`
    // The live list stands while no RectTransform is enabled or disabled (which is how a rect
    // hears of its object's activity changing) and none is switched off: a switched-off one
    // hears of nothing, so the list is then made again on every pass.
    uint64_t activityEpoch = 0;
    bool liveCurrent = false;  // collected since the trees last changed
    std::vector<LayoutRoot> roots;
    std::vector<LayoutNode> nodes;
    std::vector<LiveRect> live, previous;
    std::vector<uint32_t> liveOf, previousLiveOf;  // per node: its live rect, or kNotLive
};

LayoutPlan& Plan() {
    thread_local LayoutPlan plan;
    return plan;
}

const Canvas* FirstCanvas(const GameObject& go) {
    return go.GetComponent<Canvas>();
}

void AddSubtree(LayoutPlan& plan, const Transform& t, int32_t parent, bool parentRect) {
    const std::vector<Transform*>& children = t.children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& go = children[i]->gameObject();
        const RectTransform* rt = RectTransformOf(go);
        const auto index = static_cast<int32_t>(plan.nodes.size());
        // Only a rect without a parent rect is sized by its canvas.
        plan.nodes.push_back({&go, rt, rt && !parentRect ? FirstCanvas(go) : nullptr, parent, 0});
        AddSubtree(plan, *children[i], index, rt != nullptr);
        plan.nodes[static_cast<size_t>(index)].end = static_cast<uint32_t>(plan.nodes.size());
    }
}

}  // namespace

struct detail::CanvasPlanSlot {
    static uint64_t& generation(Canvas& c) { return c.planGeneration_; }
    static uint32_t& index(Canvas& c) { return c.planIndex_; }
};

namespace {

using detail::CanvasPlanSlot;

void AddTree(LayoutPlan& plan, Canvas* c) {
    const Transform& t = c->transform();
    LayoutRoot root{c, RectTransformOf(t.gameObject()), FirstCanvas(t.gameObject()), false, 0, 0, 0,
                    0};
    if (root.rect) root.rectParent = root.rect->parentRect() != nullptr;
    root.begin = static_cast<uint32_t>(plan.nodes.size());
    AddSubtree(plan, t, -1, root.rect != nullptr);
    root.end = static_cast<uint32_t>(plan.nodes.size());
    CanvasPlanSlot::generation(*c) = plan.generation;
    CanvasPlanSlot::index(*c) = static_cast<uint32_t>(plan.known.size());
    plan.known.push_back(root);
}

// `full`: the hierarchy or the set of rects changed, every tree is walked again. Otherwise only
// the set of enabled canvases did, and the trees already in the plan stand.
void Rebuild(LayoutPlan& plan, const std::vector<Canvas*>& all, bool full) {
    if (full || plan.nodes.size() > 2 * plan.fullSize + 256) {
        full = true;
        ++plan.generation;
        plan.nodes.clear();
        plan.known.clear();
    }
    plan.roots.clear();
    for (Canvas* c : all) {
        if (!c->isRootCanvas()) continue;
        if (CanvasPlanSlot::generation(*c) != plan.generation) AddTree(plan, c);
        plan.roots.push_back(plan.known[CanvasPlanSlot::index(*c)]);
    }
    if (full) {
        plan.fullSize = plan.nodes.size();
        // Node numbers changed: no layout carries over.
        plan.live.clear();
        plan.liveOf.assign(plan.nodes.size(), kNotLive);
    }
    plan.liveCurrent = false;
}

// The rects a pass places: those active in the hierarchy (an inactive object's subtree is left
// as it stands). Rects that were live before keep their last layout.
void CollectLive(LayoutPlan& plan) {
    std::swap(plan.live, plan.previous);
    std::swap(plan.liveOf, plan.previousLiveOf);
    plan.live.clear();
    plan.liveOf.assign(plan.nodes.size(), kNotLive);
    const LayoutNode* nodes = plan.nodes.data();
    for (LayoutRoot& root : plan.roots) {
        root.liveBegin = static_cast<uint32_t>(plan.live.size());
        for (uint32_t i = root.begin; i < root.end;) {
            const LayoutNode& n = nodes[i];
            if (!n.object->activeInHierarchy()) {
                i = n.end;
                continue;
            }
            if (n.rect) {
                int32_t parent = kNoParentRect;
                if (n.parent < 0) {
                    if (root.rect) parent = kInRoot;
                } else if (nodes[n.parent].rect) {
                    parent = static_cast<int32_t>(plan.liveOf[static_cast<size_t>(n.parent)]);
                }
                plan.liveOf[i] = static_cast<uint32_t>(plan.live.size());
                LiveRect r{n.rect, &n.object->transform().localPosition, i, parent, {}, {}, false};
                if (const uint32_t before =
                        i < plan.previousLiveOf.size() ? plan.previousLiveOf[i] : kNotLive;
                    before != kNotLive) {
                    const LiveRect& old = plan.previous[before];
                    r.laid = old.laid;
                    r.in = old.in;
                    r.valid = old.valid;
                }
                plan.live.push_back(r);
            }
            ++i;
        }
        root.liveEnd = static_cast<uint32_t>(plan.live.size());
    }
    plan.liveCurrent = true;
    plan.activityEpoch = RectActivityEpoch();
}

}  // namespace

void Canvas::SyncAll() {
    const std::vector<Canvas*>& all = Canvases();
    LayoutPlan& plan = Plan();
    const uint64_t hierarchy = HierarchyEpoch(), rects = RectTransformEpoch();
    const bool full = !plan.built || plan.hierarchyEpoch != hierarchy || plan.rectEpoch != rects;
    if (full || plan.canvasVersion != gCanvasVersion) {
        Rebuild(plan, all, full);
        plan.built = true;
        plan.hierarchyEpoch = hierarchy;
        plan.rectEpoch = rects;
        plan.canvasVersion = gCanvasVersion;
    }
    if (!plan.liveCurrent || plan.activityEpoch != RectActivityEpoch() ||
        DisabledRectTransforms() != 0)
        CollectLive(plan);
    // Canvases, rects and transforms lie all over the heap: asking for them ahead overlaps the
    // cache misses that are most of a pass.
    for (const LayoutRoot& root : plan.roots)
        Prefetch(&root.canvas->renderMode);
    for (const LayoutRoot& root : plan.roots) {
        // A root's SyncRoot pins screen canvases only (the plan's roots are their own roots).
        if (root.canvas->renderMode == CanvasRenderMode::ScreenSpace) root.canvas->SyncRoot();
        if (root.liveBegin == root.liveEnd) continue;  // nothing under it to place
        if (!root.rect) {
            SyncNodes(root.liveBegin, root.liveEnd, nullptr);
            continue;
        }
        const Rect r =
            root.rectParent ? root.rect->rect() : root.rect->RectIn(nullptr, root.ownCanvas);
        SyncNodes(root.liveBegin, root.liveEnd, &r);
    }
}

// Top-down, each rect placed against its parent's rect worked out just before, so a pass costs
// one visit per live rect whatever the depth.
void Canvas::SyncNodes(uint32_t begin, uint32_t end, const Rect* rootRect) {
    LayoutPlan& plan = Plan();
    LiveRect* live = plan.live.data();
    for (uint32_t k = begin; k < end; ++k) {
        if (k + 3 < end) {
            Prefetch(&live[k + 3].rect->anchorMin);
            Prefetch(live[k + 3].position);
        }
        LiveRect& e = live[k];
        const RectTransform* rt = e.rect;
        if (e.parent == kNoParentRect) {
            e.laid = rt->RectIn(nullptr, plan.nodes[e.node].canvas);
            rt->SyncTo(glm::vec2(0.0f));
            e.valid = false;
            continue;
        }
        const Rect& parentRect = e.parent == kInRoot ? *rootRect : live[e.parent].laid;
        const LayoutInputs now{parentRect,    rt->anchorMin, rt->anchorMax, rt->pivot,
                               rt->sizeDelta, rt->anchored_, rt->written_};
        if (e.valid && rt->synced_ && !rt->adoptNext_ && SameBits(now, e.in) &&
            SameBits(glm::vec2(e.position->x, e.position->y), now.written))
            continue;
        const glm::vec2 parentSize = parentRect.size();
        e.laid = rt->RectIn(&parentSize, nullptr);
        rt->SyncTo(rt->AnchorReference(parentRect));
        e.in = now;
        e.in.anchored = rt->anchored_;
        e.in.written = rt->written_;
        e.valid = true;
    }
}

void Canvas::OnDisable() {
    std::erase(Canvases(), this);
    ++gCanvasVersion;
}

const std::vector<Canvas*>& Canvas::AllCanvases() {
    return Canvases();
}

void Canvas::SetRenderMode(CanvasRenderMode mode) {
    renderMode = mode;
    raycasterEnabled = mode == CanvasRenderMode::ScreenSpace;
    if (mode == CanvasRenderMode::WorldSpace && pinned_) {
        pinned_ = false;
        Transform& t = transform();
        t.localPosition = savedPosition_;
        t.localRotation = savedRotation_;
        t.localScale = savedScale_;
    }
}

bool Canvas::isRootCanvas() const {
    return rootCanvas() == this;
}

Canvas* Canvas::rootCanvas() const {
    const uint64_t epoch = HierarchyEpoch();
    if (rootEpoch_ == epoch && cachedRoot_) return cachedRoot_;
    Canvas* root = const_cast<Canvas*>(this);
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    cachedRoot_ = root;
    rootEpoch_ = epoch;
    return root;
}

RectTransform* Canvas::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

glm::vec2 Canvas::canvasSize() const {
    const Canvas* root = rootCanvas();
    const glm::vec2 ref = root->referenceResolution;
    if (root->renderMode != CanvasRenderMode::ScreenSpace || !root->expandToScreen) return ref;
    const float s = LetterboxScale(ref);
    if (!(s > 0.0f)) return ref;
    // Never below the reference: rounding must not shave a unit off the long side.
    return glm::max(ref, glm::vec2(static_cast<float>(Screen::width()) / s,
                                   static_cast<float>(Screen::height()) / s));
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == CanvasRenderMode::WorldSpace) return 1.0f;
    return LetterboxScale(root->referenceResolution);
}

glm::vec2 Canvas::screenOffset() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == CanvasRenderMode::WorldSpace) return glm::vec2(0.0f);
    if (root->expandToScreen) {
        const float s = scaleFactor();
        const glm::vec2 size = canvasSize();
        return {(static_cast<float>(Screen::width()) - size.x * s) * 0.5f,
                (static_cast<float>(Screen::height()) - size.y * s) * 0.5f};
    }
    return LetterboxOffset(root->referenceResolution);
}

glm::vec4 Canvas::pixelRect() const {
    const float s = scaleFactor();
    const glm::vec2 o = screenOffset();
    const glm::vec2 size = canvasSize();
    return {o.x, o.y, size.x * s, size.y * s};
}

const Camera* Canvas::eventCamera() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == CanvasRenderMode::ScreenSpace) return nullptr;
    if (Camera* c = root->worldCamera.Get()) return c;
    return Camera::main();
}

glm::vec2 Canvas::UiWorldToScreen(const glm::vec3& p) const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == CanvasRenderMode::WorldSpace) {
        const Camera* cam = eventCamera();
        return cam ? glm::vec2(cam->WorldToScreenPoint(p)) : glm::vec2(p);
    }
    const float s = scaleFactor();
    const glm::vec2 o = screenOffset();
    return {o.x + s * p.x, o.y + s * (canvasSize().y - p.y)};
}

glm::vec3 Canvas::ScreenToUiWorld(glm::vec2 screen) const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == CanvasRenderMode::WorldSpace) {
        const Camera* cam = eventCamera();
        if (!cam) return {screen, 0.0f};
        const Ray ray = cam->ScreenPointToRay(screen);
        const Transform& t = root->transform();
        const glm::vec3 n = t.forward(), p0 = t.position();
        const float denom = glm::dot(n, ray.direction);
        if (std::abs(denom) < 1e-8f) return ray.origin;
        return ray.GetPoint(glm::dot(p0 - ray.origin, n) / denom);
    }
    const float s = scaleFactor();
    const glm::vec2 o = screenOffset();
    if (s <= 0.0f) return glm::vec3(0.0f);
    return {(screen.x - o.x) / s, canvasSize().y - (screen.y - o.y) / s, 0.0f};
}

void Canvas::SyncRoot() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode != CanvasRenderMode::ScreenSpace) return;
    RectTransform* rt = root->rectTransform();
    if (!rt) return;
    rt->anchorMin = rt->anchorMax = glm::vec2(0.5f);
    const glm::vec2 size = root->canvasSize();
    rt->sizeDelta = size;
    Transform& t = root->transform();
    if (!root->pinned_) {
        root->pinned_ = true;
        root->savedPosition_ = t.localPosition;
        root->savedRotation_ = t.localRotation;
        root->savedScale_ = t.localScale;
    }
    const glm::vec3 want(size * rt->pivot, 0.0f);
    if (t.position() != want) t.SetPosition(want);
    t.localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.localScale = glm::vec3(1.0f);
    rt->Sync();
}

}  // namespace engine
