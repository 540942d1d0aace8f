#pragma once
// The room tick the client is at: the last tick a message of the room named, counted on by
// the client's fixed steps since. The session tells it every event it hears; joining a
// room or losing the connection forgets the tick. Game thread only.
#include "platform/gameclient/Event.h"

#include <cstdint>
#include <optional>

namespace finshot::client::record {

class RoomClock {
public:
    static void Heard(const platform::gameclient::Event& event);
    // At the app's current fixed step; empty before the room named a tick.
    static std::optional<std::int64_t> Now();
    // At a given fixed step of the app (not before the tick was heard).
    static std::optional<std::int64_t> At(std::uint64_t step);
    // The app's fixed steps so far; empty without an app.
    static std::optional<std::uint64_t> Step();
    static void Reset();
};

}  // namespace finshot::client::record
