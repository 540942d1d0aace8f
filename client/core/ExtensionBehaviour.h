#pragma once
// A component that extends another component of type T on the same object. The extended
// component is looked up when this one is created (Awake); work that needs it before then
// is queued and runs at that moment, in order. Derived components that act in Awake call
// ExtensionBehaviour<T>::Awake() first.
#include "engine/core/Event.h"
#include "engine/object/GameObject.h"

#include <functional>

namespace finshot {

template <class T>
class ExtensionBehaviour : public engine::Component {
public:
    ExtensionBehaviour() { OnAwake.Add([] {}); }
    // A copy looks up its own base component when it is created; deferred work belongs to
    // the instance that queued it.
    ExtensionBehaviour(const ExtensionBehaviour& o) : engine::Component(o) { OnAwake.Add([] {}); }

    T* BaseComp() const { return _baseComp.Get(); }

    void ExecuteOnBaseComp(std::function<void()> action) {
        if (BaseComp())
            action();
        else
            OnAwake.Add(std::move(action));
    }

    void Awake() override {
        _baseComp = GetComponent<T>();
        auto queued = OnAwake;
        OnAwake.Clear();
        OnAwake.Add([] {});
        queued.Invoke();
    }

    engine::Event<> OnAwake;

private:
    engine::Ref<T> _baseComp;
};

}  // namespace finshot
