#pragma once
// The host of one room in play, the same for coin, gem and arena rooms (private to this
// folder): the GameRoom, its ticks (from the RoomTicker of its executor), storage calls
// answered on the room's executor, and the room's pushes built once ("add_fish", the
// snapshot). The room kind's rules live in its handler, which hears what each tick brought.
// Everything but construction runs on the room's executor.
#include "server/game/GameRoom.h"
#include "server/game/StoreTrip.h"

#include "platform/typed/Object.h"

#include <boost/asio/any_io_executor.hpp>

#include <functional>
#include <memory>

namespace finshot::server::game {

class ServerCore;
class RoomTicker;

class RoomLoop : public std::enable_shared_from_this<RoomLoop> {
public:
    using Executor = boost::asio::any_io_executor;
    // Runs after every tick, with what it brought.
    using TickHandler = std::function<void(const TickResult&)>;

    // `ticker` runs on `executor` and outlives the loop.
    RoomLoop(ServerCore& core, Executor executor, RoomTicker& ticker, std::unique_ptr<GameRoom> room, TickHandler onTick);

    GameRoom& room() { return *room_; }
    const GameRoom& room() const { return *room_; }
    bool running() const { return running_; }

    // Ticks from the ticker's next period on until Stop. `owner` (the handler's object) is
    // kept alive until then.
    void Start(std::shared_ptr<void> owner);
    void Stop();
    // One tick and its handler; public for tests.
    void RunTick();

    // A storage callback answered on the room's executor while the room runs.
    template <class T, class Then>
    StoreCallback<T> Back(Then then);
    // work(Storage&) on the storage pool, then(result) on the room's executor while it runs.
    template <class Work, class Then>
    void Store(Work work, Then then);

    // "add_fish" of a group spawned by the last tick (or before the first).
    platform::typed::Object AddFish(const FishGroup& group) const;
    // "res_get_all_fish": the fish now, the map and the weather.
    platform::typed::Object Snapshot() const;

private:
    ServerCore& core_;
    boost::asio::thread_pool& pool_;
    Storage& storage_;
    Executor executor_;
    std::unique_ptr<GameRoom> room_;
    RoomTicker& ticker_;
    TickHandler onTick_;
    std::shared_ptr<void> owner_;
    bool running_ = false;
};

template <class T, class Then>
StoreCallback<T> RoomLoop::Back(Then then) {
    return BackOn<StoreResult<T>>(executor_, [self = shared_from_this(), then = std::move(then)](StoreResult<T> result) mutable {
        if (self->running_) then(std::move(result));
    });
}

template <class Work, class Then>
void RoomLoop::Store(Work work, Then then) {
    using Result = decltype(work(std::declval<Storage&>()));
    StoreTrip(pool_, storage_, executor_,
              std::move(work), [self = shared_from_this(), then = std::move(then)](Result result) mutable {
                  if (self->running_) then(std::move(result));
              });
}

}  // namespace finshot::server::game
