// Small scenery and interface components: endless scrolling backgrounds (Parallax), a
// billboard that mirrors and tilts towards the camera (lookAtCamera), a spinning ring
// (RingMover), an edge collider shaped as a ring arc (CustomRingEdgeCollider), a trigger that
// sets leaving objects free of their parent (BallUnparenter), a cup that pours balls while it
// is held (CupHandler), an invisible graphic that takes clicks (NonDrawImage), the click-through
// hole of an interface mask (raycastFilter) and components kept for scenes that name them but
// do nothing (UIScroller, Timer, ConsolePrinter, gearsTestRotator).
#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/render/particle_system.h"
#include "engine/ui/click_through_rect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace game {

class Parallax : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> backgrounds;  // left to right
    float scrollSpeed = 2.0f;
    float backgroundWidth = 0.0f;
    int leftmostIndex = 0;
    int rightmostIndex = 0;
    bool isMoving = false;
    engine::Ref<engine::ParticleSystem> SpeedLine;

    void Start() override;
    void Update() override;
    void SetMovement(bool move);
    void StopMovement();
    // One frame's scroll by `dx` (Update passes scrollSpeed x frame time).
    void Scroll(float dx);
};

class lookAtCamera : public engine::Component {
  public:
    bool IgnoreRot = false;
    static constexpr float kTiltDegrees = 30.0f;

    void Start() override;
    void Update() override;
    void Rot();

  private:
    void Mirror();
    void Tilt();
};

class RingMover : public engine::Component {
  public:
    float rotationSpeed = 30.0f;  // degrees per second
    bool clockwise = true;

    void Update() override;
    void Turn(float seconds);
};

class CustomRingEdgeCollider : public engine::Component {
  public:
    float radius = 5.0f;
    int numberOfPoints = 20;
    int endPoints = 0;
    engine::Ref<engine::EdgeCollider2D> edgeCollider;  // this object's when unset

    void Awake() override;
    void DrawRing();
    // The points DrawRing gives the collider.
    static std::vector<glm::vec2> RingPoints(float radius, int numberOfPoints, int endPoints);
};

class BallUnparenter : public engine::Component {
  public:
    void OnTriggerExit2D(engine::Collider2D& other) override;
};

class CupHandler : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IDragHandler {
  public:
    engine::Template ballTemplate;
    float spawnInterval = 0.5f;
    float rotationSpeed = 5.0f;
    float xOffset = 0.0f;
    engine::Ref<engine::Transform> ballSpawnPos;
    bool isTouching = false;
    glm::quat originalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    float spawnTimer = 0.0f;
    int ballsSpawned = 0;

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void Step(float dt);
};

// Draws nothing, still takes clicks (an invisible hit area).
class NonDrawImage : public engine::Graphic {};

// Clicks inside `hole` pass through to what lies below.
using raycastFilter = engine::ClickThroughRect;

class UIScroller : public engine::Component {};
class Timer : public engine::Component {};
class ConsolePrinter : public engine::Component {};
class gearsTestRotator : public engine::Component {
  public:
    std::vector<std::string> Gears;
};

}  // namespace game
