// Scenes own their objects; the scene manager loads scenes by build index at the end of a frame
// and keeps objects marked keep-alive in a persistent scene that never unloads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

class Scene {
  public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    // True while the scene tears down: game rules (win, fail, saves) must not run then.
    bool unloading() const { return unloading_; }
    bool isPersistent() const { return buildIndex_ < 0; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects_.size(); }
    GameObject* ObjectAt(size_t i) const { return objects_[i].get(); }

    // First object with that name (inactive ones included), in creation order.
    GameObject* Find(std::string_view name) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& o : objects_) {
            if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* c = o->GetComponent<T>()) return c;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& o : objects_) {
            if (o->IsDestroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
            o->GetComponents<T>(out);
        }
        return out;
    }

    void UpdatePass();
    void LateUpdatePass();
    // Destroys objects and components whose destruction was requested this frame.
    void CollectDestroyed();
    // Tears everything down at once (scene unload).
    void DestroyAll();

    // Components in the update lists (tests and diagnostics): those waiting for Start or
    // overriding Update, and those overriding LateUpdate, while enabled in an active object.
    size_t UpdateListSize() const;
    size_t LateUpdateListSize() const;

  private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class Component;
    friend void Destroy(GameObject*);
    friend void Destroy(Component*);

    // The passes walk only the components that have something to do, in the order a walk of
    // every object (creation order) and its components (attach order) would meet them. Keys
    // are (object order, attach order). Entries join when a component is enabled in an active
    // object and leave lazily, when a pass finds them disabled (or before they are freed).
    // Entries added during a pass that the full walk would still have met this frame go to
    // `ahead`, visited in key order with `main`; the rest wait in `pending` for the next pass.
    struct TickEntry {
        uint64_t key;
        Component* c;  // null: purged
    };
    struct TickList {
        std::vector<TickEntry> main, ahead, pending, scratch;
        bool passing = false;
        uint64_t cursor = 0;      // key being visited
        uint64_t startOrder = 0;  // objects from this order on arrived during the pass
        uint64_t curObj = ~uint64_t(0);
        uint32_t curLimit = 0;  // components attached to curObj after it was reached wait
        size_t aheadCursor = 0;
        // During a pass main is compacted in place: [0, write) kept, [read, end) still to visit.
        size_t read = 0, write = 0;
        size_t LiveCount() const;  // entries not yet dropped, in all three vectors
    };
    static uint64_t KeyOf(const Component* c);
    // Enabled, in an active object, and neither about to end: still belongs in a pass.
    static bool Live(const Component* c);
    void Track(Component* c);
    void Add(TickList& list, Component* c);
    void Untrack(Component* c);
    static void Purge(TickList& list, uint64_t key);
    static void MergeInto(TickList& list, std::vector<TickEntry>& extra);
    template <class Visit>
    void RunPass(TickList& list, bool Component::*listed, Visit visit);

    void DestroyNow(GameObject* obj);
    // Runs teardown hooks for a subtree and marks it doomed; EraseDoomed frees the memory.
    void TearDown(GameObject* root);
    void EraseDoomed();
    std::unique_ptr<GameObject> Detach(GameObject* obj);
    void Adopt(std::unique_ptr<GameObject> obj);
    void MoveTreeTo(GameObject* root, Scene& target);

    int buildIndex_;
    std::string name_;
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;  // creation order
    std::vector<Ref<GameObject>> pendingDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    TickList updates_, lates_;
    uint64_t nextOrder_ = 1;
};

using SceneBuilder = std::function<void(Scene&)>;

// A fade to a colour, then the scene load, then the fade back. Unscaled time.
struct FadeTransition {
    bool active = false;
    int targetScene = -1;
    float duration = 0.3f;
    float elapsed = 0.0f;
    bool loaded = false;
    glm::vec4 color{0, 0, 0, 1};
    // 0..1 cover of the screen, for the frontend to draw.
    float alpha = 0.0f;
};

class SceneManager {
  public:
    SceneManager();
    ~SceneManager();
    void Register(int buildIndex, std::string name, SceneBuilder builder);
    int sceneCountInBuildSettings() const;
    // Takes effect at the end of the frame; the last request in a frame wins.
    void LoadScene(int buildIndex);
    // Fade to colour over duration, load, fade back.
    void FadeAndLoad(int buildIndex, float duration, glm::vec4 color);
    const FadeTransition& fade() const { return fade_; }

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    int activeBuildIndex() const { return active_ ? active_->buildIndex() : -1; }
    // Moves a root object (with its subtree) to the persistent scene.
    void MarkKeepAlive(GameObject* obj);

    Event<Scene&> sceneLoaded;
    Event<Scene&> sceneUnloading;
    // Raised with the build index once the previous scene is gone and before the new one is
    // built: the state its builder will read (clock, random source, saved values) is final.
    Event<int> sceneBuilding;

    void UpdatePass();
    void LateUpdatePass();
    void EndOfFrame(float unscaledDt);
    // Unloads the active scene now (tests and shutdown).
    void UnloadActive();
    bool hasPendingLoad() const { return pendingLoad_ >= 0; }

  private:
    void DoLoad(int buildIndex);
    struct Entry {
        int index;
        std::string name;
        SceneBuilder builder;
    };
    std::vector<Entry> registry_;
    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> active_;
    int pendingLoad_ = -1;
    FadeTransition fade_;
};

}  // namespace engine
