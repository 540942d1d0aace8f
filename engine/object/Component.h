#pragma once
// A behaviour attached to a GameObject. The engine calls the lifecycle hooks below; see
// App for the frame order. Copying a component (Instantiate) copies its fields, never its
// place in the world or its routines.
#include "engine/object/Object.h"
#include "engine/routine/Routine.h"

#include <memory>
#include <unordered_map>

namespace engine {

class GameObject;
class Transform;
class Component;

// Maps originals to their copies while an object tree is cloned.
class CloneMap {
public:
    void Add(const void* original, void* copy) { map_[original] = copy; }
    // The copy of p when p was part of the cloned tree, else p itself.
    template <class T>
    T* Map(T* p) const {
        auto it = map_.find(p);
        return it == map_.end() ? p : static_cast<T*>(it->second);
    }
    template <class T>
    void Remap(T*& p) const { p = Map(p); }
    template <class T>
    void Remap(Ref<T>& r) const { r = Ref<T>(Map(r.Get())); }

private:
    std::unordered_map<const void*, void*> map_;
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Active in hierarchy, enabled, and its OnEnable has run.
    bool isActiveAndEnabled() const { return enabledCalled_; }

    template <class T> T* GetComponent() const;

    // Routines run until they finish, are stopped, or this component is disabled or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // After Instantiate: point references into the cloned tree at the copies.
    virtual void RemapReferences(const CloneMap& /*map*/) {}

private:
    friend class GameObject;
    friend class App;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);

    GameObject* owner_ = nullptr;
    Cloner cloner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    std::size_t slot_ = static_cast<std::size_t>(-1);  // index in the app's update list
};

}  // namespace engine
