// A runtime with the physics system, a loaded empty scene, and a component that records the
// contact messages its object receives.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/edge_collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody_2d.h"

namespace physics_test {

using namespace engine;

// Writes one line per message, such as "odd enter plain": the receiver first, then the other
// object. The fixture gives each recorder it makes the same vector, so the lines of different
// objects end up in one list in the order they were delivered.
struct ContactRecorder : Component {
    // Not owned; the vector must stay alive for as long as messages can arrive.
    std::vector<std::string>* log;
    // Optional hook for a test that needs to act in the middle of a callback. The message is noted
    // before it runs, so the line is logged whatever the hook does.
    std::function<void(Collider2D&)> onTriggerEnter;
    // Copied on each collision enter and left alone by exits, so it can still be inspected after
    // the step.
    Collision2D lastHit;
    explicit ContactRecorder(std::vector<std::string>* l) : log(l) {}
    void Note(const char* what, const GameObject& other) {
        log->push_back(gameObject().name + " " + what + " " + other.name);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        Note("enter", other.gameObject());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit2D(Collider2D& other) override { Note("exit", other.gameObject()); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        lastHit = c;
        Note("hit", *c.gameObject);
    }
    void OnCollisionExit2D(const Collision2D& c) override { Note("unhit", *c.gameObject); }
};

struct PhysicsFixture : ::testing::Test {
    Runtime rt;
    PhysicsSystem* physics = nullptr;
    Scene* scene = nullptr;
    std::vector<std::string> log;

    // The order matters: the system is installed before the scene loads, and the active scene is
    // fetched only after a step has followed LoadScene.
    void SetUp() override {
        physics = &PhysicsSystem::Install(rt);
        rt.scenes.Register(0, "Physics", [](Scene&) {});
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();
    }

    // The position is local, so under a parent it is scaled and shifted: {1, 0} below a parent of
    // scale 2 lies at world x = 2. The recorder is added here, before any collider the test
    // attaches.
    GameObject* Object(const std::string& name, glm::vec2 pos, int layer = Layers::kDefault,
                       Transform* parent = nullptr) {
        GameObject* go = scene->CreateObject(name, parent);
        go->layer = layer;
        go->transform().localPosition = {pos.x, pos.y, 0.0f};
        go->AddComponent<ContactRecorder>(&log);
        return go;
    }
    CircleCollider2D* Circle(GameObject* go, float radius, bool trigger = false) {
        auto* c = go->AddComponent<CircleCollider2D>();
        // Shape and trigger flag are assigned after the component was added, so tests rely on
        // physics reading these fields later than at creation.
        c->radius = radius;
        c->isTrigger = trigger;
        return c;
    }
    BoxCollider2D* Box(GameObject* go, glm::vec2 size, bool trigger = false) {
        auto* c = go->AddComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
        return c;
    }
    Rigidbody2D* Body(GameObject* go, Rigidbody2D::BodyType type, glm::vec2 velocity = {}) {
        auto* rb = go->AddComponent<Rigidbody2D>();
        rb->bodyType = type;
        rb->velocity = velocity;
        return rb;
    }
    // Steps and returns the messages of those frames.
    std::vector<std::string> Steps(int n = 1) {
        // Cleared first, so the result holds only what these frames sent. It is returned by value
        // and stays intact when a later call clears the log again.
        log.clear();
        rt.StepFrames(n);
        return log;
    }
    static void MoveTo(GameObject* go, glm::vec2 p) {
        // Sets the world position, unlike Object, and keeps z, which decides what lies on top for
        // screen rays.
        go->transform().SetPosition({p.x, p.y, go->transform().position().z});
    }
};

using Msgs = std::vector<std::string>;

// The two sides of a pair hear about it in Box2D's order; tests compare without it.
inline Msgs Sorted(Msgs m) {
    // Sorting drops the order but keeps duplicates, so a message sent twice still fails a
    // comparison.
    std::sort(m.begin(), m.end());
    return m;
}

}  // namespace physics_test
