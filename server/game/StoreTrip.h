#pragma once
// The storage round trip every host of this folder takes (private to it): the call on the
// storage pool, its answer back on the executor that asked. The asking message's hold goes
// along, and the executor is kept running until the answer is in.
#include "server/game/Session.h"
#include "server/store/Storage.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#include <memory>
#include <utility>

namespace finshot::server::game {

// A callback that hands its value to then(value) on `executor`.
template <class T, class Executor, class Then>
std::function<void(T)> BackOn(const Executor& executor, Then then) {
    using Guard = boost::asio::executor_work_guard<Executor>;
    // Shared: the callback is copied, the guard and the hold are not copyable.
    struct State {
        Hold hold;
        Then then;
        Guard guard;
    };
    auto state = std::make_shared<State>(State{CurrentHold(), std::move(then), boost::asio::make_work_guard(executor)});
    return [state](T value) {
        boost::asio::post(state->guard.get_executor(), [state, value = std::move(value)]() mutable {
            HoldScope scope(std::move(state->hold));
            state->then(std::move(value));
        });
    };
}

// work(Storage&) on `pool`, then then(result) on `executor`.
template <class Executor, class Work, class Then>
void StoreTrip(boost::asio::thread_pool& pool, Storage& storage, const Executor& executor, Work work, Then then) {
    using Result = decltype(work(storage));
    auto back = BackOn<Result>(executor, std::move(then));
    boost::asio::post(pool, [&storage, work = std::move(work), back = std::move(back)]() mutable { back(work(storage)); });
}

}  // namespace finshot::server::game
