/*
 * Turns raw pointer input into handler calls on scene objects. In PreUpdate, Tick lays out the
 * canvases and then, once per input tick, feeds each event to HandleDown, HandleMove or HandleUp.
 * These pick the object under the point, UI before world, and run the handler interfaces found on
 * it or on an ancestor. A PointerState per pointer id carries the press and drag targets from one
 * event to the next. It holds them as Refs, and Refresh copies them into the raw pointers of the
 * event data, so it must run after they change and before handlers read the data.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/present_hooks.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_walker.h"

namespace engine {
namespace {

thread_local EventSystem* gCurrentEvents = nullptr;

template <typename I>
bool HasHandler(const GameObject* go) {
    if (!go) return false;
    for (const auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) return true;
    return false;
}

// The nearest object from go upwards with an active handler of I.
template <typename I>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        GameObject* o = &t->gameObject();
        // A destroyed object ends the search instead of being skipped, so its ancestors are not
        // offered the event.
        if (o->IsDestroyed()) return nullptr;
        if (HasHandler<I>(o)) return o;
    }
    return nullptr;
}

// Calls every active handler of I on go; handlers may disable or add components meanwhile.
template <typename I, typename Fn>
bool Execute(GameObject* go, Fn&& call) {
    if (!go || go->IsDestroyed()) return false;
    // Collected before any call, because a handler that adds a component would otherwise change
    // the list being iterated.
    std::vector<Component*> targets;
    for (const auto& c : go->components())
        if (c->isActiveAndEnabled() && dynamic_cast<I*>(c.get())) targets.push_back(c.get());
    for (Component* c : targets) {
        Ref<Component> alive(c);
        // An earlier handler in this loop may have switched this one off.
        if (!alive || !c->isActiveAndEnabled()) continue;
        call(*dynamic_cast<I*>(c));
    }
    // Reports that handlers were found, even if the loop then skipped some of them.
    return !targets.empty();
}

// Only the nearest object with a handler is called; the event does not climb further. That object
// is returned so the caller can remember it as the target.
template <typename I, typename Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& call) {
    GameObject* target = GetEventHandler<I>(go);
    if (target) Execute<I>(target, call);
    return target;
}

PointerButton ButtonOf(int pointerId) {
    if (pointerId == PointerEventData::kMouseRight) return PointerButton::Right;
    if (pointerId == PointerEventData::kMouseMiddle) return PointerButton::Middle;
    // Touch ids end up here too, so a finger acts as the left button.
    return PointerButton::Left;
}

}  // namespace

// What one pointer remembers between events. rawPress is the object actually hit, press the one
// that took the down or could take the click, and drag the nearest drag handler; the three may be
// different ancestors of one hit.
struct EventSystem::PointerState {
    int id = 0;
    PointerEventData data;
    Ref<GameObject> press, rawPress, drag, enter;
    RaycastResult pressHit;
    bool pressed = false;
};

// The newest system becomes current on its thread and remembers the one before it, which the
// destructor puts back if this one is still current.
EventSystem::EventSystem() : previous_(gCurrentEvents) {
    gCurrentEvents = this;
    // The rects a step's updates changed are laid out again before a frame is drawn or the
    // scene is read; a headless step leaves that to the start of the next one.
    AddPresentHook(&Canvas::SyncAll);
}

EventSystem::~EventSystem() {
    if (gCurrentEvents == this) gCurrentEvents = previous_;
}

EventSystem* EventSystem::current() {
    return gCurrentEvents;
}

EventSystem::PointerState* EventSystem::FindPointer(int id) {
    for (auto& p : pointers_)
        if (p->id == id) return p.get();
    return nullptr;
}

EventSystem::PointerState& EventSystem::GetPointer(int id) {
    if (PointerState* p = FindPointer(id)) return *p;
    // Each state is allocated separately, so references to it stay valid when the vector grows. It
    // is kept after release and reused by the next press with that id.
    pointers_.push_back(std::make_unique<PointerState>());
    pointers_.back()->id = id;
    return *pointers_.back();
}

void EventSystem::Refresh(PointerState& p) {
    PointerEventData& d = p.data;
    d.pointerPress = p.press.Get();
    d.rawPointerPress = p.rawPress.Get();
    d.pointerDrag = p.drag.Get();
    d.pointerEnter = p.enter.Get();
    d.pointerPressRaycast = p.pressHit;
    // pressHit is a plain copy with a raw object pointer, so the object is blanked once rawPress
    // no longer resolves.
    if (!p.rawPress) d.pointerPressRaycast.gameObject = nullptr;
}

RaycastResult EventSystem::Pick(glm::vec2 screen) const {
    RaycastResult hit = RaycastUI(screen);
    // Any UI hit hides the world; the picker is asked only when the UI gave nothing.
    if (hit.valid() || !worldPicker) return hit;
    if (GameObject* go = worldPicker(screen)) {
        hit.gameObject = go;
        hit.isUI = false;
        if (const Camera* cam = Camera::main()) hit.worldPosition = cam->ScreenToPlanePoint(screen);
    }
    return hit;
}

RaycastResult EventSystem::RaycastUI(glm::vec2 screen) const {
    // RaycastUIAll appends, so the reused buffer has to be emptied first.
    scratch_.clear();
    RaycastUIAll(screen, scratch_);
    return scratch_.empty() ? RaycastResult{} : scratch_.front();
}

void EventSystem::RaycastAll(glm::vec2 screen, std::vector<RaycastResult>& out) const {
    RaycastUIAll(screen, out);
    // The world object goes last, behind all UI hits, and `out` is never cleared here.
    if (!worldPicker) return;
    if (GameObject* go = worldPicker(screen)) {
        RaycastResult r;
        r.gameObject = go;
        if (const Camera* cam = Camera::main()) r.worldPosition = cam->ScreenToPlanePoint(screen);
        out.push_back(r);
    }
}

void EventSystem::RaycastUIAll(glm::vec2 screen, std::vector<RaycastResult>& out) const {
    thread_local std::vector<Canvas*> roots;
    thread_local UiWalker walker;
    thread_local std::vector<RaycastResult> hits;
    // Screen-space canvases lie over the world; each pass lists the topmost canvas first.
    for (CanvasRenderMode mode : {CanvasRenderMode::ScreenSpace, CanvasRenderMode::WorldSpace}) {
        // Display-only canvases (most world-space ones) are not even put in order.
        UiWalker::CollectRoots(roots, mode, true);
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
            Canvas* canvas = *it;
            const Camera* cam = canvas->eventCamera();
            hits.clear();
            walker.Walk(*canvas, [&](Component& c, const UiContext& ctx) {
                // Cheap flag and clip tests come first, then the rectangle test; the raycast
                // filters run only for graphics that contain the point.
                auto* g = GameObject::As<Graphic>(&c);
                if (!g || !g->raycastTarget || !ctx.blocksRaycasts || !ctx.ClipContains(screen))
                    return;
                const RectTransform* rt = g->rectTransform();
                if (!rt || !RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, cam))
                    return;
                if (!walker.FiltersAccept(screen, cam)) return;
                RaycastResult r;
                r.gameObject = &g->gameObject();
                r.graphic = g;
                r.canvas = canvas;
                r.isUI = true;
                RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, screen, cam,
                                                                         r.worldPosition);
                hits.push_back(r);
            });
            // Later in draw order = on top.
            out.insert(out.end(), hits.rbegin(), hits.rend());
        }
    }
}

bool EventSystem::IsPointerOverUIAt(glm::vec2 screen) const {
    return RaycastUI(screen).valid();
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    const InputSystem* in = InputSystem::Current();
    if (!in) return false;
    // Negative ids mean the mouse. Without a mouse the question is still answered from
    // mousePosition() as long as there is a touch.
    if (pointerId < 0) {
        if (!in->mousePresent() && in->touchCount() == 0) return false;
        return IsPointerOverUIAt(in->mousePosition());
    }
    for (const Touch& t : in->touches())
        if (t.fingerId == pointerId) return IsPointerOverUIAt(t.position);
    return false;
}

GameObject* EventSystem::currentPressed(int pointerId) const {
    // May be null during a press: nothing handled it, or a drag by another object took it over.
    for (auto& p : pointers_)
        if (p->id == pointerId && p->pressed) return p->press.Get();
    return nullptr;
}

bool EventSystem::isDragging(int pointerId) const {
    for (auto& p : pointers_)
        if (p->id == pointerId) return p->pressed && p->data.dragging;
    return false;
}

void EventSystem::HandleDown(PointerState& p, glm::vec2 pos) {
    // A second down without an up cancels the old press at its last position, so its handlers
    // still get their up and end-drag calls, but no click.
    if (p.pressed) HandleUp(p, p.data.position, true);
    PointerEventData& d = p.data;
    d = PointerEventData{};
    d.pointerId = p.id;
    d.button = ButtonOf(p.id);
    d.position = d.pressPosition = pos;
    d.eligibleForClick = true;
    const RaycastResult hit = Pick(pos);
    d.pointerCurrentRaycast = hit;
    p.pressHit = hit;
    p.enter = hit.gameObject;
    p.rawPress = hit.gameObject;
    p.press = nullptr;
    p.drag = nullptr;
    p.pressed = true;
    const Camera* cam = nullptr;
    // Stays null for screen-space canvases, whose eventCamera() is null; world hits use the main
    // camera.
    if (hit.valid()) cam = hit.isUI ? hit.canvas->eventCamera() : Camera::main();
    d.pressEventCamera = d.enterEventCamera = cam;
    Refresh(p);

    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(
        hit.gameObject, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object with only a click handler still becomes the press target, which HandleUp requires
    // for a click. If a child takes the down and only its parent handles clicks, the child is the
    // target and the parent gets no click.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit.gameObject);
    p.press = pressed;
    // Searched separately from the press target, so a button inside a draggable parent can be
    // pressed while the parent waits for a drag.
    p.drag = GetEventHandler<IDragHandler>(hit.gameObject);
    Refresh(p);
    if (GameObject* drag = p.drag.Get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::HandleMove(PointerState& p, glm::vec2 pos) {
    PointerEventData& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    if (!p.pressed) return;
    // What lies under the pointer is news only to the drag's handlers: without a drag nothing
    // reads it before the release (or a cancel) looks again.
    GameObject* drag = p.drag.Get();
    if (!drag) return;
    const RaycastResult hit = Pick(pos);
    d.pointerCurrentRaycast = hit;
    p.enter = hit.gameObject;
    Refresh(p);
    drag = p.drag.Get();
    if (!drag) return;
    // Measured from the press point, not from the last move: with a threshold of 10, a press at
    // (100, 100) starts dragging at (106, 108), exactly 10 away.
    if (!d.dragging &&
        (!d.useDragThreshold || glm::distance(d.pressPosition, pos) >= pixelDragThreshold)) {
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        // Set after the call, so OnBeginDrag still sees dragging as false. The same move goes on
        // to OnDrag below.
        d.dragging = true;
    }
    if (!d.dragging) return;
    // Once another object drags, the pressed one gets its up early and loses the click. When both
    // are the same object the press stands, and releasing over it can still click.
    if (GameObject* press = p.press.Get(); press && press != drag) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        p.press = nullptr;
        p.rawPress = nullptr;
        Refresh(p);
    }
    // Read again because the begin-drag or up handlers may have destroyed the object.
    if ((drag = p.drag.Get())) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::HandleUp(PointerState& p, glm::vec2 pos, bool cancel) {
    if (!p.pressed) return;
    PointerEventData& d = p.data;
    d.delta = pos - d.position;
    d.position = pos;
    // A cancel hits nothing, so it brings no click or drop; up and end-drag are still sent.
    const RaycastResult hit = cancel ? RaycastResult{} : Pick(pos);
    d.pointerCurrentRaycast = hit;
    p.enter = hit.gameObject;
    Refresh(p);
    if (GameObject* press = p.press.Get())
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(hit.gameObject);
    // A click needs the release to resolve to the same object as the press. The Ref is read again
    // since the up handler may have destroyed it.
    if (GameObject* press = p.press.Get();
        !cancel && press && press == clickTarget && d.eligibleForClick) {
        ++d.clickCount;
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    // Drop comes before end-drag, and both run before the state is cleared, so their handlers
    // still see dragging set and the dragged object in pointerDrag.
    if (d.dragging && !cancel)
        ExecuteHierarchy<IDropHandler>(hit.gameObject, [&](IDropHandler& h) { h.OnDrop(d); });
    if (GameObject* drag = p.drag.Get(); drag && d.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    d.eligibleForClick = false;
    p.pressed = false;
    p.press = nullptr;
    p.rawPress = nullptr;
    p.drag = nullptr;
    Refresh(p);
}

void EventSystem::CancelAll() {
    // Going through HandleUp tells the handlers that their press or drag ended. The index and the
    // fresh size() tolerate pointers added by a handler.
    for (size_t i = 0; i < pointers_.size(); ++i)
        if (pointers_[i]->pressed) HandleUp(*pointers_[i], pointers_[i]->data.position, true);
}

void EventSystem::OnSceneUnloading(Scene& /*scene*/) {
    // Presses on objects of the old scene must not carry over.
    for (auto& p : pointers_) {
        // Unlike CancelAll, this calls no handlers.
        p->pressed = false;
        p->data.dragging = false;
        p->press = p->rawPress = p->drag = p->enter = nullptr;
    }
}

void EventSystem::Tick(Runtime& /*rt*/, SystemStage stage) {
    if (stage != SystemStage::PreUpdate) return;
    // Runs before any pick so that hit tests see current rects, and on every PreUpdate even
    // without new input.
    Canvas::SyncAll();
    InputSystem* in = InputSystem::Current();
    // Several updates can fall within one input tick; without this check its events would be
    // dispatched again.
    if (!in || in->tickCount() == lastInputTick_) return;
    lastInputTick_ = in->tickCount();
    // This switch also holds back pointer and wheel events. The tick is already marked as seen, so
    // they are dropped, not delayed.
    if (!sendNavigationEvents) return;
    // Handlers that inject input queue it for the next frame; this list stays as it is.
    for (const PointerRawEvent& e : in->pointerEvents()) {
        switch (e.type) {
            case PointerRawEvent::Type::Down:
                HandleDown(GetPointer(e.pointerId), e.position);
                break;
            case PointerRawEvent::Type::Move:
                if (e.pointerId < 0) {
                    // Each mouse button has its own state, so one mouse move is passed to every
                    // button that has been pressed before.
                    for (int id : {PointerEventData::kMouseLeft, PointerEventData::kMouseRight,
                                   PointerEventData::kMouseMiddle})
                        if (PointerState* p = FindPointer(id)) HandleMove(*p, e.position);
                } else if (PointerState* p = FindPointer(e.pointerId)) {
                    HandleMove(*p, e.position);
                }
                break;
            case PointerRawEvent::Type::Up:
            case PointerRawEvent::Type::Cancel:
                if (PointerState* p = FindPointer(e.pointerId))
                    HandleUp(*p, e.position, e.type == PointerRawEvent::Type::Cancel);
                break;
        }
    }
    const glm::vec2 wheel = in->mouseScrollDelta();
    if (wheel != glm::vec2(0.0f)) {
        // Scrolling belongs to no press, so it uses fresh event data, with the wheel amount in
        // delta.
        PointerEventData d;
        d.position = in->mousePosition();
        d.delta = wheel;
        const RaycastResult hit = Pick(d.position);
        d.pointerCurrentRaycast = hit;
        d.pointerEnter = hit.gameObject;
        ExecuteHierarchy<IScrollHandler>(hit.gameObject, [&](IScrollHandler& h) { h.OnScroll(d); });
    }
}

}  // namespace engine
