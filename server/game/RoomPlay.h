#pragma once
// The coin and gem rooms in play (private to this folder): one GameRoom per zone room, its
// 20 ms timer, and what a tick turns into: fish groups, wave and weather pushes, and kill
// verdicts paid through the ledger. Everything here runs on the server's strand.
#include "server/game/GameRoom.h"
#include "server/game/Session.h"

#include "platform/typed/Object.h"

#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <string>

namespace finshot::server::game {

class ServerCore;

class RoomPlay {
public:
    explicit RoomPlay(ServerCore& core);
    ~RoomPlay();

    // The play of a coin or gem room, made and started on first use.
    GameRoom& Open(const Room& room);
    GameRoom* Find(std::int32_t roomId);
    // The game room and seat of the session's user, if seated.
    GameRoom* RoomOf(const Session& s, Seat** seat = nullptr);

    // Before the user leaves `room` in any way: the seat is freed, the others get
    // "res_user_out_room", and an empty room stops. `tellLeaver` also sends it to the user.
    void Leaving(Session& s, const Room& room, bool tellLeaver);
    void StopAll();

    // Adds `gems` (fractions carried) to the jackpot pool of "gold" or "gem".
    void FeedPool(const std::string& kind, double gems);

    // Runs one tick of the room and sends what it brought; public for tests through the server.
    void RunTick(std::int32_t roomId);

private:
    struct Entry {
        std::unique_ptr<GameRoom> room;
        std::unique_ptr<boost::asio::steady_timer> timer;
        std::chrono::steady_clock::time_point next;
        std::string name;
    };
    void Arm(std::int32_t roomId);
    void OnTimer(std::int32_t roomId);
    void Close(std::int32_t roomId);
    void ResolveStrike(Entry& e, std::int32_t roomId, const Strike& strike);

    ServerCore& core_;
    std::map<std::int32_t, Entry> rooms_;
    std::map<std::string, double> poolCarry_;
};

// The seat as the client's player list reads it.
platform::typed::Object SeatObject(const Seat& seat);

}  // namespace finshot::server::game
