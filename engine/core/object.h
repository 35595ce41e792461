// The object model: game objects with a transform and components, handles that go null when
// their target is destroyed, and the component lifecycle hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/object_arena.h"

namespace engine {

class GameObject;
class Component;
class Transform;
class Scene;
class Collider2D;
struct Collision2D;
struct Routine;
struct RoutineHandle;

// Slot index + generation. Index 0 is never used, so a default handle is null.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
    explicit operator bool() const { return index != 0; }
};

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Handle handle() const { return handle_; }
    // Unique for the whole run (never reused), handy as a map key or a tween target id.
    uint64_t instanceId() const { return (uint64_t(handle_.generation) << 32) | handle_.index; }

    static Object* Lookup(Handle h);

    // Objects and components live in the object arena (object_arena.h).
    static void* operator new(size_t size) { return detail::ArenaAllocate(size); }
    static void operator delete(void* p, size_t size) { detail::ArenaFree(p, size); }

  private:
    Handle handle_;
};

namespace detail {
extern thread_local constinit uint64_t gObjectEpoch;
}
// Moves whenever an object on this thread is destroyed (its slot freed): a pointer a Ref gave
// stays the Ref's answer while this holds.
inline uint64_t ObjectEpoch() {
    return detail::gObjectEpoch;
}

// A weak reference that reads as null once the target is destroyed.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) {
        if (p) handle_ = p->handle();
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : Ref(o.Get()) {}

    T* Get() const {
        Object* o = Object::Lookup(handle_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return handle_ == o.handle_; }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { handle_ = {}; }
    Handle handle() const { return handle_; }

  private:
    Handle handle_;
};

// What a Ref resolved to, kept until the Ref points elsewhere or any object on this thread is
// destroyed: for refs followed every frame, which then skip the registry.
template <typename T>
class RefCache {
  public:
    T* Get(const Ref<T>& ref) {
        const uint64_t epoch = ObjectEpoch();
        if (ref.handle() != handle_ || epoch != epoch_) {
            handle_ = ref.handle();
            ptr_ = ref.Get();
            epoch_ = epoch;
        }
        return ptr_;
    }

  private:
    Handle handle_;
    T* ptr_ = nullptr;
    uint64_t epoch_ = 0;  // never an epoch: the first Get looks up
};

class Transform final : public Object {
  public:
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    GameObject& gameObject() const { return *owner_; }

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorld() const;
    glm::mat4 WorldToLocal() const;

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);
    glm::vec3 lossyScale() const;
    // Degrees, as authored data and most game formulas use them.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }

    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps world placement; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;       // true for itself too
    Transform* Find(std::string_view childName) const;  // direct children only
    Transform* root();

  private:
    friend class GameObject;
    friend class Scene;
    explicit Transform(GameObject* owner) : owner_(owner) {}
    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

// Dense ids for component types, handed out on first use; lookups compare ids instead of
// running dynamic_cast over every component of an object.
namespace detail {
uint32_t NextComponentTypeId();
template <typename T>
uint32_t ComponentTypeId() {
    static const uint32_t id = NextComponentTypeId();
    return id;
}
// Whether the concrete type with id `concrete` (an instance of it: `sample`) is a T. The answer
// is worked out once per pair of types and thread (dynamic_cast on the first instance seen).
template <typename T>
bool IsKindOf(uint32_t concrete, const Component* sample);
// Whether T overrides a lifecycle hook (an override out of reach counts as one).
template <typename T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; })
        return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else
        return true;
}
template <typename T>
constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; })
        return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else
        return true;
}
}  // namespace detail

class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    inline Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool started() const { return started_; }

    // Lifecycle. Awake runs once, when the component first finds itself active in the hierarchy.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The enabled flag changed while the object is inactive, so neither OnEnable nor OnDisable
    // ran: for components that keep count of their switched-off kind.
    virtual void OnEnabledWhileInactive() {}

    // Physics messages, delivered after the step.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(const Collision2D& /*collision*/) {}

    // Routines owned by this component stop when it is disabled, deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    RoutineHandle Invoke(float delay, std::function<void()> fn);

  private:
    friend class GameObject;
    friend class Scene;
    friend void Destroy(Component*);
    friend void Destroy(GameObject*);
    void RunAwakeIfNeeded();
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable delivered and OnDisable still owed
    bool destroyed_ = false;
    bool destroyPending_ = false;
    // What the scene's update lists need: which hooks the type overrides, and whether the
    // component sits in the scene's Update (or Start) list and LateUpdate list.
    bool hasUpdate_ = true;
    bool hasLateUpdate_ = true;
    bool inUpdateList_ = false;
    bool inLateList_ = false;
    uint32_t typeId_ = 0;
    uint32_t seq_ = 0;  // attach order on its object

  public:
    uint32_t typeId() const { return typeId_; }
    int routineCount_ = 0;  // owned live routines; lets StopAllRoutines skip the scan
};

class GameObject final : public Object {
  public:
    std::string name;
    std::string tag;
    int layer = 0;

    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyPending_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Component* base = raw;
        base->typeId_ = detail::ComponentTypeId<T>();
        base->hasUpdate_ = detail::OverridesUpdate<T>();
        base->hasLateUpdate_ = detail::OverridesLateUpdate<T>();
        Attach(std::move(c));
        return raw;
    }

    // The component as a T, or null: an id comparison, then the cached answer for the pair of
    // types (what dynamic_cast would say).
    template <typename T>
    static T* As(Component* c) {
        if constexpr (std::is_same_v<T, Component>) {
            return c;
        } else if constexpr (!std::is_base_of_v<Component, T>) {
            // An interface beside Component: a cross cast, once the pair is known to match.
            return detail::IsKindOf<T>(c->typeId(), c) ? dynamic_cast<T*>(c) : nullptr;
        } else {
            if (c->typeId() == detail::ComponentTypeId<T>()) return static_cast<T*>(c);
            if constexpr (std::is_final_v<T>) {
                return nullptr;
            } else {
                return detail::IsKindOf<T>(c->typeId(), c) ? static_cast<T*>(c) : nullptr;
            }
        }
    }

    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = As<T>(c.get())) out.push_back(t);
    }
    // Searches itself first, then descendants depth first in sibling order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : transform_.children())
            if (auto* t = child->gameObject().template GetComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents<T>(out);
        for (auto* child : transform_.children())
            child->gameObject().template GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) {
        for (Transform* t = &transform_; t; t = t->parent()) {
            GameObject& go = t->gameObject();
            if (!includeInactive && !go.activeInHierarchy_) continue;
            if (auto* c = go.GetComponent<T>()) return c;
        }
        return nullptr;
    }
    using ComponentList =
        std::vector<std::unique_ptr<Component>, ArenaAllocator<std::unique_ptr<Component>>>;
    const ComponentList& components() const { return components_; }

    // Where a layer above keeps the answer of a per-frame lookup on this object (the UI its
    // RectTransform), valid while `epoch` equals that layer's own change counter.
    struct LookupCache {
        Component* component = nullptr;
        uint64_t epoch = 0;
    };
    LookupCache& lookupCache() const { return lookupCache_; }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);
    explicit GameObject(Scene* scene, std::string name);
    void Attach(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    void NotifyActivation(bool nowActive);

    Transform transform_{this};
    Scene* scene_;
    ComponentList components_;
    mutable LookupCache lookupCache_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool doomed_ = false;  // torn down, memory freed at the end of teardown
    uint64_t order_ = 0;   // place in its scene's update order (creation, or arrival)
    uint32_t nextSeq_ = 0;
};

inline Transform& Component::transform() const {
    return gameObject_->transform();
}

namespace detail {
template <typename T>
bool IsKindOf(uint32_t concrete, const Component* sample) {
    // 0 unknown, 1 no, 2 yes; grows only when a new type shows up.
    if (concrete == 0) return dynamic_cast<const T*>(sample) != nullptr;
    thread_local std::vector<uint8_t> answers;
    if (concrete >= answers.size()) answers.resize(concrete + 16, 0);
    uint8_t& a = answers[concrete];
    if (a == 0) a = dynamic_cast<const T*>(sample) ? 2 : 1;
    return a == 2;
}
}  // namespace detail

// Bumped whenever a parent changes or a component comes or goes (on this thread): caches of
// hierarchy lookups, such as a canvas's root, hold until it moves.
uint64_t HierarchyEpoch();
namespace detail {
void BumpHierarchyEpoch();
}

// Creation and deferred destruction. Destroy takes effect at the end of the frame.
void Destroy(GameObject* obj);
void Destroy(Component* c);

// A template builds an object tree; Instantiate calls it under a parent (or at the scene root
// of the parent's scene, or of the active scene).
using Template = std::function<GameObject*(Transform* parent)>;
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
// Creates an empty object in the parent's scene, or in the active scene.
GameObject* CreateObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
