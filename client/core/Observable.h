#pragma once
// A value that tells its listeners about every assignment. The order of the four callbacks
// is fixed and listeners rely on it:
//   OnBeforeChange(old, new)  only when the value differs
//   OnBeforeSet(old)          always
//   (store)
//   OnAfterSet(new)           always
//   OnAfterChange(old, new)   only when the value differs
// Holders are shared (std::shared_ptr) because several screens follow the same one, and
// some callers replace a holder instead of assigning to it.
#include "engine/core/Event.h"

#include <cmath>
#include <memory>
#include <type_traits>
#include <utility>

namespace finshot {

namespace detail {
// The type's own equality: exact for numbers (NaN equal to NaN, as a value compares with
// itself), ordinal for text, identity for shared records.
template <class T>
bool ValueEquals(const T& a, const T& b) {
    if constexpr (std::is_floating_point_v<T>)
        return a == b || (std::isnan(a) && std::isnan(b));
    else
        return a == b;
}
}  // namespace detail

template <class T>
class Observable {
public:
    using ChangeEvent = engine::Event<const T&, const T&>;
    using SetEvent = engine::Event<const T&>;

    explicit Observable(T initialValue = T{}) : _value(std::move(initialValue)) {
        // Each list starts with one do-nothing handler, so it is never empty.
        OnBeforeChange.Add([](const T&, const T&) {});
        OnAfterChange.Add([](const T&, const T&) {});
        OnBeforeSet.Add([](const T&) {});
        OnAfterSet.Add([](const T&) {});
    }
    Observable(const Observable&) = delete;
    Observable& operator=(const Observable&) = delete;

    const T& Value() const { return _value; }
    void SetValue(T v) {
        const T old = _value;
        const bool equal = detail::ValueEquals(old, v);
        if (!equal) OnBeforeChange.Invoke(old, v);
        OnBeforeSet.Invoke(old);
        _value = v;
        // Listeners get this assignment's value even if one of them assigns again.
        OnAfterSet.Invoke(v);
        if (!equal) OnAfterChange.Invoke(old, v);
    }
    Observable& operator=(T v) {
        SetValue(std::move(v));
        return *this;
    }

    ChangeEvent OnBeforeChange;
    ChangeEvent OnAfterChange;
    SetEvent OnBeforeSet;
    SetEvent OnAfterSet;

private:
    T _value;
};

template <class T>
using ObservablePtr = std::shared_ptr<Observable<T>>;

template <class T>
ObservablePtr<T> MakeObservable(T initialValue = T{}) {
    return std::make_shared<Observable<T>>(std::move(initialValue));
}

}  // namespace finshot
