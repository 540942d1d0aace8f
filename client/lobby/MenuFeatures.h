#pragma once
// The lobby features the main menu opens, each behind a slot its component fills when it is
// created. While a slot is empty the menu's button for it does nothing. The avatar picture
// goes through the account's slots (client/account/AccountOwners.h).
#include "client/net/owners/LiveInstance.h"
#include "engine/core/Sprite.h"
#include "platform/typed/Object.h"

namespace finshot {

// Arena page of the lobby (Arena).
class IMenuArena {
public:
    virtual ~IMenuArena() = default;
    virtual void PickTab(int tab) = 0;
    static inline LiveInstance<IMenuArena> Instance;
};

// Missions page (MissionManager).
class IMenuMissions {
public:
    virtual ~IMenuMissions() = default;
    virtual void OpenMission() = 0;
    static inline LiveInstance<IMenuMissions> Instance;
};

// Guide pages (Guide).
class IMenuGuide {
public:
    virtual ~IMenuGuide() = default;
    virtual void OpenPanel() = 0;
    static inline LiveInstance<IMenuGuide> Instance;
};

// Shop (Shop); its avatar and profile texts come through the account's shop slot.
class IMenuShop {
public:
    virtual ~IMenuShop() = default;
    virtual void OpenShop() = 0;
    virtual void OpenShopAddButton(int tab) = 0;
    virtual void CloseShop() = 0;
    // The avatar frame of an ordinary or a VIP player.
    virtual void SetDialogNor(const engine::SpritePtr& frame) = 0;
    virtual void SetDialogVip(const engine::SpritePtr& frame) = 0;
    static inline LiveInstance<IMenuShop> Instance;
};

// Rankings page (the rankings component).
class IMenuRankings {
public:
    virtual ~IMenuRankings() = default;
    virtual void LoadDataTopRespone(const platform::typed::Object& reply) = 0;
    static inline LiveInstance<IMenuRankings> Instance;
};

// Rewarded videos (the advertising manager).
class IMenuAds {
public:
    virtual ~IMenuAds() = default;
    virtual void ShowRewardAd() = 0;
    static inline LiveInstance<IMenuAds> Instance;
};

// Social-network actions of the sign-in screens: only the fan page does anything here.
class IMenuSocial {
public:
    virtual ~IMenuSocial() = default;
    virtual void OPEN_FANPAGE() = 0;
    virtual void SendMessenger() = 0;
    virtual void ConnectAccount() = 0;
    static inline LiveInstance<IMenuSocial> Instance;
};

}  // namespace finshot
