/*
 * A set of independent components that share no state. Scroll, Turn and Step do the moving and
 * take their distance or time as an argument, with Update feeding them the frame time, so the same
 * motion can also be run with a chosen step. The others set a pose or shape outright or react to
 * trigger and pointer events.
 */
#include "game/presentation/scenery.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace game {

// ---- Parallax ------------------------------------------------------------------------------

void Parallax::Start() {
    // The first piece's width stands for all of them. Extents are half sizes, hence the doubling;
    // the 0.1 taken off makes wrapped pieces overlap slightly, so pieces 20 wide are set 19.9
    // apart.
    if (!backgrounds.empty())
        if (engine::GameObject* first = backgrounds.front().Get())
            if (auto* sr = first->GetComponent<engine::SpriteRenderer>())
                backgroundWidth = sr->bounds().extents.x * 2.0f - 0.1f;
    leftmostIndex = 0;
    // This is -1 for an empty list, which Scroll never uses as an index because it returns on a
    // count of 0.
    rightmostIndex = static_cast<int>(backgrounds.size()) - 1;
}

void Parallax::Update() {
    if (isMoving) Scroll(scrollSpeed * engine::DeltaTime());
}

void Parallax::Scroll(float dx) {
    const int count = static_cast<int>(backgrounds.size());
    if (count == 0) return;
    for (const auto& ref : backgrounds)
        if (engine::GameObject* b = ref.Get()) {
            glm::vec3 p = b->transform().position();
            p.x -= dx;
            b->transform().SetPosition(p);
        }
    engine::GameObject* left = backgrounds[static_cast<size_t>(leftmostIndex)].Get();
    engine::GameObject* right = backgrounds[static_cast<size_t>(rightmostIndex)].Get();
    if (!left || !right) return;
    glm::vec3 p = left->transform().position();
    // The list itself is not reordered, only the two indexes go round: with three pieces, left 0
    // and right 2 become left 1 and right 0. At most one piece wraps per call, so dx should stay
    // below a piece's width. The limit is a world position, which ties the strip to a view around
    // x 0.
    if (p.x <= -backgroundWidth) {
        p.x = right->transform().position().x + backgroundWidth;
        left->transform().SetPosition(p);
        rightmostIndex = leftmostIndex;
        leftmostIndex = (leftmostIndex + 1) % count;
    }
}

void Parallax::SetMovement(bool move) {
    if (engine::ParticleSystem* s = SpeedLine.Get()) {
        if (move)
            s->Play();
        else
            s->Stop();
    }
    isMoving = move;
}

void Parallax::StopMovement() {
    SetMovement(false);
}

// ---- lookAtCamera --------------------------------------------------------------------------

void lookAtCamera::Mirror() {
    engine::Transform& t = transform();
    const engine::Transform* parent = t.parent();
    const float parentX = parent ? parent->lossyScale().x : 1.0f;
    // The scale is flipped only while it and the parent's are positive, so a second call, as from
    // Rot after Start, does not flip it back.
    if (parentX > 0.0f && t.localScale.x > 0.0f) t.localScale.x = -t.localScale.x;
}

void lookAtCamera::Tilt() {
    // The rotation is set rather than added, so repeating it each frame does not build up.
    transform().SetRotation(
        glm::angleAxis(glm::radians(kTiltDegrees), glm::vec3(1.0f, 0.0f, 0.0f)));
}

void lookAtCamera::Start() {
    Mirror();
}

void lookAtCamera::Update() {
    if (!IgnoreRot) Tilt();
}

void lookAtCamera::Rot() {
    Mirror();
    Tilt();
}

// ---- RingMover -----------------------------------------------------------------------------

void RingMover::Update() {
    Turn(engine::DeltaTime());
}

void RingMover::Turn(float seconds) {
    // A negative angle about z turns clockwise: 30 degrees per second over half a second gives
    // -15.
    const float degrees = rotationSpeed * seconds * (clockwise ? -1.0f : 1.0f);
    engine::Transform& t = transform();
    t.localRotation =
        glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)) * t.localRotation;
}

// ---- CustomRingEdgeCollider ----------------------------------------------------------------

std::vector<glm::vec2> CustomRingEdgeCollider::RingPoints(float radius, int numberOfPoints,
                                                          int endPoints) {
    const int n = std::max(3, numberOfPoints);
    // At least one segment always remains. The defaults, 20 and 0, give 21 points with the last on
    // top of the first, a closed ring; 20 and 5 give 16 points, an arc that stops at 270 degrees.
    const int m = n - std::clamp(endPoints, 0, n - 1);
    std::vector<glm::vec2> points;
    points.reserve(static_cast<size_t>(m) + 1);
    for (int i = 0; i <= m; ++i) {
        const float a = 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(n);
        points.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return points;
}

void CustomRingEdgeCollider::Awake() {
    DrawRing();
}

void CustomRingEdgeCollider::DrawRing() {
    if (!edgeCollider) edgeCollider = gameObject().GetComponent<engine::EdgeCollider2D>();
    if (engine::EdgeCollider2D* edge = edgeCollider.Get())
        edge->SetPoints(RingPoints(radius, numberOfPoints, endPoints));
}

// ---- BallUnparenter ------------------------------------------------------------------------

void BallUnparenter::OnTriggerExit2D(engine::Collider2D& other) {
    other.transform().SetParent(nullptr, true);
}

// ---- CupHandler ----------------------------------------------------------------------------

void CupHandler::Start() {
    originalRotation = transform().rotation();
}

void CupHandler::OnPointerDown(engine::PointerEventData&) {
    isTouching = true;
}

void CupHandler::OnPointerUp(engine::PointerEventData&) {
    isTouching = false;
}

void CupHandler::OnDrag(engine::PointerEventData& e) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // Only x follows the pointer; the cup keeps its own height and depth.
    const glm::vec3 world = cam->ScreenToWorldPoint(glm::vec3(e.position, 0.0f));
    glm::vec3 p = transform().position();
    p.x = world.x + xOffset;
    transform().SetPosition(p);
}

void CupHandler::Update() {
    Step(engine::DeltaTime());
}

void CupHandler::Step(float dt) {
    // Each step covers this share of the angle still left, so the turn slows as it nears the
    // target. The clamp keeps a long frame from overshooting: 0.5 seconds at speed 5 would be 2.5
    // and becomes 1.
    const float k = std::clamp(dt * rotationSpeed, 0.0f, 1.0f);
    const glm::quat tilted = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    const glm::quat target = isTouching ? tilted : originalRotation;
    transform().SetRotation(glm::slerp(transform().rotation(), target, k));
    // Releasing leaves the timer as it stands: let go at 0.3 of a 0.5 interval and the next hold
    // pours after 0.2 seconds.
    if (!isTouching) return;
    spawnTimer += dt;
    if (spawnTimer >= spawnInterval) {
        // Starting again from zero drops any excess, so one long step pours one ball, not several.
        spawnTimer = 0.0f;
        if (ballTemplate) {
            engine::GameObject* ball = engine::Instantiate(ballTemplate, nullptr);
            if (ball) {
                // The ball has no parent, so it has to be placed by hand and does not turn with
                // the cup.
                ball->transform().SetPosition(ballSpawnPos ? ballSpawnPos->position()
                                                           : transform().position());
                ball->transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                ++ballsSpawned;
            }
        }
    }
}

}  // namespace game
