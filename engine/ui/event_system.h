// Pointer events for UI and world objects. Each step (SystemStage::PreUpdate, after the
// InputSystem) it replays the frame's pointer events: a press goes to the TOPMOST UI graphic
// under the pointer (canvas sorting order, then draw order: later siblings and children are
// on top); when no UI graphic is hit, the worldPicker callback names a world object instead.
// Handlers are components implementing the interfaces below; an event goes to the nearest
// object, from the hit one up through its parents, that has an active handler, and to every
// such handler on that object.
//
// Sequence for one pointer:
//   down  -> IPointerDownHandler (pointerPress = the object that took it, or the nearest click
//            handler when nobody takes the down); the nearest IDragHandler becomes pointerDrag
//            (IInitializePotentialDragHandler first)
//   move  -> once it has moved pixelDragThreshold from the press: IBeginDragHandler on
//            pointerDrag; if pointerDrag is not pointerPress, pointerPress gets its
//            IPointerUpHandler now and loses the click. Then IDragHandler on every move.
//   up    -> IPointerUpHandler on pointerPress; IPointerClickHandler when the release is over
//            the same click handler; IDropHandler on the object under the pointer when
//            dragging; IEndDragHandler on pointerDrag.
// Positions are screen pixels, top-left origin, y down. Each PreUpdate tick, and each drawn
// frame or read of the scene (a present hook), also brings every canvas's rects in step
// (Canvas::SyncAll).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/core/runtime.h"

namespace engine {

class Camera;
class Canvas;
class Graphic;
class InputSystem;

enum class PointerButton : uint8_t { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    GameObject* gameObject = nullptr;  // the graphic's object, or the picked world object
    const Graphic* graphic = nullptr;  // null for world hits
    const Canvas* canvas = nullptr;    // null for world hits
    glm::vec3 worldPosition{0.0f};     // UI world point of the hit, or the world point
    bool isUI = false;
    bool valid() const { return gameObject != nullptr; }
};

struct PointerEventData {
    static constexpr int kMouseLeft = -1, kMouseRight = -2, kMouseMiddle = -3;

    int pointerId = kMouseLeft;  // mouse -1/-2/-3, touches their finger id
    PointerButton button = PointerButton::Left;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};  // since the previous event of this pointer
    glm::vec2 pressPosition{0.0f};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    // Objects valid for the duration of a dispatch (null once destroyed).
    GameObject* pointerEnter = nullptr;     // object under the pointer
    GameObject* pointerPress = nullptr;     // object that took the down
    GameObject* rawPointerPress = nullptr;  // object hit by the down, handler or not
    GameObject* pointerDrag = nullptr;      // object receiving the drag
    // Camera of the press (world hits and world-space canvases), null for screen-space UI.
    const Camera* pressEventCamera = nullptr;
    const Camera* enterEventCamera = nullptr;
    bool dragging = false;
    // A handler may clear it in OnInitializePotentialDrag to start dragging on the first move.
    bool useDragThreshold = true;
    bool eligibleForClick = false;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

// Handler interfaces (mix into components).
class IPointerDownHandler {
  public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
  public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
  public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
  public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
  public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
  public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
  public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
  public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
  public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;  // e.delta = wheel delta
};

// A component that vetoes hits on its graphic (and the graphics below it in the hierarchy).
class ICanvasRaycastFilter {
  public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(glm::vec2 screen, const Camera* eventCamera) const = 0;
};

class EventSystem final : public System {
  public:
    using WorldPicker = std::function<GameObject*(glm::vec2 screen)>;

    // Becomes the current event system of this thread until destroyed.
    EventSystem();
    ~EventSystem() override;
    static EventSystem* current();

    void Tick(Runtime& rt, SystemStage stage) override;
    bool RunsWhilePaused() const override { return true; }
    void OnSceneUnloading(Scene& scene) override;

    // Set by the physics layer or the game: the world object under a screen point, or null.
    WorldPicker worldPicker;
    float pixelDragThreshold = 10.0f;
    // When false no events are dispatched (input still updates).
    bool sendNavigationEvents = true;

    // True when a UI graphic is under the pointer (mouse by default; touches by finger id).
    bool IsPointerOverUI(int pointerId = PointerEventData::kMouseLeft) const;
    bool IsPointerOverUIAt(glm::vec2 screen) const;
    // Every UI graphic under the point, topmost first; then the world pick (if any) last.
    void RaycastAll(glm::vec2 screen, std::vector<RaycastResult>& out) const;
    // Topmost UI hit only (invalid result when none).
    RaycastResult RaycastUI(glm::vec2 screen) const;
    // The object currently pressed by a pointer (null when none or released).
    GameObject* currentPressed(int pointerId = PointerEventData::kMouseLeft) const;
    bool isDragging(int pointerId = PointerEventData::kMouseLeft) const;
    // Cancels every press and drag in progress (end-drag and up are delivered).
    void CancelAll();

  private:
    struct PointerState;
    PointerState* FindPointer(int id);
    PointerState& GetPointer(int id);
    void HandleDown(PointerState& p, glm::vec2 pos);
    void HandleMove(PointerState& p, glm::vec2 pos);
    void HandleUp(PointerState& p, glm::vec2 pos, bool cancel);
    void Refresh(PointerState& p);
    RaycastResult Pick(glm::vec2 screen) const;
    void RaycastUIAll(glm::vec2 screen, std::vector<RaycastResult>& out) const;

    EventSystem* previous_ = nullptr;
    std::vector<std::unique_ptr<PointerState>> pointers_;
    mutable std::vector<RaycastResult> scratch_;
    uint64_t lastInputTick_ = 0;
};

}  // namespace engine
