/*
 * Keeps the per-thread table that turns handles into live objects, the transform tree, and the
 * rules for when component hooks run. Changes of parent or active flag end in RefreshActive, which
 * walks down the tree and lets NotifyActivation call the hooks at each object whose effective
 * state changed. Destroy only marks and queues; the scene holds the queues. Two counters, one for
 * freed objects and one for hierarchy changes, tell caches when to look again.
 */
#include "engine/core/object.h"

#include <algorithm>
#include <atomic>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/routine.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

struct Slot {
    Object* ptr = nullptr;
    uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays empty: handle {0, x} is null
    std::vector<uint32_t> freeList;
};

Registry& Reg() {
    // One table per thread, so a handle has meaning only on the thread that created its object,
    // and the object must be destroyed there too.
    thread_local Registry r;
    return r;
}

}  // namespace

namespace {
thread_local uint64_t gHierarchyEpoch = 1;
}

// With constinit, other files can read the counter directly, without a check for dynamic
// initialization on each access.
thread_local constinit uint64_t detail::gObjectEpoch = 1;

uint64_t HierarchyEpoch() {
    return gHierarchyEpoch;
}

void detail::BumpHierarchyEpoch() {
    ++gHierarchyEpoch;
}

uint32_t detail::NextComponentTypeId() {
    // Atomic because type ids are shared by all threads, unlike the object table; relaxed order is
    // enough, since only uniqueness matters.
    static std::atomic<uint32_t> next{1};  // 0: not added through AddComponent
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Takes the most recently freed slot if there is one, else appends. The slot's current generation
// goes into the handle, which tells this object from earlier users of the slot.
Object::Object() {
    auto& r = Reg();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.emplace_back();
    }
    r.slots[index].ptr = this;
    handle_ = {index, r.slots[index].generation};
}

Object::~Object() {
    auto& r = Reg();
    Slot& s = r.slots[handle_.index];
    s.ptr = nullptr;
    // Makes old handles stale: after the object with handle {5, 1} dies, slot 5 hands out {5, 2},
    // and a Ref still holding {5, 1} reads null.
    ++s.generation;
    r.freeList.push_back(handle_.index);
    ++detail::gObjectEpoch;
}

Object* Object::Lookup(Handle h) {
    if (h.index == 0) return nullptr;
    auto& r = Reg();
    if (h.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[h.index];
    return s.generation == h.generation ? s.ptr : nullptr;
}

// ---- Transform -------------------------------------------------------------------------------

glm::mat4 Transform::LocalMatrix() const {
    // Translation times rotation times scale, so a point is scaled first, then rotated, then
    // moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition);
    m *= glm::toMat4(localRotation);
    return glm::scale(m, localScale);
}

// Multiplies each ancestor's matrix on the left up to the root. Nothing is cached, so the cost
// grows with depth on each call.
glm::mat4 Transform::LocalToWorld() const {
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = parent_; p; p = p->parent_)
        m = p->LocalMatrix() * m;
    return m;
}

glm::mat4 Transform::WorldToLocal() const {
    return glm::inverse(LocalToWorld());
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition;
    // The parent's matrix is enough: an object's own rotation and scale do not move its origin.
    return glm::vec3(parent_->LocalToWorld() * glm::vec4(localPosition, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
    if (!parent_) {
        localPosition = world;
        return;
    }
    localPosition = glm::vec3(parent_->WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation;
    for (const Transform* p = parent_; p; p = p->parent_)
        q = p->localRotation * q;
    return q;
}

void Transform::SetRotation(const glm::quat& world) {
    // World rotation is parent rotation times local rotation, so the inverse of the parent's goes
    // on the left.
    localRotation = parent_ ? glm::inverse(parent_->rotation()) * world : world;
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

// A per-axis product that ignores rotation; below a rotated parent with uneven scale it is only an
// approximation.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale;
    for (const Transform* p = parent_; p; p = p->parent_)
        s *= p->localScale;
    return s;
}

// Angles are derived from the quaternion, so they may differ from the ones set while describing
// the same rotation.
glm::vec3 Transform::localEulerAngles() const {
    return glm::degrees(glm::eulerAngles(localRotation));
}

void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    localRotation = glm::quat(glm::radians(degrees));
}

glm::vec3 Transform::eulerAngles() const {
    return glm::degrees(glm::eulerAngles(rotation()));
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(glm::quat(glm::radians(degrees)));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // Also refuses the transform itself as parent, because IsChildOf counts it as its own child.
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    glm::vec3 wp{};
    glm::quat wr{};
    glm::vec3 ws{};
    // World values must be read before the relink, while the old parent chain still defines them.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    detail::BumpHierarchyEpoch();
    if (parent_) parent_->children_.push_back(this);
    if (parent && parent->gameObject().scene_ != owner_->scene_) {
        // Objects follow their parent's scene so its unload takes them along.
        owner_->scene_->MoveTreeTo(owner_, *parent->gameObject().scene_);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        // Divides out the new parent's scale: world scale 2 under a parent of scale 4 becomes
        // local 0.5. On an axis where the parent's scale is 0 the world value is stored as it is,
        // avoiding a division by zero.
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            localScale[i] = ps[i] != 0.0f ? ws[i] / ps[i] : ws[i];
    }
    // Comes last, so hooks fired by a change of active state see the final parent, scene and
    // placement.
    owner_->RefreshActive(parent_ ? parent_->owner_->activeInHierarchy_ : true);
}

Transform* Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return children_[i];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& c = parent_->children_;
    return static_cast<int>(std::find(c.begin(), c.end(), this) - c.begin());
}

// The index counts positions after this child is taken out: with A, B, C, moving A to 2 leaves B,
// C and inserts at the end, giving B, C, A. Out-of-range values are clamped. Reordering does not
// move the hierarchy epoch.
void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& c = parent_->children_;
    std::erase(c, this);
    index = std::clamp(index, 0, static_cast<int>(c.size()));
    c.insert(c.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::Find(std::string_view childName) const {
    for (auto* c : children_)
        if (c->owner_->name == childName) return c;
    return nullptr;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

// ---- Component -------------------------------------------------------------------------------

Component::~Component() = default;

// Turns false as soon as Destroy is called on the component, its object or an ancestor, before any
// teardown.
bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && !destroyPending_ && gameObject_ &&
           gameObject_->activeInHierarchy() && !gameObject_->IsDestroyed();
}

void Component::RunAwakeIfNeeded() {
    if (!awoken_) {
        // Set before the call, so a hook that leads back here cannot run Awake twice.
        awoken_ = true;
        Awake();
    }
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_ || destroyed_) return;
    enabled_ = enabled;
    if (!gameObject_) return;
    if (!gameObject_->activeInHierarchy()) {
        OnEnabledWhileInactive();
        return;
    }
    if (enabled) {
        // enableNotified_ pairs the hooks: OnEnable is not repeated while an OnDisable is still
        // owed, and OnDisable goes only to a component that got OnEnable.
        if (!enableNotified_) {
            enableNotified_ = true;
            gameObject_->scene_->Track(this);
            OnEnable();
        }
    } else if (enableNotified_) {
        enableNotified_ = false;
        // Routines stop before OnDisable, and StartRoutine refuses new ones from inside it because
        // the component already counts as disabled.
        StopAllRoutines();
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) return {};  // an inactive component cannot run routines
    return Runtime::Get().routines.Start(std::move(routine), this, gameObject_->scene());
}

void Component::StopRoutine(RoutineHandle h) {
    Runtime::Get().routines.Stop(h);
}

void Component::StopAllRoutines() {
    if (routineCount_ > 0)
        if (auto* rt = Runtime::Current()) rt->routines.StopOwnedBy(this);
}

namespace {
// Takes fn by value so the coroutine frame owns it; a reference could dangle once the wait
// suspends.
Routine DelayedCall(float delay, std::function<void()> fn) {
    co_await WaitSeconds(delay);
    fn();
}
}  // namespace

// The call belongs to this component, so disabling it before the delay ends drops the call.
RoutineHandle Component::Invoke(float delay, std::function<void()> fn) {
    return StartRoutine(DelayedCall(delay, std::move(fn)));
}

// ---- GameObject ------------------------------------------------------------------------------

GameObject::GameObject(Scene* scene, std::string n) : name(std::move(n)), scene_(scene) {}

GameObject::~GameObject() {
    // Components go first (their destructors may still look at the object).
    components_.clear();
}

// Owner and attach order are set before any hook runs, so Awake can use gameObject(). On an
// inactive object the hooks wait until NotifyActivation.
void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    raw->seq_ = nextSeq_++;
    components_.push_back(std::move(c));
    detail::BumpHierarchyEpoch();
    if (activeInHierarchy_) {
        raw->RunAwakeIfNeeded();
        // Checked again after Awake, which may have disabled the component, deactivated the object
        // or already caused OnEnable by switching itself off and on.
        if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy_ && !raw->enableNotified_) {
            raw->enableNotified_ = true;
            scene_->Track(raw);
            raw->OnEnable();
        }
    }
}

// Under an inactive parent this only records the flag; the hooks follow when the parent becomes
// active.
void GameObject::SetActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    Transform* p = transform_.parent();
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    // A pending destroy forces inactive, so SetActive(true) cannot revive the object.
    bool now = parentActive && activeSelf_ && !destroyPending_;
    if (now == activeInHierarchy_) return;
    // Stored before the hooks run, so they already see the new state.
    activeInHierarchy_ = now;
    if (now) {
        // Parents wake before children.
        NotifyActivation(true);
        for (size_t i = 0; i < transform_.children_.size(); ++i)
            transform_.children_[i]->owner_->RefreshActive(true);
    } else {
        // Children get OnDisable before their parent, the reverse of waking.
        for (size_t i = 0; i < transform_.children_.size(); ++i)
            transform_.children_[i]->owner_->RefreshActive(false);
        NotifyActivation(false);
    }
}

void GameObject::NotifyActivation(bool nowActive) {
    // Index loop: a hook may add components.
    for (size_t i = 0; i < components_.size(); ++i) {
        // The pointer stays valid if a hook grows the list, because the vector holds unique_ptrs
        // and only those move.
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (nowActive) {
            if (!activeInHierarchy_) return;  // a hook deactivated us again
            c->RunAwakeIfNeeded();
            if (c->enabled_ && !c->enableNotified_ && activeInHierarchy_) {
                c->enableNotified_ = true;
                scene_->Track(c);
                c->OnEnable();
            }
        } else if (c->enableNotified_) {
            c->enableNotified_ = false;
            c->StopAllRoutines();
            c->OnDisable();
        }
    }
}

void Destroy(GameObject* obj) {
    if (!obj || obj->destroyPending_) return;
    // Queued as a Ref, so an entry reads null if its object is already gone when the queue is
    // handled. Only the top object is queued, not its descendants.
    obj->scene_->pendingDestroy_.push_back(Ref<GameObject>(obj));
    // Mark the whole subtree so lookups skip it from now on.
    std::vector<GameObject*> stack{obj};
    // Marking runs no hooks and leaves activeInHierarchy as it is. A later Destroy on a marked
    // descendant returns at once.
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->destroyPending_ = true;
        for (auto* c : o->transform_.children())
            stack.push_back(&c->gameObject());
    }
}

void Destroy(Component* c) {
    if (!c || c->destroyed_ || c->destroyPending_ || !c->gameObject_) return;
    c->destroyPending_ = true;
    c->gameObject_->scene_->pendingComponentDestroy_.push_back(Ref<Component>(c));
}

// Picks the parent's scene, then the active scene, then the persistent scene when none is active.
GameObject* CreateObject(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : Runtime::Get().scenes.activeScene();
    if (!scene) scene = &Runtime::Get().scenes.persistentScene();
    return scene->CreateObject(std::move(name), parent);
}

// An empty template gives null; otherwise the template itself must attach what it builds to the
// parent.
GameObject* Instantiate(const Template& tmpl, Transform* parent) {
    if (!tmpl) return nullptr;
    return tmpl(parent);
}

}  // namespace engine
