// The scene's update lists must visit components exactly as a walk over every object (creation
// order) and every component (attach order) would, including what hooks change during the pass.
// Two identical worlds run the same scripted hooks: one stepped by the scene's passes, the other
// by a reference walk written here; their traces must match frame for frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

// One of the two copies under comparison. Ids, seeds and object indexes must develop alike in
// both, so hooks may depend on nothing but the world's own state.
struct World {
    Scene* scene = nullptr;
    // Grows only: a destroyed object keeps its entry and its ref reads null, so an index means the
    // same object in both worlds.
    std::vector<Ref<GameObject>> objects;
    std::vector<std::string> trace;
    int frame = 0;
    int created = 0;
    bool reference = false;  // Start is run by the reference walk
};

// Unsigned arithmetic wraps, so the same pair gives the same number in both worlds and in each
// run; no random generator has to be kept in step.
uint32_t Mix(uint32_t a, uint32_t b) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

struct Scripted : Component {
    World* world;
    uint32_t id;
    // Used by the reference walk alone; in the listed world the scene keeps track of Start itself.
    bool refStarted = false;
    Scripted(World* w, uint32_t i) : world(w), id(i) {}
    // An entry reads "frame id hook", for instance "12 5 Update".
    void Note(const char* what) {
        world->trace.push_back(std::to_string(world->frame) + " " + std::to_string(id) + " " +
                               what);
    }
    void Start() override { Note("Start"); }
    // One deterministic action from (id, frame, hook): the same in both worlds.
    void Act(uint32_t hook);
};

// The hook number passed to Act differs for each override, so Update and LateUpdate of one
// component take different decisions in the same frame.
struct Both : Scripted {
    using Scripted::Scripted;
    void Update() override {
        Note("Update");
        Act(1);
    }
    void LateUpdate() override {
        Note("Late");
        Act(2);
    }
};
struct UpdateOnly : Scripted {
    using Scripted::Scripted;
    void Update() override {
        Note("Update");
        Act(3);
    }
};
struct LateOnly : Scripted {
    using Scripted::Scripted;
    void LateUpdate() override {
        Note("Late");
        Act(4);
    }
};
struct StartOnly : Scripted {
    using Scripted::Scripted;
};

void AddScripted(World& w, GameObject* go, uint32_t kind) {
    // Numbered in order of creation from 1, so equal ids name the same component in both worlds.
    const uint32_t id = static_cast<uint32_t>(++w.created);
    switch (kind % 4) {
        case 0:
            go->AddComponent<Both>(&w, id);
            break;
        case 1:
            go->AddComponent<UpdateOnly>(&w, id);
            break;
        case 2:
            go->AddComponent<LateOnly>(&w, id);
            break;
        default:
            go->AddComponent<StartOnly>(&w, id);
            break;
    }
}

GameObject* NewObject(World& w, uint32_t seed) {
    GameObject* go = w.scene->CreateObject("O");
    w.objects.emplace_back(go);
    // Between one and three components: a seed of 7 gives 1 + 7 % 3 = 2.
    const int n = 1 + static_cast<int>(seed % 3);
    for (int i = 0; i < n; ++i)
        AddScripted(w, go, Mix(seed, static_cast<uint32_t>(i)));
    return go;
}

void Scripted::Act(uint32_t hook) {
    World& w = *world;
    // Lets a test switch the script off by setting a high frame number.
    if (w.frame >= 1000) return;
    const uint32_t r = Mix(Mix(id, static_cast<uint32_t>(w.frame)), hook);
    if (r % 3 != 0) return;  // most hooks do nothing
    // The low bits choose the object, those from 12 up the action and those from 20 up its
    // details, so the choices depend on separate parts of r.
    GameObject* target = w.objects[(r >> 4) % w.objects.size()].Get();
    switch ((r >> 12) % 7) {
        case 0:
            if (target) target->SetActive(!target->activeSelf());
            break;
        case 1:
        case 2:
            // The check for empty also keeps the modulo below from dividing by zero.
            if (target && !target->components().empty()) {
                Component* c = target->components()[(r >> 20) % target->components().size()].get();
                c->SetEnabled(!c->enabled());
            }
            break;
        case 3:
            NewObject(w, r);
            break;
        case 4:
            // A marked object still resolves until it is collected, so being non-null is not
            // enough here.
            if (target && !target->IsDestroyed()) AddScripted(w, target, r >> 20);
            break;
        case 5:
            // One in four of these calls destroys, so that creation, which has no such limit,
            // keeps the scene populated.
            if (target && (r >> 20) % 4 == 0) Destroy(target);
            break;
        default:
            if (target) target->SetActive(true);
            break;
    }
}

// The walk every object and component had before the lists.
template <typename Visit>
void ReferenceWalk(World& w, Visit visit) {
    Scene& s = *w.scene;
    // The count is taken up front: objects created during the pass wait for the next one. The
    // second condition in the loop guards against a shrinking list.
    const size_t n = s.ObjectCount();
    for (size_t i = 0; i < n && i < s.ObjectCount(); ++i) {
        GameObject* o = s.ObjectAt(i);
        // Tested on arrival, so what an earlier hook did to this object counts in the same pass.
        if (!o->activeInHierarchy() || o->IsDestroyed()) continue;
        const auto& comps = o->components();
        const size_t m = comps.size();
        // Indexes, not iterators: a hook may attach to this very object and move the vector's
        // contents. What it attaches lies beyond m and waits.
        for (size_t j = 0; j < m && j < comps.size(); ++j) {
            // Holds as long as each component in these worlds derives from Scripted; another kind
            // would make the cast invalid.
            auto* c = static_cast<Scripted*>(comps[j].get());
            if (!c->isActiveAndEnabled()) continue;
            visit(*c);
            // A hook that switched off its own object ends the turn of the components after it.
            if (!o->activeInHierarchy()) break;
        }
    }
}

void ReferenceUpdate(World& w) {
    ReferenceWalk(w, [](Scripted& c) {
        if (!c.refStarted) {
            c.refStarted = true;
            c.Start();
            // Start may have disabled the component, in which case its Update is skipped this
            // frame.
            if (!c.isActiveAndEnabled()) return;
        }
        c.Update();
    });
}

void ReferenceLate(World& w) {
    ReferenceWalk(w, [](Scripted& c) {
        // A component attached during this frame's update pass is enabled but has not started, so
        // it gets no LateUpdate yet.
        if (c.refStarted) c.LateUpdate();
    });
}

}  // namespace

TEST(UpdateListTest, VisitsWhatAWalkOfEveryComponentWouldAsHooksChangeTheScene) {
    Runtime rt;
    for (uint32_t seed : {1u, 2u, 3u, 7u, 11u}) {
        Scene listed(90, "Listed"), walked(91, "Walked");
        World a, b;
        a.scene = &listed;
        b.scene = &walked;
        b.reference = true;
        for (World* w : {&a, &b})
            for (uint32_t i = 0; i < 12; ++i)
                NewObject(*w, Mix(seed, i));
        for (int f = 0; f < 60; ++f) {
            // Set in both worlds before any hook runs, since Act derives its decisions from it.
            a.frame = b.frame = f;
            listed.UpdatePass();
            ReferenceUpdate(b);
            listed.LateUpdatePass();
            ReferenceLate(b);
            // Destroyed objects are collected after both passes in both worlds; collecting earlier
            // in one would change what refs answer there.
            listed.CollectDestroyed();
            walked.CollectDestroyed();
            // Compares the whole trace so far, so the test stops at the first frame that differs
            // and names it.
            ASSERT_EQ(a.trace, b.trace) << "seed " << seed << ", frame " << f;
        }
        EXPECT_GT(a.trace.size(), 500u) << "the script should keep the scene busy";
        // Components hold plain pointers to a and b, which are destroyed before the scenes; the
        // scenes are emptied while both still exist.
        listed.DestroyAll();
        walked.DestroyAll();
    }
}

TEST(UpdateListTest, HoldsOnlyEnabledComponentsThatHaveWorkToDo) {
    Runtime rt;
    Scene s(90, "S");
    World w;
    w.scene = &s;
    GameObject* go = s.CreateObject("O");
    w.objects.emplace_back(go);
    go->AddComponent<StartOnly>(&w, 1u);
    go->AddComponent<LateOnly>(&w, 2u);
    go->AddComponent<UpdateOnly>(&w, 3u);
    EXPECT_EQ(s.UpdateListSize(), 3u);  // all wait for Start
    EXPECT_EQ(s.LateUpdateListSize(), 1u);
    w.frame = 1000;  // frames the script leaves alone for these ids
    s.UpdatePass();
    // Leaving the list happens within the pass: the start-only and late-only components have had
    // their Start and have nothing more to do there.
    EXPECT_EQ(s.UpdateListSize(), 1u);  // started: only the one with an Update stays
    go->SetActive(false);
    s.UpdatePass();
    s.LateUpdatePass();
    // Counted after a pass each, by which time entries of inactive components must be gone.
    EXPECT_EQ(s.UpdateListSize(), 0u);
    EXPECT_EQ(s.LateUpdateListSize(), 0u);
    go->SetActive(true);
    // Reactivating puts components back at once, with no pass in between; the late-only one has
    // started already and does not return to this list.
    EXPECT_EQ(s.UpdateListSize(), 1u);
    EXPECT_EQ(s.LateUpdateListSize(), 1u);
    Destroy(go);
    s.CollectDestroyed();
    EXPECT_EQ(s.UpdateListSize(), 0u);
    EXPECT_EQ(s.LateUpdateListSize(), 0u);
}
