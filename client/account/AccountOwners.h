#pragma once
// The lobby components the sign-in operations hand their results to. Each fills its slot
// when it is created; while a slot is empty that step is skipped.
#include "client/net/owners/LiveInstance.h"
#include "engine/core/Sprite.h"
#include "platform/typed/Object.h"

namespace finshot {

// Shop: shows the player's name, balance and avatar.
class IAccountShop {
public:
    virtual ~IAccountShop() = default;
    virtual void SetInfo() = 0;
    virtual void SetUserAvatar(const engine::SpritePtr& avatar) = 0;
    static inline LiveInstance<IAccountShop> Instance;
};

// ChangeAvatar: the profile's avatar picture.
class IAccountAvatar {
public:
    virtual ~IAccountAvatar() = default;
    virtual void SetAvatarFB(const engine::SpritePtr& avatar) = 0;
    static inline LiveInstance<IAccountAvatar> Instance;
};

// MissionManager: the player's missions as the API lists them.
class IAccountMissions {
public:
    virtual ~IAccountMissions() = default;
    virtual void LoadUserMission(const platform::typed::Object& reply) = 0;
    static inline LiveInstance<IAccountMissions> Instance;
};

// FreeManager: the daily check-in, forgotten on sign-out.
class IAccountCheckIn {
public:
    virtual ~IAccountCheckIn() = default;
    virtual void ResetCheckIn() = 0;
    static inline LiveInstance<IAccountCheckIn> Instance;
};

}  // namespace finshot
