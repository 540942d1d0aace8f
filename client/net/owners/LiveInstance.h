#pragma once
// The slot through which the network layer reaches a component that is built elsewhere:
// the component fills it when it is created and it reads as empty once that component's
// object is gone, so a route to an owner that does not exist simply finds nobody.
#include "engine/object/Object.h"

#include <memory>

namespace finshot {

template <class T>
class LiveInstance {
public:
    // The newest owner wins.
    void Set(T* owner, const engine::Object& lifetime) {
        owner_ = owner;
        alive_ = lifetime.AliveToken();
    }
    // Empties the slot only when it still holds this owner.
    void Clear(const T* owner) {
        if (owner_ == owner) Reset();
    }
    void Reset() {
        owner_ = nullptr;
        alive_.reset();
    }

    T* Get() const { return alive_ && *alive_ ? owner_ : nullptr; }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    T* owner_ = nullptr;
    std::shared_ptr<bool> alive_;
};

}  // namespace finshot
