#pragma once
// What the network layer asks of the main menu (UIMenu).
#include "client/net/owners/LiveInstance.h"
#include "platform/typed/Object.h"

#include <string>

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

    // Called by the account screens, the catalogue store and the arena lobby. An owner that
    // shows none of these may leave them as they are.
    virtual void SetUserName() {}
    virtual void ActiveAvatarVip() {}
    virtual void ON_CONNECT_FB() {}
    virtual void OFF_CONNECT_FB() {}
    virtual void FINISH_CHANGE_NAME(const std::string& /*_displayname*/) {}
    // roomType "gem" or anything else for the coin rooms.
    virtual void SetNumberPlayer(const std::string& /*roomType*/, int /*_jackpot*/) {}
    virtual void ARENA_OPEN_INVITE() {}

    static inline LiveInstance<ILobbyMenu> Instance;
};

}  // namespace finshot
