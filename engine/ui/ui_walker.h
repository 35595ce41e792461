// Internal: walks canvas trees in draw order carrying the group alpha, raycast blocking, mask
// clip and raycast filters down the hierarchy, for the draw list and the pointer raycasts.
#pragma once

#include <algorithm>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/render/particle_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

struct UiContext {
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool clipped = false;
    glm::vec4 clip{0.0f};  // screen pixels x, y (top-left), w, h
    bool ClipContains(glm::vec2 p) const {
        return !clipped ||
               (p.x >= clip.x && p.y >= clip.y && p.x <= clip.x + clip.z && p.y <= clip.y + clip.w);
    }
};

class UiWalker {
  public:
    // Canvases that start a walk (roots and overriding nested ones) of one mode, in draw order
    // (bottom first); only those whose root takes pointer events with `raycastersOnly`.
    static void CollectRoots(std::vector<Canvas*>& out, CanvasRenderMode mode,
                             bool raycastersOnly = false) {
        out.clear();
        for (Canvas* c : Canvas::AllCanvases()) {
            if (!c->isRootCanvas() && !c->overrideSorting) continue;
            const Canvas* root = c->rootCanvas();
            if (root->renderMode != mode) continue;
            if (raycastersOnly && !root->raycasterEnabled) continue;
            out.push_back(c);
        }
        const bool world = mode == CanvasRenderMode::WorldSpace;
        // The enable sequence is unique per canvas, so this is a total order: std::sort gives
        // what a stable sort would, without a heap buffer.
        std::sort(out.begin(), out.end(), [world](const Canvas* a, const Canvas* b) {
            if (world && a->sortingLayer != b->sortingLayer)
                return a->sortingLayer < b->sortingLayer;
            if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
            return a->sequence_ < b->sequence_;
        });
    }

    const std::vector<const ICanvasRaycastFilter*>& filters() const { return filters_; }

    bool FiltersAccept(glm::vec2 screen, const Camera* cam) const {
        for (auto* f : filters_)
            if (!f->IsRaycastLocationValid(screen, cam)) return false;
        return true;
    }

    // visit(Component& item, const UiContext&) for each Graphic and ParticleSystem, in order.
    template <typename Visit>
    void Walk(Canvas& root, Visit&& visit) {
        filters_.clear();
        UiContext ctx;
        if (Transform* p = root.transform().parent()) {
            ctx.alpha = CanvasGroup::EffectiveAlpha(p->gameObject());
            ctx.blocksRaycasts = CanvasGroup::AllowsRaycasts(p->gameObject());
        }
        root.SyncRoot();
        Node(root.gameObject(), &root, ctx, visit);
    }

  private:
    template <typename Visit>
    void Node(GameObject& go, Canvas* root, UiContext ctx, Visit& visit) {
        if (!go.activeInHierarchy() || go.IsDestroyed()) return;
        const size_t filterMark = filters_.size();
        const auto& comps = go.components();
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!c->isActiveAndEnabled()) continue;
            // Type ids, not dynamic_cast: the walk asks about every component it passes.
            if (auto* cv = GameObject::As<Canvas>(c)) {
                if (cv != root && cv->overrideSorting) {
                    filters_.resize(filterMark);
                    return;  // drawn as a root of its own
                }
            } else if (auto* g = GameObject::As<CanvasGroup>(c)) {
                if (g->ignoreParentGroups) {
                    ctx.alpha = g->alpha;
                    ctx.blocksRaycasts = g->blocksRaycasts;
                } else {
                    ctx.alpha *= g->alpha;
                    ctx.blocksRaycasts = ctx.blocksRaycasts && g->blocksRaycasts;
                }
            } else if (GameObject::As<RectMask2D>(c)) {
                if (auto* rt = go.GetComponent<RectTransform>()) {
                    Rect r = RectTransformUtility::ScreenRect(*rt);
                    glm::vec4 m{r.x, r.y, r.width, r.height};
                    if (ctx.clipped) {
                        float x0 = std::max(m.x, ctx.clip.x), y0 = std::max(m.y, ctx.clip.y);
                        float x1 = std::min(m.x + m.z, ctx.clip.x + ctx.clip.z);
                        float y1 = std::min(m.y + m.w, ctx.clip.y + ctx.clip.w);
                        m = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
                    }
                    ctx.clipped = true;
                    ctx.clip = m;
                }
            }
            if (auto* f = GameObject::As<ICanvasRaycastFilter>(c)) filters_.push_back(f);
        }
        for (size_t i = 0; i < comps.size(); ++i) {
            Component* c = comps[i].get();
            if (!c->isActiveAndEnabled()) continue;
            if (GameObject::As<Graphic>(c) || GameObject::As<ParticleSystem>(c)) visit(*c, ctx);
        }
        const auto& children = go.transform().children();
        for (size_t i = 0; i < children.size(); ++i)
            Node(children[i]->gameObject(), root, ctx, visit);
        filters_.resize(filterMark);
    }

    std::vector<const ICanvasRaycastFilter*> filters_;
};

}  // namespace engine
