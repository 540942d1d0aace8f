#pragma once
// What the network layer asks of the main menu (UIMenu).
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

namespace finshot {

class ILobbyMenu {
public:
    virtual ~ILobbyMenu() = default;

    virtual void UpdateVip() = 0;
    virtual void GetJackPot(const platform::typed::Object& obj) = 0;
    virtual void LogInSuccess() = 0;
    virtual void LogOutSuccess() = 0;
    // Whether the player has been signed in on this menu (its `logined`).
    virtual bool IsLoggedIn() const = 0;

    static inline LiveInstance<ILobbyMenu> Instance;
};

}  // namespace finshot
