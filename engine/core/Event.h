#pragma once
// Event<Args...>: an ordered list of handlers. The list is replaced atomically on every
// change (copy, then compare-and-swap), so handlers may be added or removed from any thread
// and an invocation always walks a consistent snapshot, even when a handler changes the list.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
inline std::uintptr_t NextHandlerTag() {
    static std::atomic<std::uintptr_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
template <auto Method> struct MethodTag { static inline const char tag = 0; };
}  // namespace detail

// A handler compares equal to another when both name the same target and method (or are
// the very same lambda registration), so removal works like removing a bound method.
template <class... Args>
class Handler {
public:
    Handler() = default;
    template <class F>
        requires std::is_invocable_v<F&, Args...> && (!std::is_same_v<std::decay_t<F>, Handler>)
    Handler(F&& f) : fn_(std::forward<F>(f)), tag_(detail::NextHandlerTag()) {}

    // Handler bound to a member function of an object: equal for equal (object, method).
    template <auto Method, class T>
    static Handler Bind(T* object) {
        Handler h;
        h.fn_ = [object](Args... a) { (object->*Method)(std::forward<Args>(a)...); };
        h.target_ = object;
        h.tag_ = reinterpret_cast<std::uintptr_t>(&detail::MethodTag<Method>::tag);
        return h;
    }

    void operator()(Args... a) const {
        if (fn_) fn_(std::forward<Args>(a)...);
    }
    explicit operator bool() const { return static_cast<bool>(fn_); }
    bool operator==(const Handler& o) const { return target_ == o.target_ && tag_ == o.tag_; }

private:
    std::function<void(Args...)> fn_;
    const void* target_ = nullptr;
    std::uintptr_t tag_ = 0;
};

template <class... Args>
class Event {
public:
    using HandlerType = Handler<Args...>;
    using List = std::vector<HandlerType>;

    Event() = default;
    Event(const Event& o) : list_(o.list_.load()) {}
    Event& operator=(const Event& o) {
        if (this != &o) list_.store(o.list_.load());
        return *this;
    }

    // Returns the registered handler so a lambda registration can be removed later.
    HandlerType Add(HandlerType h) {
        Update([&](List& l) { l.push_back(h); });
        return h;
    }
    // Removes the last registration equal to h; no-op if there is none.
    void Remove(const HandlerType& h) {
        Update([&](List& l) {
            for (auto it = l.rbegin(); it != l.rend(); ++it)
                if (*it == h) {
                    l.erase(std::next(it).base());
                    return;
                }
        });
    }
    void Clear() { list_.store(nullptr); }

    void Invoke(Args... a) const {
        auto snapshot = list_.load();
        if (!snapshot) return;
        for (const auto& h : *snapshot) h(a...);
    }
    void operator()(Args... a) const { Invoke(a...); }

    std::size_t Count() const {
        auto snapshot = list_.load();
        return snapshot ? snapshot->size() : 0;
    }

    Event& operator+=(HandlerType h) { Add(std::move(h)); return *this; }
    Event& operator-=(const HandlerType& h) { Remove(h); return *this; }

private:
    template <class F>
    void Update(F&& change) {
        auto current = list_.load();
        for (;;) {
            auto next = std::make_shared<List>(current ? *current : List{});
            change(*next);
            std::shared_ptr<const List> desired = std::move(next);
            if (list_.compare_exchange_weak(current, desired)) return;
        }
    }

    std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace engine
