#pragma once
// Base of records that compare by identity and have one shared default instance, so they
// can live in an Observable. Such records are held by std::shared_ptr; two distinct records
// with equal fields are different values.
#include <memory>

namespace finshot {

template <class T>
class EquatableReference {
public:
    // One instance made with T's parameterless constructor the first time it is asked for.
    static const std::shared_ptr<T>& Default() {
        static const std::shared_ptr<T> _default = std::make_shared<T>();
        return _default;
    }
    bool Equals(const T& other) const { return static_cast<const void*>(this) == static_cast<const void*>(&other); }

protected:
    EquatableReference() = default;
    EquatableReference(const EquatableReference&) = default;
    ~EquatableReference() = default;
};

}  // namespace finshot
