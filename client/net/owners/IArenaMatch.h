#pragma once
// What the dispatcher asks of the arena match controller (PlayArenaManager).
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

namespace finshot {

class IArenaMatch {
public:
    virtual ~IArenaMatch() = default;

    virtual void AddFishSingle(const platform::typed::Object& obj) = 0;
    virtual void FishRemove(const platform::typed::Object& obj) = 0;
    virtual void AddBullet(const platform::typed::Object& obj, int lag) = 0;
    virtual void PhaseArena(const platform::typed::Object& obj) = 0;

    static inline LiveInstance<IArenaMatch> Instance;
};

}  // namespace finshot
