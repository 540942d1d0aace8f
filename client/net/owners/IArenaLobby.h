#pragma once
// What the dispatcher asks of the arena page of the lobby (Arena).
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

namespace finshot {

class IArenaLobby {
public:
    virtual ~IArenaLobby() = default;

    virtual void PhaseArena(const platform::typed::Object& obj) = 0;
    virtual void ResOutArena() = 0;
    virtual void ResUserJoinArena(const platform::typed::Object& obj) = 0;
    virtual void UserJoinArena(const platform::typed::Object& obj) = 0;

    static inline LiveInstance<IArenaLobby> Instance;
};

}  // namespace finshot
