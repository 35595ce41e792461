// Rectangle layout for UI objects: anchors into the parent rectangle, a pivot, an anchored
// position and a size delta. The object's Transform stays the one source of placement: this
// component keeps Transform::localPosition in step with the anchored position, and adopts a
// position written straight to the Transform (tweens, SetParent) the next time it is read.
//
// UI coordinates. Inside a canvas everything is in canvas units, x right, y UP:
//  - a screen-space canvas is 1080 x 1920 units (its reference resolution); "UI world" space
//    of such a canvas has its origin at the canvas's bottom-left corner, so a transform's
//    world position() under it reads in those units;
//  - a world-space canvas is placed by its own Transform in the game world; its UI world space
//    is the game world.
// anchorMin/anchorMax (0..1 of the parent rect, (0,0) = bottom-left), pivot (0..1 of the own
// rect). The anchored position is the pivot's offset from the anchor reference point (the
// anchors interpolated by the pivot). Size = parent size * (anchorMax - anchorMin) + sizeDelta.
// A RectTransform without a RectTransform parent (a canvas root) has size = sizeDelta.
#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/object.h"

namespace engine {

class Canvas;

// Axis-aligned rectangle: x, y of the minimum (bottom-left) corner, width, height.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

enum class RectAxis : uint8_t { Horizontal, Vertical };
enum class RectEdge : uint8_t { Left, Right, Top, Bottom };

class RectTransform final : public Component {
  public:
    RectTransform();
    ~RectTransform() override;

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);
    // x, y anchored; z = Transform::localPosition.z.
    glm::vec3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const glm::vec3& p);

    // The rectangle in its own local space (relative to the pivot, before scale/rotation).
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // Keeps the anchors and changes sizeDelta so the rect gets this size along the axis.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchors at one edge of the parent, `inset` from it, with that size (pivot unchanged).
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);
    // Shorthands used by authored layouts.
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Stretch to fill the parent, with the given margins (left, bottom, right, top).
    void Stretch(const glm::vec4& margins = glm::vec4(0.0f));

    // Re-parents. worldPositionStays keeps the place on screen (a new anchored position is
    // derived); false keeps the anchored position (the rect lands per its anchors in the new
    // parent). Transform::SetParent directly works too, but a world-stays move whose local
    // position happens to come out unchanged is then read as the `false` case.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // Corners of the rect in UI world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(glm::vec3 out[4]) const;
    // Corners in screen pixels (top-left origin, y down), same corner order.
    void GetScreenCorners(glm::vec2 out[4]) const;
    // The canvas this rect belongs to (nearest Canvas up the hierarchy, itself included).
    Canvas* canvas() const;
    RectTransform* parentRect() const;

    // Brings Transform::localPosition in step with the anchored position (adopting a direct
    // Transform write first). Readers call it; you never need to.
    void Sync() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnEnabledWhileInactive() override;

  private:
    friend class Canvas;
    friend RectTransform* RectTransformOf(const GameObject& go);
    // The rect of a RectTransform under a parent of `parentSize` (no parent: null).
    Rect RectIn(const glm::vec2* parentSize) const;
    // The same with the object's first Canvas already known (only read without a parent).
    Rect RectIn(const glm::vec2* parentSize, const Canvas* ownCanvas) const;
    // Sync against a known anchor reference point.
    void SyncTo(glm::vec2 ref) const;
    glm::vec2 AnchorReference(const Rect& parent) const;
    glm::vec2 AdoptTransform(const RectTransform* parent) const;
    mutable glm::vec2 anchored_{0.0f};
    mutable glm::vec2 written_{0.0f};  // the localPosition.xy last written by Sync
    mutable bool adoptNext_ = false;
    mutable bool synced_ = false;
    // parentRect() lookups are cached until the parent changes or any RectTransform comes or
    // goes (every UI read climbs the parent chain, so this is the hot path of the UI).
    mutable const Transform* cachedParent_ = nullptr;
    mutable RectTransform* cachedParentRect_ = nullptr;
    mutable uint64_t cachedEpoch_ = 0;
    bool gone_ = false;             // OnDestroy ran: GetComponent no longer finds it
    bool countedDisabled_ = false;  // in DisabledRectTransforms()
    void CountSwitchedOff(bool off);
};

// The RectTransform of an object, as GetComponent<RectTransform>() finds it, without the
// dynamic_cast over every component.
RectTransform* RectTransformOf(const GameObject& go);
// Moves whenever a RectTransform is made, ended or destroyed: answers kept about which objects
// have one are stale.
uint64_t RectTransformEpoch();
// Moves whenever a RectTransform is enabled or disabled, which includes its object becoming
// active or inactive in the hierarchy while the component is enabled.
uint64_t RectActivityEpoch();
// RectTransforms seen being switched off (and not back on): such a component hears nothing of
// its object's activity, so the epoch above does not cover it.
size_t DisabledRectTransforms();

// Creates an object with a RectTransform under `parent` (or at the scene root).
GameObject* CreateUiObject(std::string name, Transform* parent = nullptr);
// A UI object of `size`, placed at `position` from the point `anchor` of its parent, turning on
// `pivot`.
RectTransform* CreateUiRect(std::string name, Transform& parent, glm::vec2 anchor, glm::vec2 pivot,
                            glm::vec2 position, glm::vec2 size);
// A UI object stretched over its parent, inset by `margins` (as Stretch).
RectTransform* CreateStretchedUiRect(std::string name, Transform& parent,
                                     const glm::vec4& margins = glm::vec4(0.0f));

}  // namespace engine
