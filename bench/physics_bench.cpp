// Cost of one physics step with many moving bullet triggers over a field of unit colliders (the
// trigger pairs the system finds itself), against a brute-force pairwise circle test of the
// same positions, and against bare Box2D finding them as sensor contacts. Also the overlap
// queries an exploding bullet asks. The field grows with the unit count (constant density), so
// a linear step shows as time proportional to the count.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody_2d.h"

namespace {

using namespace engine;

// Times physics steps and area queries on generated scenes, with a hand-written pairwise test and
// plain Box2D as yardsticks. Field scatters units and fast bullet triggers from a fixed seed and
// runs one step before measuring. RunStep then alternates untimed movement with a timed Simulate,
// while the quiet board moves only a few walkers among still colliders. Enter callbacks add to a
// global counter that is cleared after set-up, and the size passed to SetComplexityN feeds the
// growth fits requested where the benchmarks are registered.
constexpr float kUnitRadius = 0.3f;
constexpr float kBulletRadius = 0.1f;
constexpr float kBulletSpeed = 20.0f;
constexpr float kWalkSpeed = 1.5f;
constexpr float kDt = 1.0f / 60.0f;

// Global because the components that raise it have no link to the benchmark that reads it; whoever
// reports it must clear it first, as runs share the process.
int gEnters = 0;

// Field puts this on bullets and not on units, so a bullet meeting a unit is counted from one side
// only.
struct HitCounter : Component {
    void OnTriggerEnter2D(Collider2D&) override { ++gEnters; }
};

// Bullets are 0.4 x the units, as in the 2,000 against 5,000 case.
int BulletsFor(int units) {
    // Multiplying first matters in integer arithmetic: 1,250 units give 2,500 / 5 = 500 bullets,
    // whereas 2 / 5 by itself would be 0.
    return units * 2 / 5;
}

// The object pointers are borrowed from the scene inside rt and are valid only while it lives.
// unitVel runs parallel to units, so the two must grow together.
struct Field {
    Runtime rt;
    PhysicsSystem* physics = nullptr;
    Scene* scene = nullptr;
    float side = 0.0f;
    std::vector<GameObject*> units;
    std::vector<glm::vec2> unitVel;
    std::vector<GameObject*> bullets;

    Field(int unitCount, int bulletCount) {
        physics = &PhysicsSystem::Install(rt);
        rt.scenes.Register(0, "Bench", [](Scene&) {});
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();
        // Fixed density keeps the work per bullet fixed: unit centres within 0.3 + 0.1 = 0.4 of a
        // bullet cover about 0.5 square units, so it overlaps about half a unit on average,
        // whether the side is 50 (2,500 units) or 100 (10,000).
        side = std::sqrt(float(unitCount));  // one unit per square unit of field
        std::mt19937 rng(1234);
        std::uniform_real_distribution<float> pos(0.0f, side);
        std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
        units.reserve(unitCount);
        for (int i = 0; i < unitCount; ++i) {
            GameObject* u = scene->CreateObject("unit");
            u->layer = Layers::kEnemy;
            u->transform().localPosition = {pos(rng), pos(rng), 0.0f};
            u->AddComponent<CircleCollider2D>()->radius = kUnitRadius;
            units.push_back(u);
            float a = angle(rng);
            unitVel.push_back(kWalkSpeed * glm::vec2(std::cos(a), std::sin(a)));
        }
        bullets.reserve(bulletCount);
        for (int i = 0; i < bulletCount; ++i) {
            GameObject* b = scene->CreateObject("bullet");
            b->layer = Layers::kPlayerBullet;
            b->transform().localPosition = {pos(rng), pos(rng), 0.0f};
            auto* c = b->AddComponent<CircleCollider2D>();
            c->radius = kBulletRadius;
            c->isTrigger = true;
            auto* rb = b->AddComponent<Rigidbody2D>();
            rb->bodyType = Rigidbody2D::BodyType::Kinematic;
            float a = angle(rng);
            // At 20 units per second a 1/60 s step moves a bullet about 0.33, less than the 0.8
            // width of its contact zone with a unit.
            rb->velocity = kBulletSpeed * glm::vec2(std::cos(a), std::sin(a));
            b->AddComponent<HitCounter>();
            bullets.push_back(b);
        }
        physics->Simulate(kDt);  // builds every body
    }

    // What the game does between steps: spent bullets come back from the pool elsewhere.
    void RecycleBullets() {
        for (GameObject* b : bullets) {
            glm::vec3 p = b->transform().localPosition;
            // Adding side before fmod brings a slightly negative coordinate back into range: with
            // side 50, -0.2 becomes 49.8 and 50.3 becomes 0.3, while an axis still inside keeps
            // its value. This works because a bullet leaves by far less than one side per step.
            if (p.x < 0 || p.y < 0 || p.x > side || p.y > side)
                b->transform().localPosition = {std::fmod(p.x + side, side),
                                                std::fmod(p.y + side, side), 0.0f};
        }
    }
    // Units walking, moved by their transforms as the navigation agents do.
    void WalkUnits() {
        for (size_t i = 0; i < units.size(); ++i) {
            // A reference, so the additions below write straight into the transform.
            glm::vec3& p = units[i]->transform().localPosition;
            p.x += unitVel[i].x * kDt;
            p.y += unitVel[i].y * kDt;
            // The position is not clamped, only the velocity flips. The next step has the same
            // length, at most 0.025, and so carries the unit back inside before the test can flip
            // it again.
            if (p.x < 0 || p.x > side) unitVel[i].x = -unitVel[i].x;
            if (p.y < 0 || p.y > side) unitVel[i].y = -unitVel[i].y;
        }
    }
};

void RunStep(benchmark::State& state, bool walk) {
    const int unitCount = static_cast<int>(state.range(0));
    Field field(unitCount, BulletsFor(unitCount));
    // Cleared after Field is built, because its first Simulate may already have reported the
    // overlaps the bullets started with.
    gEnters = 0;
    int steps = 0;
    for (auto _ : state) {
        // Moving objects is the game's work here, so the clock runs only around Simulate.
        state.PauseTiming();
        field.RecycleBullets();
        if (walk) field.WalkUnits();
        state.ResumeTiming();
        field.physics->Simulate(kDt);
        ++steps;
    }
    state.counters["bullets"] = double(field.bullets.size());
    state.counters["bodies"] = field.physics->bodyCount();
    state.counters["pairs"] = field.physics->touchingPairCount();
    // Averages over the whole run; the pair and body counters above are a snapshot after the last
    // step.
    state.counters["enters/step"] = steps ? double(gEnters) / steps : 0.0;
    state.SetComplexityN(unitCount);
}

void BM_PhysicsStep(benchmark::State& state) {
    RunStep(state, false);
}
// Bullets move in both variants, so the difference from BM_PhysicsStep is the price of unit
// colliders whose transforms changed.
void BM_PhysicsStepWalkingUnits(benchmark::State& state) {
    RunStep(state, true);
}

// A board at rest: cells (triggers) with cards lying on them, a few large zones over it all,
// and a handful of units walking across. Only the walkers change, so a step should cost about
// what they do, however big the board: the pairs of still colliders stand as they were.
void BM_PhysicsStepQuietBoard(benchmark::State& state) {
    const int cards = static_cast<int>(state.range(0));
    Runtime rt;
    PhysicsSystem& physics = PhysicsSystem::Install(rt);
    rt.scenes.Register(0, "Bench", [](Scene&) {});
    rt.scenes.LoadScene(0);
    rt.Step();
    Scene* scene = rt.scenes.activeScene();
    const int cells = cards / 2;
    // Rounded down, so the last row may be partly filled: 1,000 cards make 500 cells in 22 columns
    // and 23 rows, with side 44. The lower bound of 1 protects the modulo and division by columns
    // below.
    const int columns = std::max(1, int(std::sqrt(float(cells))));
    const float side = 2.0f * float(columns);
    auto add = [&](const char* name, glm::vec2 at) {
        GameObject* go = scene->CreateObject(name);
        go->transform().localPosition = {at.x, at.y, 0.0f};
        return go;
    };
    auto box = [](GameObject* go, glm::vec2 size, bool trigger) {
        auto* c = go->AddComponent<BoxCollider2D>();
        c->size = size;
        c->isTrigger = trigger;
    };
    for (int i = 0; i < cells; ++i) {
        const glm::vec2 at{2.0f * float(i % columns) + 1.0f, 2.0f * float(i / columns) + 1.0f};
        box(add("cell", at), {1.6f, 1.6f}, true);
        // Two cards fit inside one cell without touching: around a centre at x = 3 the cell spans
        // 2.2 to 3.8, and the cards span 2.45 to 2.95 and 3.05 to 3.55.
        box(add("card", at - glm::vec2(0.3f, 0.0f)), {0.5f, 0.5f}, false);
        box(add("card", at + glm::vec2(0.3f, 0.0f)), {0.5f, 0.5f}, false);
    }
    // Four columns by three rows, evenly spread: with side 44 the centres lie at x = 8.8 to 35.2
    // and y = 11 to 33. The number and size of zones stay fixed as the board grows.
    for (int i = 0; i < 12; ++i)
        box(add("zone", {side * float(i % 4 + 1) / 5.0f, side * float(i / 4 + 1) / 4.0f}),
            {6.0f, 6.0f}, true);
    std::mt19937 rng(99);
    std::uniform_real_distribution<float> pos(0.0f, side);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    std::vector<GameObject*> walkers;
    std::vector<glm::vec2> vel;
    // Walkers grow with the board, 20 for 1,000 cards and 320 for 16,000, which is why a cost that
    // follows the walkers still fits a line in cards.
    for (int i = 0; i < std::max(4, cards / 50); ++i) {
        GameObject* w = add("walker", {pos(rng), pos(rng)});
        w->AddComponent<CircleCollider2D>()->radius = kUnitRadius;
        w->AddComponent<HitCounter>();
        walkers.push_back(w);
        const float a = angle(rng);
        vel.push_back(kWalkSpeed * glm::vec2(std::cos(a), std::sin(a)));
    }
    physics.Simulate(kDt);
    gEnters = 0;
    int steps = 0;
    for (auto _ : state) {
        // Unlike in RunStep, this movement is part of the timed region.
        for (size_t i = 0; i < walkers.size(); ++i) {
            glm::vec3& p = walkers[i]->transform().localPosition;
            p.x += vel[i].x * kDt;
            p.y += vel[i].y * kDt;
            if (p.x < 0 || p.x > side) vel[i].x = -vel[i].x;
            if (p.y < 0 || p.y > side) vel[i].y = -vel[i].y;
        }
        physics.Simulate(kDt);
        ++steps;
    }
    state.counters["walkers"] = double(walkers.size());
    state.counters["pairs"] = physics.touchingPairCount();
    state.counters["enters/step"] = steps ? double(gEnters) / steps : 0.0;
    state.SetComplexityN(cards);
}

// An area query around every bullet after a step (walking units, so the grid moves too).
void BM_OverlapCircleQueries(benchmark::State& state) {
    const int unitCount = static_cast<int>(state.range(0));
    Field field(unitCount, BulletsFor(unitCount));
    std::vector<Collider2D*> found;
    size_t hits = 0, queries = 0;
    // Limits the query to units; the bullets sit on another layer and do not find themselves or
    // each other.
    const int enemies = LayerMask::Of(Layers::kEnemy);
    for (auto _ : state) {
        state.PauseTiming();
        field.RecycleBullets();
        field.WalkUnits();
        // Stepping while the clock is paused gives the queries freshly moved colliders without
        // charging them for the step.
        field.physics->Simulate(kDt);
        state.ResumeTiming();
        for (GameObject* b : field.bullets) {
            glm::vec3 p = b->transform().position();
            // The call returns how many it found, and only that is summed. Sharing found across
            // queries lets its storage be reused.
            hits += size_t(Physics2D::OverlapCircleAll({p.x, p.y}, 1.0f, enemies, found));
            ++queries;
        }
    }
    state.counters["hits/query"] = queries ? double(hits) / double(queries) : 0.0;
    state.SetComplexityN(unitCount);
}

// The same question answered by testing every bullet against every unit.
void BM_BruteForceOverlap(benchmark::State& state) {
    const int unitCount = static_cast<int>(state.range(0));
    const int bulletCount = BulletsFor(unitCount);
    const float side = std::sqrt(float(unitCount));
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(0.0f, side);
    std::vector<glm::vec2> units(unitCount), bullets(bulletCount);
    for (auto& u : units)
        u = {pos(rng), pos(rng)};
    for (auto& b : bullets)
        b = {pos(rng), pos(rng)};
    // Squared so that the inner loop needs no square root: (0.3 + 0.1) squared is 0.16. The
    // comparison is strict, so circles that just touch do not count.
    const float reach = (kUnitRadius + kBulletRadius) * (kUnitRadius + kBulletRadius);
    int overlaps = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the counter shows the overlaps of one pass and not a total
        // over the run.
        overlaps = 0;
        for (const glm::vec2& b : bullets)
            for (const glm::vec2& u : units) {
                glm::vec2 d = b - u;
                overlaps += (d.x * d.x + d.y * d.y) < reach;
            }
        benchmark::DoNotOptimize(overlaps);
    }
    state.counters["overlaps"] = overlaps;
    state.SetComplexityN(unitCount);
}

// The same scene straight on Box2D: bullets as dynamic sensor bodies placed before each step.
void BM_BareBox2D(benchmark::State& state) {
    const int unitCount = static_cast<int>(state.range(0));
    const int bulletCount = BulletsFor(unitCount);
    const float side = std::sqrt(float(unitCount));
    // The world keeps only a pointer to its listener, so the listener is declared before the world
    // and outlives it.
    struct Counter : b2ContactListener {
        int begins = 0;
        void BeginContact(b2Contact*) override { ++begins; }
    } listener;
    b2World world(b2Vec2(0.0f, 0.0f));
    world.SetContactListener(&listener);
    // Bullets are tested only where each step places them, not along the path between.
    world.SetContinuousPhysics(false);
    world.SetAllowSleeping(false);
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(0.0f, side);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    for (int i = 0; i < unitCount; ++i) {
        b2BodyDef def;
        def.position.Set(pos(rng), pos(rng));
        // CreateFixture copies the shape, so a local that dies with this loop pass is enough.
        b2CircleShape c;
        c.m_radius = kUnitRadius;
        b2FixtureDef fd;
        fd.shape = &c;
        // Box2D pairs two fixtures only when each one's mask includes the other's category, so
        // these bits must mirror those of the bullets.
        fd.filter.categoryBits = 1;
        fd.filter.maskBits = 2;  // units meet bullets only, as the layer matrix has it
        world.CreateBody(&def)->CreateFixture(&fd);
    }
    std::vector<b2Body*> bullets;
    std::vector<b2Vec2> vel;
    for (int i = 0; i < bulletCount; ++i) {
        b2BodyDef def;
        // A body definition is static by default, as the units are, and Box2D makes no contact
        // unless at least one of the bodies is dynamic.
        def.type = b2_dynamicBody;
        def.position.Set(pos(rng), pos(rng));
        b2CircleShape c;
        c.m_radius = kBulletRadius;
        b2FixtureDef fd;
        fd.shape = &c;
        // A sensor reports contacts without any collision response, so bullets pass through the
        // units.
        fd.isSensor = true;
        fd.filter.categoryBits = 2;
        fd.filter.maskBits = 1;  // bullets do not meet bullets
        b2Body* b = world.CreateBody(&def);
        b->CreateFixture(&fd);
        bullets.push_back(b);
        float a = angle(rng);
        vel.push_back(kBulletSpeed * b2Vec2(std::cos(a), std::sin(a)));
    }
    world.Step(kDt, 8, 3);
    int steps = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < bullets.size(); ++i) {
            // The bodies are given no velocity; positions are advanced by hand and set before the
            // step, with the same wrap as RecycleBullets.
            b2Vec2 p = bullets[i]->GetPosition() + kDt * vel[i];
            if (p.x < 0 || p.y < 0 || p.x > side || p.y > side)
                p.Set(std::fmod(p.x + side, side), std::fmod(p.y + side, side));
            bullets[i]->SetTransform(p, 0.0f);
        }
        world.Step(kDt, 8, 3);
        ++steps;
    }
    // Box2D's count includes pairs whose bounding boxes overlap without the circles touching, so
    // it can exceed the number of real overlaps.
    state.counters["contacts"] = world.GetContactCount();
    state.counters["enters/step"] = steps ? double(listener.begins) / steps : 0.0;
    state.SetComplexityN(unitCount);
}

}  // namespace

BENCHMARK(BM_PhysicsStep)
    ->ArgName("units")
    ->Arg(250)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PhysicsStepWalkingUnits)
    ->ArgName("units")
    ->Arg(250)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_PhysicsStepQuietBoard)
    ->ArgName("cards")
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
// One iteration queries around every bullet, 500 at 1,250 units and 4,000 at 10,000, so the
// reported time is for the whole batch.
BENCHMARK(BM_OverlapCircleQueries)
    ->ArgName("units")
    ->Arg(1250)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_BareBox2D)
    ->ArgName("units")
    ->Arg(250)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Quadratic because bullets grow along with units: 5,000 units mean 10 million tests, and 10,000
// mean 40 million.
BENCHMARK(BM_BruteForceOverlap)
    ->ArgName("units")
    ->Arg(250)
    ->Arg(1250)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNSquared);
