/*
 * Drives a step from Runtime::Step down to single components and manages how scene objects are
 * created, moved between scenes and freed. Each Scene keeps two sorted lists of components, one
 * per pass, and RunPass walks them while hooks may add or remove entries. Removal has two phases:
 * TearDown runs the hooks and marks objects doomed, then EraseDoomed takes their entries out of
 * the lists and frees them. SceneManager::EndOfFrame collects requested destructions, advances the
 * fade and then loads a scene, so a load never happens inside a pass. Code below Runtime finds it
 * through the thread's current pointer.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/prefetch.h"
#include "engine/core/runtime.h"

namespace engine {

// After an explicit DestroyAll this second call finds no objects and changes nothing.
Scene::~Scene() {
    DestroyAll();
}

// Orders start at 1 and are not reused within a scene. An object created during a pass gets an
// order at or above the pass's startOrder, so its components are first visited in the next pass.
GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
    GameObject* raw = obj.get();
    raw->order_ = nextOrder_++;
    objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.SetParent(parent, false);
    }
    return raw;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

GameObject* Scene::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->IsDestroyed() && o->name == name) return o.get();
    return nullptr;
}

// ---- Update lists ----------------------------------------------------------------------------

uint64_t Scene::KeyOf(const Component* c) {
    return (c->gameObject_->order_ << 24) | c->seq_;
}

// Purged entries are null and not counted. The count is exact between passes; during one, main
// also holds slots already visited and not yet cut off.
size_t Scene::TickList::LiveCount() const {
    size_t n = 0;
    for (const auto* v : {&main, &ahead, &pending})
        for (const TickEntry& e : *v)
            n += e.c ? 1 : 0;
    return n;
}

size_t Scene::UpdateListSize() const {
    return updates_.LiveCount();
}

size_t Scene::LateUpdateListSize() const {
    return lates_.LiveCount();
}

// A component without Update still joins the update list until its Start has run. The two flags
// prevent double entries: one that is disabled and enabled again before the next pass still has
// its old entry and is not added twice.
void Scene::Track(Component* c) {
    if ((c->hasUpdate_ || !c->started_) && !c->inUpdateList_) {
        c->inUpdateList_ = true;
        Add(updates_, c);
    }
    if (c->hasLateUpdate_ && !c->inLateList_) {
        c->inLateList_ = true;
        Add(lates_, c);
    }
}

// Suppose a pass is visiting object 3. A component enabled on object 5, which existed when the
// pass began, goes to ahead and runs this frame. One on object 2 has been passed by, so it goes to
// pending.
void Scene::Add(TickList& list, Component* c) {
    const TickEntry e{KeyOf(c), c};
    if (list.passing) {
        const uint64_t obj = c->gameObject_->order_;
        const bool attachedAfterReached = obj == list.curObj && c->seq_ >= list.curLimit;
        if (obj < list.startOrder && e.key > list.cursor && !attachedAfterReached) {
            // The search starts at aheadCursor because the entries before it are visited. The new
            // key is above the cursor, so ahead as a whole stays sorted, which the binary search
            // in Purge needs.
            auto from = list.ahead.begin() + static_cast<long>(list.aheadCursor);
            auto at = std::upper_bound(from, list.ahead.end(), e.key,
                                       [](uint64_t k, const TickEntry& x) { return k < x.key; });
            list.ahead.insert(at, e);
            return;
        }
    }
    list.pending.push_back(e);
}

// Entries are set to null, not erased, so the indexes of a running pass stay valid. The null slots
// are dropped by a later merge or pass.
void Scene::Purge(TickList& list, uint64_t key) {
    auto byKey = [](const TickEntry& x, uint64_t k) { return x.key < k; };
    auto purgeIn = [&](std::vector<TickEntry>& v, size_t from, size_t to) {
        auto end = v.begin() + static_cast<long>(to);
        auto it = std::lower_bound(v.begin() + static_cast<long>(from), end, key, byKey);
        if (it != end && it->key == key) it->c = nullptr;
    };
    // During a pass the slots between write and read hold stale copies, so main as a whole may be
    // unsorted. With keys 1 2 3 4 and the first two dropped, main reads 3 2 3 4 after the third
    // visit (write 1, read 3). The two sorted ranges are therefore searched apart.
    if (list.passing) {
        purgeIn(list.main, 0, list.write);
        purgeIn(list.main, list.read, list.main.size());
    } else {
        purgeIn(list.main, 0, list.main.size());
    }
    purgeIn(list.ahead, 0, list.ahead.size());
    // Pending is in order of arrival until it is merged, so it needs a linear search.
    for (TickEntry& e : list.pending)
        if (e.key == key) e.c = nullptr;
}

// The key is computed from the object's order_, so this must run while the object is alive and
// before Adopt gives it a new order. Otherwise the entry would not be found and would keep a raw
// pointer.
void Scene::Untrack(Component* c) {
    if (!c->inUpdateList_ && !c->inLateList_) return;
    const uint64_t key = KeyOf(c);
    if (c->inUpdateList_) Purge(updates_, key);
    if (c->inLateList_) Purge(lates_, key);
    c->inUpdateList_ = c->inLateList_ = false;
}

// Leaves main sorted and extra empty. Main 1 4 merged with extra 5 2 gives 1 2 4 5, and null
// entries on either side are left out. When extra is empty main is not touched, so its null
// entries stay until the pass skips them.
void Scene::MergeInto(TickList& list, std::vector<TickEntry>& extra) {
    if (extra.empty()) return;
    std::sort(extra.begin(), extra.end(),
              [](const TickEntry& a, const TickEntry& b) { return a.key < b.key; });
    std::vector<TickEntry>& out = list.scratch;
    out.clear();
    out.reserve(list.main.size() + extra.size());
    size_t i = 0, j = 0;
    while (i < list.main.size() || j < extra.size()) {
        const bool takeMain =
            j >= extra.size() || (i < list.main.size() && list.main[i].key < extra[j].key);
        const TickEntry& e = takeMain ? list.main[i++] : extra[j++];
        if (e.c) out.push_back(e);
    }
    // The swap leaves the old buffer in scratch, so its capacity is reused by the next merge.
    list.main.swap(out);
    extra.clear();
}

namespace {
// Reading gameObject_ needs the component itself in cache. The component is requested 12 entries
// ahead, so when its object is requested at 6 ahead, the first request has had six visits to
// complete.
constexpr size_t kPrefetchComponent = 12, kPrefetchObject = 6;
}  // namespace

// Merges main and ahead by key while visiting, and compacts main in place. Visit returns whether
// the entry stays listed. Additions during the walk go to ahead or pending, never to main, so the
// references and indexes into main hold throughout.
template <class Visit>
void Scene::RunPass(TickList& list, bool Component::*listed, Visit visit) {
    MergeInto(list, list.pending);
    list.passing = true;
    // Taken before the first visit: objects created or adopted from here on have this order or a
    // higher one, and Add sends their components to pending.
    list.startOrder = nextOrder_;
    list.cursor = 0;
    list.curObj = ~uint64_t(0);
    list.aheadCursor = 0;
    std::vector<TickEntry>& main = list.main;
    std::vector<TickEntry>& ahead = list.ahead;
    size_t& i = list.read;
    size_t& w = list.write;
    i = w = 0;
    while (true) {
        bool fromMain;
        if (i < main.size())
            fromMain =
                list.aheadCursor >= ahead.size() || main[i].key < ahead[list.aheadCursor].key;
        else if (list.aheadCursor < ahead.size())
            fromMain = false;
        else
            break;
        // The pass is bound by misses on components and their objects, which sit anywhere on
        // the heap: ask for them a few entries ahead (purged entries are null, the rest live).
        if (i + kPrefetchComponent < main.size()) {
            Prefetch(main[i + kPrefetchComponent].c);
            if (const Component* next = main[i + kPrefetchObject].c) Prefetch(next->gameObject_);
        }
        // A copy, because visit may insert into ahead and reallocate it.
        const TickEntry e = fromMain ? main[i++] : ahead[list.aheadCursor++];
        list.cursor = e.key;
        bool keep = false;
        if (e.c) {
            const GameObject* o = e.c->gameObject_;
            // On the first entry of an object its nextSeq_ is remembered. If that is 4, a
            // component attached from now on has seq 4 or more and waits for the next pass, even
            // though its key lies ahead of the cursor.
            if (o->order_ != list.curObj) {
                list.curObj = o->order_;
                list.curLimit = o->nextSeq_;
            }
            keep = visit(e.c);  // may add entries ahead (after aheadCursor) or pending
            // Moved to another scene meanwhile: that scene's list has it now.
            keep = keep && e.c->*listed && e.c->gameObject_->scene_ == this;
        }
        if (fromMain) {
            if (keep) main[w++] = e;
        } else if (!keep) {
            // Insertions happen at or after aheadCursor, so the visited entry is still at the
            // index before it. Setting it to null makes the final merge leave it out.
            ahead[list.aheadCursor - 1].c = nullptr;
        }
    }
    // Passing must be false before the merge, and the merge empties ahead, as the next pass and
    // Purge expect.
    main.resize(w);
    list.passing = false;
    i = w = 0;
    MergeInto(list, ahead);
}

bool Scene::Live(const Component* c) {
    const GameObject* o = c->gameObject_;
    return o->activeInHierarchy_ && !o->destroyPending_ && c->enabled_ && !c->destroyed_;
}

// A component's first Update follows its Start in the same pass. Whenever the visitor drops an
// entry it also clears inUpdateList_; with the flag left set, Track would refuse to list the
// component again.
void Scene::UpdatePass() {
    RunPass(updates_, &Component::inUpdateList_, [](Component* c) {
        if (!Live(c)) {
            c->inUpdateList_ = false;
            return false;
        }
        if (!c->started_) {
            // Set before the call, so Start is not run a second time whatever the hook does.
            c->started_ = true;
            c->Start();
            // Start may have switched its own component or object off. Update is then skipped for
            // this frame, and the entry stays only if the component still passes Live and has an
            // Update.
            if (!c->isActiveAndEnabled()) {
                const bool live = Live(c) && c->hasUpdate_;
                c->inUpdateList_ = live;
                return live;
            }
        }
        // Reached by components that were listed just for their Start.
        if (!c->hasUpdate_) {
            c->inUpdateList_ = false;
            return false;
        }
        c->Update();
        return true;
    });
}

void Scene::LateUpdatePass() {
    RunPass(lates_, &Component::inLateList_, [](Component* c) {
        if (!Live(c)) {
            c->inLateList_ = false;
            return false;
        }
        // A component enabled after the update pass had gone by has not started yet. It stays
        // listed, and its LateUpdate waits until an update pass has run Start.
        if (c->started_) c->LateUpdate();
        return true;
    });
}

// Frees nothing: every object of the subtree stays valid, though doomed, until EraseDoomed.
// Callers can thus tear down several trees and erase once.
void Scene::TearDown(GameObject* root) {
    // Deactivate the subtree (OnDisable runs), then OnDestroy children first.
    root->destroyPending_ = true;
    if (root->activeInHierarchy_) {
        // activeSelf_ is put back after RefreshActive, so the OnDestroy hooks read the value it
        // had before the teardown.
        bool wasSelf = root->activeSelf_;
        root->RefreshActive(false);
        root->activeSelf_ = wasSelf;
    }
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (auto* c : o->transform_.children_)
            stack.push_back(c->owner_);
    }
    Runtime* rt = Runtime::Current();
    // The walk lists parents before their children, so going backwards reaches children first. A
    // root with children A and B, where A has child C, is listed root, B, A, C and destroyed C, A,
    // B, root.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        GameObject* o = *it;
        o->destroyPending_ = true;
        // The index and the fresh size() keep the loop valid if OnDestroy attaches a component and
        // the vector grows.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (rt && c->routineCount_ > 0) rt->routines.StopOwnedBy(c);
            if (c->awoken_ && !c->destroyed_) {
                // Set before the hook so that OnDestroy runs at most once. A component that never
                // awoke gets no OnDestroy and is just marked below.
                c->destroyed_ = true;
                c->OnDestroy();
            }
            c->destroyed_ = true;
        }
    }
    if (root->transform_.parent_)
        std::erase(root->transform_.parent_->children_, &root->transform_);
    root->transform_.parent_ = nullptr;
    detail::BumpHierarchyEpoch();
    // Links are cut after all hooks have run, so OnDestroy can still walk the subtree.
    for (GameObject* o : order) {
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
        o->doomed_ = true;
    }
}

void Scene::EraseDoomed() {
    // Move out first: destructors of components must not see a half-erased vector.
    std::vector<std::unique_ptr<GameObject>> doomed;
    for (auto& up : objects_)
        if (up && up->doomed_) doomed.push_back(std::move(up));
    if (doomed.empty()) return;
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
    // All doomed components leave the lists before the first object is freed, since Untrack reads
    // the owning object for its key and the lists hold raw pointers.
    for (auto& o : doomed)
        for (auto& c : o->components_)
            Untrack(c.get());
    doomed.clear();
}

void Scene::DestroyNow(GameObject* root) {
    TearDown(root);
    EraseDoomed();
}

// Components go first, then objects. Each loop takes the request list away before walking it,
// because hooks may request more destruction; those requests are handled in another round.
// Component requests made by the hooks of the object loop wait for the next call.
void Scene::CollectDestroyed() {
    while (!pendingComponentDestroy_.empty()) {
        auto list = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& ref : list) {
            Component* c = ref.Get();
            if (!c || c->destroyed_) continue;  // gone with its object already
            GameObject* o = c->gameObject_;
            if (auto* rt = Runtime::Current(); rt && c->routineCount_ > 0)
                rt->routines.StopOwnedBy(c);
            // OnDisable runs only for a component whose enableNotified_ is set, and the flag is
            // cleared first so the hook is not repeated.
            if (c->enableNotified_) {
                c->enableNotified_ = false;
                c->OnDisable();
            }
            if (c->awoken_) c->OnDestroy();
            c->destroyed_ = true;
            // Must come before the erase below, which frees the component.
            Untrack(c);
            detail::BumpHierarchyEpoch();
            std::erase_if(o->components_,
                          [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    while (!pendingDestroy_.empty()) {
        auto list = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        bool any = false;
        for (auto& ref : list) {
            GameObject* o = ref.Get();
            // Skips an object that is gone, or one already torn down in this round as part of its
            // parent's tree.
            if (!o || o->doomed_) continue;
            if (o->scene_ != this) {
                o->scene_->DestroyNow(o);  // moved to another scene since the request
                continue;
            }
            TearDown(o);
            any = true;
        }
        if (any) EraseDoomed();
    }
}

// Leaves unloading_ set, so the scene is not meant to be used again.
void Scene::DestroyAll() {
    unloading_ = true;
    // Hooks may create objects; repeat until nothing is left.
    while (!objects_.empty()) {
        // Held as Ref because the hooks of one root may free another before its turn.
        std::vector<Ref<GameObject>> roots;
        for (auto& o : objects_)
            if (!o->transform().parent() && !o->doomed_) roots.push_back(Ref<GameObject>(o.get()));
        for (auto& r : roots)
            if (GameObject* o = r.Get(); o && !o->doomed_) TearDown(o);
        EraseDoomed();
        // Without a root left to tear down, another round would change nothing and the loop would
        // not end. What remains is freed below without hooks.
        if (roots.empty()) break;
    }
    objects_.clear();
    pendingDestroy_.clear();
    pendingComponentDestroy_.clear();
    // Objects freed by the clear above were not untracked, so the lists are emptied to keep no
    // pointers to them.
    for (TickList* l : {&updates_, &lates_}) {
        l->main.clear();
        l->ahead.clear();
        l->pending.clear();
    }
}

// Hands over ownership, or returns null if this scene does not own the object. Components are
// untracked here, while the object still has the order their keys were made from.
std::unique_ptr<GameObject> Scene::Detach(GameObject* obj) {
    for (auto& up : objects_)
        if (up.get() == obj) {
            for (auto& c : obj->components_)
                Untrack(c.get());
            auto out = std::move(up);
            std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return !p; });
            return out;
        }
    return nullptr;
}

// The object joins at the end of this scene's creation order. If a pass is running here, its
// components wait for the next one.
void Scene::Adopt(std::unique_ptr<GameObject> obj) {
    obj->scene_ = this;
    obj->order_ = nextOrder_++;
    GameObject* raw = obj.get();
    objects_.push_back(std::move(obj));
    for (auto& c : raw->components_)
        if (c->enableNotified_ && !c->destroyed_) Track(c.get());
}

// Transform links are left as they are; only ownership moves. Children are pushed before the
// object is detached, and parents are adopted before their children: a root with children A and B
// arrives as root, B, A.
void Scene::MoveTreeTo(GameObject* root, Scene& target) {
    if (&target == this) return;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (auto* c : o->transform_.children_)
            stack.push_back(c->owner_);
        if (auto up = Detach(o)) target.Adopt(std::move(up));
    }
}

// ---- SceneManager ----------------------------------------------------------------------------

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>(-1, "KeepAlive")) {}

// The active scene goes first, while the persistent objects its hooks may use still exist.
SceneManager::~SceneManager() {
    if (active_) active_->DestroyAll();
    active_.reset();
    persistent_->DestroyAll();
}

// Registering an index again replaces its entry, so an index occurs at most once.
void SceneManager::Register(int buildIndex, std::string name, SceneBuilder builder) {
    std::erase_if(registry_, [&](const Entry& e) { return e.index == buildIndex; });
    registry_.push_back({buildIndex, std::move(name), std::move(builder)});
}

int SceneManager::sceneCountInBuildSettings() const {
    return static_cast<int>(registry_.size());
}

// A negative index cancels a waiting request, since EndOfFrame loads from 0 up.
void SceneManager::LoadScene(int buildIndex) {
    pendingLoad_ = buildIndex;
}

// A call during a running fade starts over from alpha 0 with the new target. With a duration of 0
// or less, the next EndOfFrame covers the screen and loads, and the one after it ends the fade.
void SceneManager::FadeAndLoad(int buildIndex, float duration, glm::vec4 color) {
    fade_.active = true;
    fade_.targetScene = buildIndex;
    fade_.duration = duration > 0.0f ? duration : 0.0f;
    fade_.elapsed = 0.0f;
    fade_.loaded = false;
    fade_.color = color;
    fade_.alpha = 0.0f;
}

// Any object of a tree may be passed; the whole tree moves from its root, so parent and children
// stay in one scene.
void SceneManager::MarkKeepAlive(GameObject* obj) {
    if (!obj) return;
    Transform* root = obj->transform().root();
    GameObject& r = root->gameObject();
    if (r.scene() && !r.scene()->isPersistent()) r.scene()->MoveTreeTo(&r, *persistent_);
}

// The persistent scene runs first. A component moved there during the active scene's pass is
// therefore next visited in the following frame.
void SceneManager::UpdatePass() {
    persistent_->UpdatePass();
    if (active_) active_->UpdatePass();
}

void SceneManager::LateUpdatePass() {
    persistent_->LateUpdatePass();
    if (active_) active_->LateUpdatePass();
}

// Listeners and systems are told while the scene is still whole. It is then taken out of active_,
// so activeScene() is null while the OnDestroy hooks run.
void SceneManager::UnloadActive() {
    if (!active_) return;
    sceneUnloading.Invoke(*active_);
    if (auto* rt = Runtime::Current()) rt->NotifySceneUnloading(*active_);
    std::unique_ptr<Scene> old = std::move(active_);
    old->DestroyAll();
    // Routines were already stopped by the notification; this catches those started by teardown
    // hooks. It needs the scene's pointer, so it comes before the reset.
    if (auto* rt = Runtime::Current()) rt->routines.StopInScene(old.get());
    old.reset();
}

void SceneManager::DoLoad(int buildIndex) {
    const Entry* entry = nullptr;
    for (auto& e : registry_)
        if (e.index == buildIndex) entry = &e;
    // Checked before unloading, so an unknown index leaves the current scene running.
    if (!entry) {
        Log::Error("Scene " + std::to_string(buildIndex) + " is not registered");
        return;
    }
    UnloadActive();
    sceneBuilding.Invoke(entry->index);
    // Stored in active_ before the builder runs, so code called by the builder finds the new scene
    // through activeScene().
    active_ = std::make_unique<Scene>(entry->index, entry->name);
    SceneBuilder builder = entry->builder;  // the builder may register scenes
    if (builder) builder(*active_);
    sceneLoaded.Invoke(*active_);
}

// With duration 0.5 and steps of 0.25, alpha goes 0.5, 1 (the scene loads in this same call), 0.5,
// 0, and the fade ends.
void SceneManager::EndOfFrame(float unscaledDt) {
    persistent_->CollectDestroyed();
    if (active_) active_->CollectDestroyed();
    if (fade_.active) {
        fade_.elapsed += unscaledDt;
        if (!fade_.loaded) {
            fade_.alpha =
                fade_.duration > 0 ? std::min(1.0f, fade_.elapsed / fade_.duration) : 1.0f;
            if (fade_.elapsed >= fade_.duration) {
                fade_.loaded = true;
                fade_.elapsed = 0.0f;
                // Replaces a LoadScene request made earlier in the same frame.
                pendingLoad_ = fade_.targetScene;
            }
        } else {
            fade_.alpha =
                fade_.duration > 0 ? std::max(0.0f, 1.0f - fade_.elapsed / fade_.duration) : 0.0f;
            if (fade_.elapsed >= fade_.duration) {
                fade_.active = false;
                fade_.alpha = 0.0f;
            }
        }
    }
    if (pendingLoad_ >= 0) {
        int idx = pendingLoad_;
        // Cleared before loading, so a LoadScene made by the builder or a listener survives and is
        // served at the end of the next frame.
        pendingLoad_ = -1;
        DoLoad(idx);
    }
}

// ---- Runtime ---------------------------------------------------------------------------------

namespace {
thread_local Runtime* gCurrent = nullptr;
}

// Runtimes nest: creating B while A is current makes B current, and destroying B brings A back.
// They must be destroyed in reverse order and on the thread that created them, or gCurrent would
// point to a dead runtime.
Runtime::Runtime() : previous_(gCurrent) {
    gCurrent = this;
}

Runtime::~Runtime() {
    // Scenes go while the runtime is still current: their components may stop routines.
    scenes.UnloadActive();
    // Done by hand because members are destroyed in reverse order: routines would be gone before
    // scenes, and component hooks may still need it.
    scenes.persistentScene().DestroyAll();
    routines.Clear();
    // Systems go while gCurrent still points here, so their destructors can reach the runtime.
    systems_.clear();
    gCurrent = previous_;
}

// Needs a living runtime on this thread; where there may be none, use Current() and test for null.
Runtime& Runtime::Get() {
    return *gCurrent;
}
Runtime* Runtime::Current() {
    return gCurrent;
}

void Runtime::NotifySceneUnloading(Scene& scene) {
    routines.StopInScene(&scene);
    for (auto& s : systems_)
        s.system->OnSceneUnloading(scene);
}

// Rounds to the nearest whole step: a time worth 2.4 steps runs 2, one worth 2.5 runs 3, and a
// negative time runs none.
void Runtime::StepSeconds(double s) {
    long n = std::lround(s / Time::kFixedStep);
    for (long i = 0; i < n; ++i)
        Step();
}

// time.Advance is not called, so the clock and frame count keep the values of the last running
// step. The end of the frame still gets the real step length, which lets fades go on.
void Runtime::PausedStep(double unscaledDt) {
    inStep_ = true;
    for (auto& s : systems_)
        if (s.system->RunsWhilePaused()) s.system->Tick(*this, SystemStage::PreUpdate);
    pausedStep.Invoke();
    scenes.EndOfFrame(static_cast<float>(unscaledDt));
    inStep_ = false;
    stepEnded.Invoke();
}

void Runtime::Step(double unscaledDt) {
    if (paused_) {
        PausedStep(unscaledDt);
        return;
    }
    inStep_ = true;
    // Comes first so that all stages of the step read the same time and frame number.
    time.Advance(unscaledDt);
    // Systems must not be added from inside Tick: AddSystem inserts into the vector being walked.
    for (auto& s : systems_)
        s.system->Tick(*this, SystemStage::PreUpdate);
    scenes.UpdatePass();
    routines.Tick(time.frameCount());
    for (auto& s : systems_)
        s.system->Tick(*this, SystemStage::AfterRoutines);
    scenes.LateUpdatePass();
    for (auto& s : systems_)
        s.system->Tick(*this, SystemStage::Late);
    scenes.EndOfFrame(static_cast<float>(unscaledDt));
    // Lowered before the event, so listeners of stepEnded see the step as finished.
    inStep_ = false;
    stepEnded.Invoke();
}

}  // namespace engine
