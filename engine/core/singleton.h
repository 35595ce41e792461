// Managers register themselves as the one current instance of their class.
#pragma once

#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

// The last created instance wins. When the instance it replaces lives in the keep-alive scene
// (a manager that survives scene changes), that older duplicate is destroyed so only one runs.
// Base: a component class the manager also is (an interface that lower code sees it through).
template <typename T, typename Base = Component>
class Singleton : public Base {
  public:
    static T* Instance() { return instance_.Get(); }
    static bool HasInstance() { return static_cast<bool>(instance_); }

  protected:
    Singleton() = default;
    void Awake() override {
        T* previous = instance_.Get();
        instance_ = Ref<T>(static_cast<T*>(this));
        if (previous && previous != static_cast<T*>(this)) {
            Scene* s = previous->gameObject().scene();
            if (s && s->isPersistent()) Destroy(&previous->gameObject());
        }
        OnSingletonAwake();
    }
    virtual void OnSingletonAwake() {}
    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
    }

  private:
    static inline thread_local Ref<T> instance_;
};

}  // namespace engine
