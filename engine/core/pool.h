// First-in first-out object pool with create, init and deinit actions and no size limit.
// Items are game objects or components; delayed returns run on the runner of the item's scene,
// so they die with that scene instead of touching destroyed objects after a scene change.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

namespace pool_detail {
inline GameObject* ObjectOf(GameObject* o) {
    return o;
}
inline GameObject* ObjectOf(Component* c) {
    return c ? &c->gameObject() : nullptr;
}

// First in, first out over one growing buffer: pools cycle their items all through a match, and
// a deque would hand its blocks back and ask for new ones as the front moves on.
template <typename V>
class RingQueue {
  public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const V& front() const { return buf_[head_]; }
    void pop_front() {
        buf_[head_] = V{};
        head_ = (head_ + 1) % buf_.size();
        --count_;
    }
    void push_back(V v) {
        if (count_ == buf_.size()) Grow();
        buf_[(head_ + count_) % buf_.size()] = std::move(v);
        ++count_;
    }

  private:
    void Grow() {
        std::vector<V> next(std::max<size_t>(8, buf_.size() * 2));
        for (size_t i = 0; i < count_; ++i)
            next[i] = std::move(buf_[(head_ + i) % buf_.size()]);
        buf_ = std::move(next);
        head_ = 0;
    }
    std::vector<V> buf_;
    size_t head_ = 0, count_ = 0;
};

// Instance ids kept sorted in a vector that only grows, so marking items idle and busy again
// allocates nothing once the pool has reached its size.
class IdSet {
  public:
    size_t size() const { return ids_.size(); }
    bool contains(uint64_t id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }
    void insert(uint64_t id) {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (it == ids_.end() || *it != id) ids_.insert(it, id);
    }
    void erase(uint64_t id) {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (it != ids_.end() && *it == id) ids_.erase(it);
    }

  private:
    std::vector<uint64_t> ids_;
};
}  // namespace pool_detail

template <typename T>
class Poolable {
    static_assert(std::is_base_of_v<GameObject, T> || std::is_base_of_v<Component, T>,
                  "pool items are game objects or components");

  public:
    using CreateFn = std::function<T*()>;
    using Action = std::function<void(T*)>;

    Poolable(int initialSize, CreateFn create, Action onInit = {}, Action onDeinit = {})
        : createFunc(std::move(create)), onInit(std::move(onInit)), onDeinit(std::move(onDeinit)) {
        for (int i = 0; i < initialSize; ++i) {
            T* item = createFunc ? createFunc() : nullptr;
            if (!item) continue;
            SetActive(item, false);
            pool.push_back(Ref<T>(item));
            pooledItems.insert(item->instanceId());
        }
    }
    ~Poolable() { *alive_ = false; }
    Poolable(const Poolable&) = delete;
    Poolable& operator=(const Poolable&) = delete;

    T* Get(std::optional<glm::vec3> position = std::nullopt,
           std::optional<glm::quat> rotation = std::nullopt, Transform* parent = nullptr,
           bool active = true) {
        T* item = nullptr;
        while (!item && !pool.empty()) {
            Ref<T> r = pool.front();
            pool.pop_front();
            item = r.Get();  // an item destroyed while idle is skipped
            if (item) pooledItems.erase(item->instanceId());
        }
        if (!item) item = createFunc ? createFunc() : nullptr;
        if (!item) return nullptr;
        if (position || rotation)
            SetPositionAndRotation(item, position.value_or(glm::vec3(0.0f)),
                                   rotation.value_or(glm::quat(1, 0, 0, 0)));
        SetParent(item, parent);
        SetActive(item, active);
        if (onInit) onInit(item);
        return item;
    }

    // An item that takes itself back after `delay` seconds.
    T* Get(std::optional<glm::vec3> position, std::optional<glm::quat> rotation, float delay,
           Transform* parent) {
        T* item = Get(position, rotation, parent, true);
        if (item) ReturnWithDelay(item, delay, true);
        return item;
    }

    void Return(T* obj) {
        if (!obj) return;
        if (pooledItems.contains(obj->instanceId())) return;  // already idle here
        if (onDeinit) onDeinit(obj);
        SetActive(obj, false);
        SetParent(obj, nullptr);
        pool.push_back(Ref<T>(obj));
        pooledItems.insert(obj->instanceId());
    }

    RoutineHandle ReturnWithDelay(T* obj, float delay, bool activeStatus) {
        if (!obj) return {};
        SetActive(obj, activeStatus);
        GameObject* go = pool_detail::ObjectOf(obj);
        std::weak_ptr<bool> alive = alive_;
        Ref<T> ref(obj);
        return InvokeInScene(go ? go->scene() : nullptr, delay, [this, alive, ref] {
            auto a = alive.lock();
            if (a && *a && ref) Return(ref.Get());
        });
    }

    static void SetPositionAndRotation(T* obj, const glm::vec3& p, const glm::quat& r) {
        if (GameObject* go = pool_detail::ObjectOf(obj))
            go->transform().SetPositionAndRotation(p, r);
    }
    static void SetActive(T* obj, bool active) {
        if (GameObject* go = pool_detail::ObjectOf(obj)) go->SetActive(active);
    }
    static void SetParent(T* obj, Transform* parent) {
        if (GameObject* go = pool_detail::ObjectOf(obj)) go->transform().SetParent(parent, true);
    }

    size_t IdleCount() const { return pooledItems.size(); }
    bool IsIdle(const T* obj) const { return obj && pooledItems.contains(obj->instanceId()); }

    pool_detail::RingQueue<Ref<T>> pool;
    pool_detail::IdSet pooledItems;
    CreateFn createFunc;
    Action onInit;
    Action onDeinit;

  private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine
