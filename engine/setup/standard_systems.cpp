/*
 * Puts the engine's standard systems into a runtime and connects pointer picking to the 2D physics
 * world. Both entry points call one helper and differ only in whether a RenderSystem is added.
 * Input, event, tween and render systems are looked up before they are added, so calling again on
 * the same runtime does not duplicate them.
 */
#include "engine/setup/standard_systems.h"

#include <memory>

#include "engine/input/input.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/event_system.h"

namespace engine {

namespace {

void Install(Runtime& rt, bool drawn) {
    // Input first: the event system replays this step's pointer events.
    if (!rt.GetSystem<InputSystem>()) rt.AddSystem(std::make_unique<InputSystem>());
    EventSystem* events = rt.GetSystem<EventSystem>();
    if (!events) events = rt.AddSystem(std::make_unique<EventSystem>());
    PhysicsSystem::Install(rt);
    NavSystem::Install(rt);
    if (!rt.GetSystem<TweenSystem>()) rt.AddSystem(std::make_unique<TweenSystem>());
    if (drawn && !rt.GetSystem<RenderSystem>()) rt.AddSystem(std::make_unique<RenderSystem>());
    // Assigned on every call, so it replaces a picker set earlier. The main camera is looked up at
    // each pick, so a change of camera needs no new install.
    events->worldPicker = [](glm::vec2 screen) -> GameObject* {
        Camera* cam = Camera::main();
        if (!cam) return nullptr;
        Ray ray = cam->ScreenPointToRay(screen);
        RaycastHit2D hit = Physics2D::RaycastScreenPoint(ray.origin, ray.direction, 1000.0f,
                                                         LayerMask::kDefaultRaycastLayers);
        return hit.collider ? &hit.collider->gameObject() : nullptr;
    };
}

}  // namespace

void InstallStandardSystems(Runtime& rt) {
    Install(rt, true);
}

void InstallHeadlessSystems(Runtime& rt) {
    Install(rt, false);
}

}  // namespace engine
