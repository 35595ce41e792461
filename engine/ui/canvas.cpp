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
    Canvases().push_back(this);
    // Children read world positions under it from now on.
    SyncRoot();
}

void Canvas::SyncAll() {
    const std::vector<Canvas*>& all = Canvases();
    for (size_t i = 0; i < all.size(); ++i) {
        Canvas* c = all[i];
        if (!c->isRootCanvas()) continue;
        c->SyncRoot();
        Transform& t = c->transform();
        if (const RectTransform* rt = RectTransformOf(t.gameObject())) {
            const Rect r = rt->rect();
            SyncTree(t, &r);
        } else {
            SyncTree(t, nullptr);
        }
    }
}

// Top-down, each rect placed against its parent's rect worked out one level up, so a pass
// costs one visit per node whatever the depth.
void Canvas::SyncTree(Transform& t, const Rect* parentRect) {
    const std::vector<Transform*>& children = t.children();
    for (size_t i = 0; i < children.size(); ++i) {
        Transform* child = children[i];
        GameObject& go = child->gameObject();
        if (!go.activeInHierarchy()) continue;
        if (const RectTransform* rt = RectTransformOf(go)) {
            if (parentRect) {
                const glm::vec2 parentSize = parentRect->size();
                const Rect r = rt->RectIn(&parentSize);
                rt->SyncTo(rt->AnchorReference(*parentRect));
                SyncTree(*child, &r);
            } else {
                const Rect r = rt->RectIn(nullptr);
                rt->SyncTo(glm::vec2(0.0f));
                SyncTree(*child, &r);
            }
        } else {
            SyncTree(*child, nullptr);
        }
    }
}

void Canvas::OnDisable() {
    std::erase(Canvases(), this);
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
