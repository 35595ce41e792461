/*
 * Covers small core pieces: event dispatch, rounding, random numbers, log capture, object pools
 * and singletons. The pool tests share a fixture whose Runtime has two registered scenes and the
 * first one loaded. Pool items are components created in that scene, so the tests also check how
 * delayed returns behave when frames pass or the scene goes away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/pool.h"
#include "engine/core/random.h"
#include "engine/core/rounding.h"
#include "engine/core/runtime.h"
#include "engine/core/singleton.h"

using namespace engine;

TEST(Event, SubscriptionOrderAndChangesDuringDispatch) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Declared ahead and captured by reference, because the first handler needs a token that
    // exists only after the second one subscribes.
    EventToken second = 0;
    ev.Subscribe([&](int v) {
        calls.push_back("a" + std::to_string(v));
        ev.Unsubscribe(second);  // removed before its turn
        ev.Subscribe([&](int w) { calls.push_back("late" + std::to_string(w)); });  // next time
    });
    second = ev.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    ev.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
    ev.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1"}));
    calls.clear();
    // The first handler adds another "late" on this call too, but a handler added during dispatch
    // waits for the next Invoke, so one is heard. Unsubscribing the token that is already gone
    // does nothing.
    ev.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "c2", "late2"}));
}

TEST(Rounding, HalvesGoToEvenAndTruncationTowardZero) {
    struct Case {
        double in;
        int round, trunc;
    } cases[] = {{2.5, 2, 2},       {3.5, 4, 3},    {-2.5, -2, -2}, {120.5, 120, 120},
                 {121.5, 122, 121}, {-1.7, -2, -1}, {0.49, 0, 0},   {NAN, 0, 0}};
    // A half goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Truncation drops the
    // fraction, so -1.7 gives -1, and NaN becomes 0 in both.
    for (auto& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.round) << c.in;
        EXPECT_EQ(TruncToInt(c.in), c.trunc) << c.in;
    }
}

// Integer ranges leave out the upper bound: 17 to 25 yields 17 up to 24. An empty range returns
// its lower bound.
TEST(Random, DeterministicAndWithinBounds) {
    Rng a(42), b(42);
    bool sawLow = false, sawHigh = false;
    for (int i = 0; i < 20000; ++i) {
        int x = a.Range(17, 25);
        EXPECT_EQ(x, b.Range(17, 25));
        ASSERT_GE(x, 17);
        ASSERT_LT(x, 25);
        sawLow |= x == 17;
        sawHigh |= x == 24;
        float f = a.Range(0.0f, 1.0f);
        // The result is dropped; the draw keeps b in step with a, or the integers compared in the
        // next round would differ.
        b.Range(0.0f, 1.0f);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
        glm::vec2 d = a.InsideUnitCircle();
        b.InsideUnitCircle();
        ASSERT_LE(d.x * d.x + d.y * d.y, 1.0f);
        glm::vec3 s = a.OnUnitSphere();
        b.OnUnitSphere();
        ASSERT_NEAR(s.x * s.x + s.y * s.y + s.z * s.z, 1.0f, 1e-4);
    }
    EXPECT_TRUE(sawLow && sawHigh);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_FLOAT_EQ(a.Range(2.0f, 2.0f), 2.0f);
}

TEST(Log, CaptureSeesTaggedLines) {
    LogCapture cap;
    Log::Warn("Grid", "Neighbour missing");
    Log::Error("plain");
    EXPECT_TRUE(cap.Contains("[Grid] Neighbour missing"));
    EXPECT_TRUE(cap.Contains("plain"));
    EXPECT_EQ(cap.Count(LogLevel::Warning), 1);
}

namespace {

struct Item : Component {
    int inits = 0, deinits = 0;
};

struct PoolFixture : ::testing::Test {
    Runtime rt;
    Scene* scene = nullptr;
    void SetUp() override {
        rt.scenes.Register(0, "T", [](Scene&) {});
        rt.scenes.Register(1, "U", [](Scene&) {});
        rt.scenes.LoadScene(0);
        rt.Step();
        scene = rt.scenes.activeScene();
    }
    // Makes a pool that starts with n items and adds one to *created for each item it has to
    // build. Init runs on Get and deinit on Return, and the item counts both.
    std::unique_ptr<Poolable<Item>> MakePool(int n, int* created) {
        return std::make_unique<Poolable<Item>>(
            n,
            [this, created] {
                ++*created;
                return scene->CreateObject("Item")->AddComponent<Item>();
            },
            [](Item* i) { ++i->inits; }, [](Item* i) { ++i->deinits; });
    }
};

}  // namespace

TEST_F(PoolFixture, GrowsOnDemandAndKeepsEveryReturnedItem) {
    int created = 0;
    auto pool = MakePool(5, &created);
    EXPECT_EQ(created, 5);
    EXPECT_EQ(pool->IdleCount(), 5u);
    std::vector<Item*> items;
    for (int i = 0; i < 7; ++i)
        items.push_back(pool->Get());
    EXPECT_EQ(created, 7);
    for (auto* it : items) {
        EXPECT_TRUE(it->gameObject().activeSelf());
        EXPECT_EQ(it->inits, 1);
    }
    for (auto* it : items)
        pool->Return(it);
    EXPECT_EQ(pool->IdleCount(), 7u);
    // The two items built beyond the first five are kept as well, not thrown away on return.
    EXPECT_EQ(pool->pool.size(), 7u);
    EXPECT_FALSE(items[0]->gameObject().activeSelf());
}

TEST_F(PoolFixture, DoubleReturnIsIgnoredAndOrderIsFifo) {
    int created = 0;
    auto pool = MakePool(2, &created);
    Item* a = pool->Get();
    Item* b = pool->Get();
    pool->Return(a);
    // If this went through, the item would be queued twice and could be handed to two users at
    // once.
    pool->Return(a);
    EXPECT_EQ(a->deinits, 1);
    EXPECT_EQ(pool->pool.size(), 1u);
    pool->Return(b);
    EXPECT_EQ(pool->Get(), a);
    EXPECT_EQ(pool->Get(), b);
}

TEST_F(PoolFixture, GetWithoutPlacementKeepsTransform) {
    int created = 0;
    auto pool = MakePool(1, &created);
    Item* a = pool->Get(glm::vec3(3, 4, 0));
    EXPECT_EQ(a->transform().position(), glm::vec3(3, 4, 0));
    pool->Return(a);
    Item* again = pool->Get();
    EXPECT_EQ(again->transform().position(), glm::vec3(3, 4, 0));
    pool->Return(again);
    // With a rotation but no position the item is placed at the origin, unlike a plain Get, which
    // leaves the transform alone.
    Item* rotated = pool->Get(std::nullopt, glm::quat(glm::vec3(0, 0, 1)));
    EXPECT_EQ(rotated->transform().position(), glm::vec3(0));
}

TEST_F(PoolFixture, DelayedReturnHappensEvenIfRequesterIsDisabled) {
    int created = 0;
    auto pool = MakePool(1, &created);
    GameObject* requester = scene->CreateObject("Requester");
    Item* a = pool->Get();
    pool->ReturnWithDelay(a, 2.0f, true);
    requester->SetActive(false);
    // Two seconds are 120 frames, so the item is still out after 119 and back after one more.
    rt.StepFrames(119);
    EXPECT_FALSE(pool->IsIdle(a));
    rt.Step();
    EXPECT_TRUE(pool->IsIdle(a));
}

TEST_F(PoolFixture, DelayedReturnDiesWithTheSceneOfItsItem) {
    int created = 0;
    auto pool = MakePool(1, &created);
    Item* a = pool->Get();
    pool->ReturnWithDelay(a, 5.0f, true);
    rt.scenes.LoadScene(1);
    // The scene change takes effect in this step and has to end the pending return, since its item
    // goes with the old scene.
    rt.Step();
    pool.reset();
    EXPECT_EQ(rt.routines.Count(), 0u);
    // More than the five seconds of the delay, so a return that had survived would run now, with
    // pool and item both gone.
    rt.StepFrames(400);  // nothing left to touch the old scene
}

namespace {
struct Manager : Singleton<Manager> {};
}  // namespace

TEST_F(PoolFixture, SingletonLastCreatedWinsAndKeepAliveDuplicateGoes) {
    auto* first = scene->CreateObject("M1")->AddComponent<Manager>();
    rt.scenes.MarkKeepAlive(&first->gameObject());
    EXPECT_EQ(Manager::Instance(), first);
    // The new instance takes over at once, while the older object, though marked to be kept alive,
    // is removed by the next step. The Ref then turns false, which a raw pointer could not show.
    auto* second = scene->CreateObject("M2")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), second);
    Ref<Manager> oldRef(first);
    rt.Step();
    EXPECT_FALSE(oldRef);
    EXPECT_EQ(Manager::Instance(), second);
}
