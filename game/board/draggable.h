// What the drag controller can move: fort cards and tray buttons. Each step by default only
// raises its action.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/event.h"

namespace game {

class IDraggable {
  public:
    virtual ~IDraggable() = default;

    engine::Event<> OnStartDragAction;
    engine::Event<> OnDragAction;
    engine::Event<> OnEndDragAction;
    engine::Event<> OnPlaced;

    // mousePosition is the pointer's point on the board plane.
    virtual void OnStartDrag(glm::vec2 /*mousePosition*/) { OnStartDragAction.Invoke(); }
    virtual void OnDrag(glm::vec2 /*mousePosition*/) { OnDragAction.Invoke(); }
    virtual void OnEndDrag() { OnEndDragAction.Invoke(); }
    // The controller can no longer finish this drag (dragging was switched off): the item ends
    // it as a failed drop and goes back where it came from.
    virtual void CancelDrag() { OnEndDragAction.Invoke(); }
};

}  // namespace game
