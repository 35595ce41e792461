// The root of a UI tree. A screen-space canvas lays its children out on a fixed 1080 x 1920
// reference and is scaled uniformly to fit the window, centred, with bars on the sides that do
// not match (letterbox). One that expands to the screen keeps the same scale but grows its rect
// along the longer side to cover the whole window, so children anchored to an edge reach the
// window's edge and centred ones stay centred. A world-space canvas is an ordinary rectangle in
// the game world (health bars over units), drawn through the main camera.
//
// Mapping of a screen-space canvas (UI units, y up, origin bottom-left of the canvas):
//   scale  = min(screenW / 1080, screenH / 1920)
//   size   = (1080, 1920), or (screenW / scale, screenH / scale) when it expands
//   offset = ((screenW - size.x * scale) / 2, (screenH - size.y * scale) / 2)   (pixels)
//   screen = (offset.x + scale * x, offset.y + scale * (size.y - y))         (top-left, y down)
#pragma once

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;
namespace detail {
struct CanvasPlanSlot;
}

enum class CanvasRenderMode : uint8_t { ScreenSpace, WorldSpace };

class Canvas final : public Component {
  public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    Canvas() = default;
    // AddComponent<Canvas>(CanvasRenderMode::WorldSpace) for a world canvas from the start.
    explicit Canvas(CanvasRenderMode mode) { SetRenderMode(mode); }

    CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpace;
    glm::vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    // Screen-space roots: cover the whole window instead of leaving letterbox bars (see above).
    bool expandToScreen = false;
    // Screen-space canvases draw in ascending order (higher on top, and hit first); world-space
    // canvases are drawn with the world, sorted like renderers by layer and order.
    int sortingOrder = 0;
    int sortingLayer = 1;  // SortingLayer::Default; world-space canvases only
    // A canvas nested under another one draws in its parent's order unless this is set.
    bool overrideSorting = false;
    // Whether its graphics take pointer events. World-space canvases are display-only by
    // default (health bars must not block picks of the units under them).
    bool raycasterEnabled = true;
    // World-space canvases: camera used for drawing and hit tests; null = Camera::main().
    Ref<Camera> worldCamera;

    // Switches the mode; entering WorldSpace turns raycasterEnabled off, entering ScreenSpace
    // turns it on (set it afterwards to differ). Leaving ScreenSpace gives the object back the
    // local placement it had before it was pinned as a screen canvas.
    void SetRenderMode(CanvasRenderMode mode);
    bool isRootCanvas() const;
    // The canvas it draws with: itself when root or overriding, else the parent's root canvas.
    Canvas* rootCanvas() const;
    RectTransform* rectTransform() const;

    // Screen pixels per canvas unit and the letterbox offset (screen-space); world-space
    // canvases report 1 and (0, 0).
    float scaleFactor() const;
    // The root rect's size in canvas units: the reference resolution, or the expanded size.
    glm::vec2 canvasSize() const;
    glm::vec2 screenOffset() const;
    // The pixel rectangle covered by the canvas (screen-space), x/y top-left.
    glm::vec4 pixelRect() const;

    // UI world point <-> screen pixels. World-space canvases go through their camera; z of
    // the result of ScreenToUiWorld is on the canvas plane.
    glm::vec2 UiWorldToScreen(const glm::vec3& p) const;
    glm::vec3 ScreenToUiWorld(glm::vec2 screen) const;
    const Camera* eventCamera() const;  // null for screen space

    // Every enabled canvas, in enable order. Drawing and hit tests start from the ones that are
    // roots or override sorting; the others are reached through their parents.
    static const std::vector<Canvas*>& AllCanvases();

    // Keeps a screen-space root's rect at the reference size and its transform at the origin
    // of the UI world (done whenever it is drawn or hit-tested).
    void SyncRoot() const;
    // Brings every rect of every active canvas in step (anchors against parent sizes), so
    // plain Transform reads see current positions. The EventSystem runs it each step before
    // dispatching and after LateUpdate.
    static void SyncAll();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class UiWalker;
    friend struct detail::CanvasPlanSlot;
    // Lays out nodes [begin, end) of the current layout plan (see canvas.cpp).
    static void SyncNodes(uint32_t begin, uint32_t end, const Rect* rootRect);
    // Placement the object had before SyncRoot pinned it (restored on leaving ScreenSpace).
    mutable bool pinned_ = false;
    mutable glm::vec3 savedPosition_{0.0f};
    mutable glm::quat savedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 savedScale_{1.0f};
    uint64_t sequence_ = 0;
    // rootCanvas() until the hierarchy changes (any parent or component anywhere).
    mutable Canvas* cachedRoot_ = nullptr;
    mutable uint64_t rootEpoch_ = 0;
    // Where its tree sits in the layout plan of that generation (see canvas.cpp).
    uint64_t planGeneration_ = 0;
    uint32_t planIndex_ = 0;
};

// The screen-space mapping at the reference resolution for the current window (what a
// screen-space canvas uses); for UI points that belong to no canvas.
glm::vec2 ReferenceToScreen(const glm::vec3& p);
float ReferenceScale();
glm::vec2 ReferenceOffset();

}  // namespace engine
