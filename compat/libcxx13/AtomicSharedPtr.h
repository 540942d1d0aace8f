/*
 * Holds one plain shared_ptr and, once it is constructed, reaches it through the atomic free
 * functions alone. A direct read or write of the member beside them would be a data race.
 */
#pragma once
// std::atomic<std::shared_ptr<T>> (libc++ 13 lacks it), on the shared_ptr atomic functions
// libc++ has had since C++11.
#include <atomic>
#include <memory>

namespace std {

template <class T>
struct atomic<shared_ptr<T>> {
    using value_type = shared_ptr<T>;
    atomic() noexcept = default;
    atomic(shared_ptr<T> desired) noexcept : p_(std::move(desired)) {}
    atomic(const atomic&) = delete;
    atomic& operator=(const atomic&) = delete;

    // The returned copy shares ownership, so the object outlives a store that replaces it
    // meanwhile.
    shared_ptr<T> load(memory_order order = memory_order_seq_cst) const noexcept { return atomic_load_explicit(&p_, order); }
    void store(shared_ptr<T> desired, memory_order order = memory_order_seq_cst) noexcept {
        atomic_store_explicit(&p_, std::move(desired), order);
    }
    shared_ptr<T> exchange(shared_ptr<T> desired, memory_order order = memory_order_seq_cst) noexcept {
        return atomic_exchange_explicit(&p_, std::move(desired), order);
    }
    // The order argument is accepted but unused, since the plain free function is sequentially
    // consistent. On failure expected receives the current pointer, ready for a retry.
    bool compare_exchange_weak(shared_ptr<T>& expected, shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        return atomic_compare_exchange_weak(&p_, &expected, std::move(desired));
    }
    bool compare_exchange_strong(shared_ptr<T>& expected, shared_ptr<T> desired, memory_order = memory_order_seq_cst) noexcept {
        return atomic_compare_exchange_strong(&p_, &expected, std::move(desired));
    }
    operator shared_ptr<T>() const noexcept { return load(); }
    void operator=(shared_ptr<T> desired) noexcept { store(std::move(desired)); }
    // libc++ guards the shared_ptr free functions with mutexes.
    bool is_lock_free() const noexcept { return false; }

private:
    shared_ptr<T> p_;
};

}  // namespace std
