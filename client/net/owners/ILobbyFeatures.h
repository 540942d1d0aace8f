#pragma once
// What the dispatcher asks of the lobby's feature panels, one small interface each.
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Array.h"
#include "platform/typed/Object.h"

namespace finshot {

// MissionManager
class IMissions {
public:
    virtual ~IMissions() = default;
    virtual void RefresfMission(const platform::typed::Object& obj) = 0;
    static inline LiveInstance<IMissions> Instance;
};

// FreeManager
class IDailyGifts {
public:
    virtual ~IDailyGifts() = default;
    virtual void RefresfCheckIn(const platform::typed::Object& obj) = 0;
    static inline LiveInstance<IDailyGifts> Instance;
};

// Shop
class IShop {
public:
    virtual ~IShop() = default;
    virtual void GetIapData(const platform::typed::Object& obj) = 0;
    static inline LiveInstance<IShop> Instance;
};

// EventShower
class IEvents {
public:
    virtual ~IEvents() = default;
    virtual void GetEvent(const platform::typed::Object& obj) = 0;
    static inline LiveInstance<IEvents> Instance;
};

// Inbox
class IMailbox {
public:
    virtual ~IMailbox() = default;
    virtual void GetMail(const platform::typed::Array& list) = 0;
    static inline LiveInstance<IMailbox> Instance;
};

// GiftcodeManager
class IGiftCodeInput {
public:
    virtual ~IGiftCodeInput() = default;
    // Empties the code the player typed.
    virtual void ClearInput() = 0;
    static inline LiveInstance<IGiftCodeInput> Instance;
};

}  // namespace finshot
