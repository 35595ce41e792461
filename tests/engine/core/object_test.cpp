/*
 * Checks the object model through a running Runtime: lifecycle hooks, object handles, transforms,
 * component lookup, routines bound to objects, and scene changes. The tests start from
 * CoreFixture's empty loaded scene; a Tracer component writes the hooks it receives into the
 * fixture's trace, which tests compare and clear between phases. Hooks caused by attaching or
 * activating show up at once, while destruction and scene loads take effect inside a later Step,
 * so the order of steps and checks matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

// Points at the running fixture's trace between SetUp and TearDown; while it is null, Tracer drops
// what it would log.
std::vector<std::string>* gTrace = nullptr;

// The id in front of each entry keeps several tracers apart in one trace, as in "k:OnDestroy" and
// "d:OnDestroy".
struct Tracer : Component {
    std::string id;
    explicit Tracer(std::string i) : id(std::move(i)) {}
    void Log(const char* what) {
        if (gTrace) gTrace->push_back(id + ":" + what);
    }
    void Awake() override { Log("Awake"); }
    void OnEnable() override { Log("OnEnable"); }
    void Start() override { Log("Start"); }
    void Update() override { Log("Update"); }
    void LateUpdate() override { Log("LateUpdate"); }
    void OnDisable() override { Log("OnDisable"); }
    void OnDestroy() override { Log("OnDestroy"); }
};

struct CoreFixture : ::testing::Test {
    Runtime rt;
    std::vector<std::string> trace;
    Scene* scene = nullptr;
    void SetUp() override {
        gTrace = &trace;
        rt.scenes.Register(0, "Test", [](Scene&) {});
        rt.scenes.LoadScene(0);
        // A requested scene becomes active inside a step, so the pointer is fetched after this
        // one.
        rt.Step();
        scene = rt.scenes.activeScene();
    }
    // trace is declared after rt and so destroyed before it; with the pointer cleared, a hook that
    // runs while rt goes down cannot write into a dead vector.
    void TearDown() override { gTrace = nullptr; }
};

}  // namespace

TEST_F(CoreFixture, LifecycleOrderAcrossFramesAndDestruction) {
    GameObject* go = scene->CreateObject("A");
    go->AddComponent<Tracer>("a");
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    trace.clear();
    // Start waits for the first step after attaching and comes before that frame's Update.
    rt.Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a:Start", "a:Update", "a:LateUpdate"}));
    trace.clear();
    Destroy(go);
    EXPECT_FALSE(trace.size());  // deferred to the end of the frame
    rt.Step();
    // Marked objects no longer update in the frame they die.
    EXPECT_EQ(trace, (std::vector<std::string>{"a:OnDisable", "a:OnDestroy"}));
}

TEST_F(CoreFixture, InactiveObjectDefersAwakeUntilActivated) {
    GameObject* parent = scene->CreateObject("P");
    // The parent goes inactive before the child exists, so the child's component is attached to an
    // object that is already inactive in the hierarchy.
    parent->SetActive(false);
    GameObject* child = scene->CreateObject("C", &parent->transform());
    child->AddComponent<Tracer>("c");
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    rt.Step();
    EXPECT_TRUE(trace.empty());
    parent->SetActive(true);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    trace.clear();
    // Awake ran once at the first activation; from here on, switching the parent gives the child
    // enable and disable hooks only.
    parent->SetActive(false);
    EXPECT_EQ(trace, (std::vector<std::string>{"c:OnDisable"}));
    // activeSelf is the object's own flag and ignores the parent; activeInHierarchy takes both
    // into account.
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(CoreFixture, RefReadsNullAfterDestruction) {
    GameObject* go = scene->CreateObject("A");
    auto* t = go->AddComponent<Tracer>("a");
    Ref<GameObject> rgo(go);
    Ref<Tracer> rt2(t);
    // Converting to a ref of the base type keeps the target, and this copy must read null together
    // with the other two.
    Ref<Component> rbase = rt2;
    EXPECT_EQ(rgo.Get(), go);
    EXPECT_EQ(rbase.Get(), t);
    Destroy(go);
    EXPECT_TRUE(rgo);  // still alive until the end of the frame
    rt.Step();
    EXPECT_FALSE(rgo);
    EXPECT_FALSE(rt2);
    EXPECT_FALSE(rbase);
    // A new object reusing the slot does not revive the old handle.
    GameObject* other = scene->CreateObject("B");
    EXPECT_FALSE(rgo);
    // Handles differ even if B sits in A's old slot, so comparing handles cannot confuse the two
    // objects.
    EXPECT_NE(Ref<GameObject>(other).handle(), rgo.handle());
}

// A cached ref answers what the ref would: it follows a re-pointed ref, and reads null once its
// target is gone, also when a new object has taken the freed slot (and whatever else dies).
TEST_F(CoreFixture, RefCacheGivesTheRefsAnswer) {
    GameObject* go = scene->CreateObject("A");
    auto* a = go->AddComponent<Tracer>("a");
    auto* b = go->AddComponent<Tracer>("b");
    Ref<Tracer> ref(a);
    RefCache<Tracer> cache;
    EXPECT_EQ(cache.Get(ref), a);
    EXPECT_EQ(cache.Get(ref), a);
    // The cache has just answered a; it must notice that the ref now names another object and not
    // repeat the stored pointer.
    ref = b;
    EXPECT_EQ(cache.Get(ref), b);
    ref = a;
    EXPECT_EQ(cache.Get(ref), a);
    Destroy(a);
    EXPECT_EQ(cache.Get(ref), a);  // alive until the end of the frame, as the ref says
    rt.Step();
    GameObject* other = scene->CreateObject("B");
    auto* c = other->AddComponent<Tracer>("c");
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(cache.Get(ref), nullptr);
    // Reused after its target died: the cache must leave the null answer behind as soon as the ref
    // names a live object.
    ref = c;
    EXPECT_EQ(cache.Get(ref), c);
    Ref<Tracer> unrelated(b);
    RefCache<Tracer> otherCache;
    EXPECT_EQ(otherCache.Get(unrelated), b);
    Destroy(go);  // b goes with its object
    rt.Step();
    // No call on this cache came between b's death and this one, so the stored pointer alone
    // cannot be the answer.
    EXPECT_EQ(otherCache.Get(unrelated), nullptr);
    EXPECT_EQ(cache.Get(ref), c);
    RefCache<Tracer> empty;
    // A fresh cache and an empty ref both stand for nothing; together they must still give null.
    EXPECT_EQ(empty.Get(Ref<Tracer>()), nullptr);
}

TEST_F(CoreFixture, TransformWorldLocalConversionsAndReparenting) {
    GameObject* p = scene->CreateObject("P");
    p->transform().localPosition = {10, 0, 0};
    p->transform().localScale = {2, 2, 1};
    p->transform().SetLocalEulerAngles({0, 0, 90});
    GameObject* c = scene->CreateObject("C", &p->transform());
    c->transform().localPosition = {1, 0, 0};
    // The parent applies scale, then rotation, then position: (1, 0, 0) becomes (2, 0, 0), turns
    // by 90 degrees about z into (0, 2, 0), and ends at (10, 2, 0).
    glm::vec3 w = c->transform().position();
    EXPECT_NEAR(w.x, 10, 1e-4);
    EXPECT_NEAR(w.y, 2, 1e-4);
    EXPECT_NEAR(c->transform().lossyScale().x, 2, 1e-5);
    // Keeping world placement when detaching.
    c->transform().SetParent(nullptr, true);
    EXPECT_NEAR(c->transform().position().y, 2, 1e-4);
    // Without a parent the local scale has to carry the factor 2 that came from P before.
    EXPECT_NEAR(c->transform().localScale.x, 2, 1e-4);
    // Keeping local values when attaching.
    c->transform().SetParent(&p->transform(), false);
    // The detached child had local (10, 2, 0); those numbers stay and are now read relative to P,
    // so the child moves in the world.
    EXPECT_NEAR(c->transform().localPosition.y, 2, 1e-4);
    // Cycles are refused.
    p->transform().SetParent(&c->transform());
    // P is already the parent of C, so the request is dropped and P stays a root.
    EXPECT_EQ(p->transform().parent(), nullptr);
}

TEST_F(CoreFixture, ComponentLookupIncludesInactiveWhenAsked) {
    GameObject* root = scene->CreateObject("Root");
    GameObject* mid = scene->CreateObject("Mid", &root->transform());
    GameObject* leaf = scene->CreateObject("Leaf", &mid->transform());
    auto* t = leaf->AddComponent<Tracer>("leaf");
    mid->SetActive(false);
    // Leaf is switched on itself but sits below the inactive Mid, which is enough to hide its
    // component from the default lookup.
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Tracer>(true), t);
    root->AddComponent<Tracer>("root");
    // The search begins at the object itself, so leaf's own tracer wins over the one on root.
    EXPECT_EQ(leaf->GetComponentInParent<Tracer>(true), t);
    std::vector<Tracer*> all;
    root->GetComponentsInChildren(all, true);
    EXPECT_EQ(all.size(), 2u);
}

namespace {
// Counts up once its wait of one second has run out, so the counter tells whether the routine
// survived.
struct Waiter : Component {
    int* counter;
    explicit Waiter(int* c) : counter(c) {}
    Routine Body() {
        co_await WaitSeconds(1.0);
        ++*counter;
    }
};
}  // namespace

TEST_F(CoreFixture, ParentDeactivatedWhileChildRoutineWaitsStopsIt) {
    GameObject* p = scene->CreateObject("P");
    GameObject* c = scene->CreateObject("C", &p->transform());
    int done = 0;
    auto* w = c->AddComponent<Waiter>(&done);
    w->StartRoutine(w->Body());
    rt.StepFrames(30);
    // Half of the 60 steps are done here. Deactivating drops the routine for good: switching the
    // parent back on does not resume it, and 30 + 60 steps are well past its deadline.
    p->SetActive(false);
    p->SetActive(true);
    rt.StepFrames(60);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(rt.routines.Count(), 0u);
}

TEST_F(CoreFixture, SceneLoadIsDeferredAndKeepAliveSurvives) {
    rt.scenes.Register(1, "Other", [](Scene& s) { s.CreateObject("FromOther"); });
    GameObject* keeper = scene->CreateObject("Keeper");
    auto* t = keeper->AddComponent<Tracer>("k");
    rt.scenes.MarkKeepAlive(keeper);
    scene->CreateObject("Doomed")->AddComponent<Tracer>("d");
    rt.scenes.LoadScene(1);
    // The request alone changes nothing; the old scene stays active until the next step.
    EXPECT_EQ(rt.scenes.activeBuildIndex(), 0);
    trace.clear();
    rt.Step();
    EXPECT_EQ(rt.scenes.activeBuildIndex(), 1);
    EXPECT_NE(rt.scenes.activeScene()->Find("FromOther"), nullptr);
    EXPECT_TRUE(Ref<Tracer>(t));
    EXPECT_NE(std::find(trace.begin(), trace.end(), "d:OnDestroy"), trace.end());
    EXPECT_EQ(std::find(trace.begin(), trace.end(), "k:OnDestroy"), trace.end());
}

TEST_F(CoreFixture, UnloadCancelsSceneRoutinesButNotProcessWide) {
    int sceneHits = 0, globalHits = 0;
    InvokeInScene(scene, 0.5f, [&] { ++sceneHits; });
    // A null scene ties the call to no scene, so it outlives the load. Both calls are due after
    // 0.5 s, 30 steps, while the scene changes long before that.
    InvokeInScene(nullptr, 0.5f, [&] { ++globalHits; });
    rt.scenes.Register(1, "Other", [](Scene&) {});
    rt.scenes.LoadScene(1);
    rt.StepFrames(60);
    EXPECT_EQ(sceneHits, 0);
    EXPECT_EQ(globalHits, 1);
}

namespace {
// Reads the flag from inside OnDisable, so the object must still reach its scene while that scene
// is being torn down.
struct UnloadProbe : Component {
    bool* sawUnloading;
    explicit UnloadProbe(bool* s) : sawUnloading(s) {}
    void OnDisable() override { *sawUnloading = gameObject().scene()->unloading(); }
};
}  // namespace

TEST_F(CoreFixture, TeardownHooksCanTellTheSceneIsUnloading) {
    bool saw = false;
    scene->CreateObject("P")->AddComponent<UnloadProbe>(&saw);
    rt.scenes.Register(1, "Other", [](Scene&) {});
    rt.scenes.LoadScene(1);
    rt.Step();
    EXPECT_TRUE(saw);
}

TEST_F(CoreFixture, FadeCoversThenLoadsThenUncovers) {
    rt.scenes.Register(1, "Other", [](Scene&) {});
    rt.scenes.FadeAndLoad(1, 0.3f, {1, 1, 1, 1});
    int loadedAt = -1;
    float peak = 0;
    for (int i = 1; i <= 60; ++i) {
        rt.Step();
        peak = std::max(peak, rt.scenes.fade().alpha);
        // Keeps the first step at which the new scene is active; -1 means it has not been seen
        // yet.
        if (loadedAt < 0 && rt.scenes.activeBuildIndex() == 1) loadedAt = i;
    }
    // Loading waits until the screen is fully covered, and the uncovering must be over within the
    // 42 steps that remain.
    EXPECT_EQ(loadedAt, 18);  // 0.3 s at 60 Hz
    EXPECT_FLOAT_EQ(peak, 1.0f);
    EXPECT_FALSE(rt.scenes.fade().active);
}

namespace {
struct Shape : Component {};
struct Round final : Shape {};
struct Square final : Shape {};
// Deliberately not a Component: lookups must also find an interface that a component merely
// inherits beside its component base.
struct Tagged {
    virtual ~Tagged() = default;
};
struct TaggedSquare final : Shape, Tagged {};
}  // namespace

// Lookups by type id must answer what dynamic_cast answers: exact types, bases, interfaces that
// are not components, and nothing once the component is destroyed.
TEST_F(CoreFixture, ComponentLookupByTypeMatchesDynamicCast) {
    GameObject* a = scene->CreateObject("A");
    GameObject* b = scene->CreateObject("B");
    auto* round = a->AddComponent<Round>();
    auto* square = b->AddComponent<Square>();
    auto* tagged = b->AddComponent<TaggedSquare>();
    EXPECT_EQ(a->GetComponent<Round>(), round);
    // The miss for Square comes before the lookup by base, so an answer remembered for one pair of
    // types must not leak into another.
    EXPECT_EQ(a->GetComponent<Square>(), nullptr);
    EXPECT_EQ(a->GetComponent<Shape>(), round);  // first answer for (Round, Shape)
    EXPECT_EQ(b->GetComponent<Shape>(), square);
    EXPECT_EQ(b->GetComponent<Round>(), nullptr);
    // Tagged is the second base of TaggedSquare, so the lookup has to return the address of that
    // part, not that of the component.
    EXPECT_EQ(b->GetComponent<Tagged>(), static_cast<Tagged*>(tagged));
    EXPECT_EQ(a->GetComponent<Tagged>(), nullptr);
    EXPECT_EQ(a->GetComponent<Component>(), round);
    std::vector<Shape*> shapes;
    b->GetComponents(shapes);
    // Results come in attach order: square first, then tagged.
    EXPECT_EQ(shapes, (std::vector<Shape*>{square, tagged}));
    Destroy(square);
    rt.Step();
    // With the first match gone, the lookup by base must move on to the next component.
    EXPECT_EQ(b->GetComponent<Shape>(), tagged);
    EXPECT_EQ(b->GetComponent<Square>(), nullptr);
}
