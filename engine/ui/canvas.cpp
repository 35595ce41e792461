#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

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
// parent). It stands until the hierarchy, the set of RectTransforms or the set of enabled
// canvases changes, which in a match is a few steps in a hundred; what it cannot keep (activity,
// rect fields, positions) is read on every pass.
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
    const RectTransform* rect;  // null when the root object has none
    const Canvas* ownCanvas;    // the root object's first Canvas
    bool rectParent;            // its rect has a parent rect (sized through rect())
    uint32_t begin, end;        // its nodes
};

struct LayoutPlan {
    uint64_t hierarchyEpoch = 0, rectEpoch = 0, canvasVersion = 0;
    bool built = false;
    std::vector<LayoutRoot> roots;
    std::vector<LayoutNode> nodes;
    std::vector<Rect> rects;  // per node, this pass (rect nodes only)
};

LayoutPlan& Plan() {
    thread_local LayoutPlan plan;
    return plan;
}

const Canvas* FirstCanvas(const GameObject& go) {
    return go.GetComponent<Canvas>();
}

void AddSubtree(LayoutPlan& plan, const Transform& t, int32_t parent) {
    const std::vector<Transform*>& children = t.children();
    for (size_t i = 0; i < children.size(); ++i) {
        GameObject& go = children[i]->gameObject();
        const RectTransform* rt = RectTransformOf(go);
        const auto index = static_cast<int32_t>(plan.nodes.size());
        plan.nodes.push_back({&go, rt, rt ? FirstCanvas(go) : nullptr, parent, 0});
        AddSubtree(plan, *children[i], index);
        plan.nodes[static_cast<size_t>(index)].end = static_cast<uint32_t>(plan.nodes.size());
    }
}

void Rebuild(LayoutPlan& plan, const std::vector<Canvas*>& all) {
    plan.roots.clear();
    plan.nodes.clear();
    for (Canvas* c : all) {
        if (!c->isRootCanvas()) continue;
        const Transform& t = c->transform();
        LayoutRoot root{c, RectTransformOf(t.gameObject()), FirstCanvas(t.gameObject()), false, 0,
                        0};
        if (root.rect) root.rectParent = root.rect->parentRect() != nullptr;
        root.begin = static_cast<uint32_t>(plan.nodes.size());
        AddSubtree(plan, t, -1);
        root.end = static_cast<uint32_t>(plan.nodes.size());
        plan.roots.push_back(root);
    }
    plan.rects.resize(plan.nodes.size());
}

}  // namespace

void Canvas::SyncAll() {
    const std::vector<Canvas*>& all = Canvases();
    LayoutPlan& plan = Plan();
    const uint64_t hierarchy = HierarchyEpoch(), rects = RectTransformEpoch();
    if (!plan.built || plan.hierarchyEpoch != hierarchy || plan.rectEpoch != rects ||
        plan.canvasVersion != gCanvasVersion) {
        Rebuild(plan, all);
        plan.built = true;
        plan.hierarchyEpoch = hierarchy;
        plan.rectEpoch = rects;
        plan.canvasVersion = gCanvasVersion;
    }
    for (const LayoutRoot& root : plan.roots) {
        root.canvas->SyncRoot();
        if (!root.rect) {
            SyncNodes(root.begin, root.end, nullptr);
            continue;
        }
        const Rect r =
            root.rectParent ? root.rect->rect() : root.rect->RectIn(nullptr, root.ownCanvas);
        SyncNodes(root.begin, root.end, &r);
    }
}

// Top-down, each rect placed against its parent's rect worked out just before, so a pass costs
// one visit per node whatever the depth.
void Canvas::SyncNodes(uint32_t begin, uint32_t end, const Rect* rootRect) {
    LayoutPlan& plan = Plan();
    const LayoutNode* nodes = plan.nodes.data();
    Rect* rects = plan.rects.data();
    for (uint32_t i = begin; i < end;) {
        const LayoutNode& n = nodes[i];
        if (!n.object->activeInHierarchy()) {
            i = n.end;
            continue;
        }
        if (const RectTransform* rt = n.rect) {
            const Rect* parentRect = nullptr;
            if (n.parent < 0)
                parentRect = rootRect;
            else if (nodes[n.parent].rect)
                parentRect = &rects[n.parent];
            if (parentRect) {
                const glm::vec2 parentSize = parentRect->size();
                rects[i] = rt->RectIn(&parentSize, nullptr);
                rt->SyncTo(rt->AnchorReference(*parentRect));
            } else {
                rects[i] = rt->RectIn(nullptr, n.canvas);
                rt->SyncTo(glm::vec2(0.0f));
            }
        }
        ++i;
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
