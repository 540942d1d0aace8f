#pragma once
// Puts the social-network component (FBConnector) in the lobby's social slot, with the fan
// page id from the version check, so the menu's fan-page button opens the page. Sits beside
// the FBConnector it forwards to.
#include "client/lobby/MenuFeatures.h"
#include "engine/object/Component.h"

namespace finshot::scenes {

class SocialLinks : public engine::Component, public IMenuSocial {
public:
    void Awake() override;
    void OnDestroy() override;

    void OPEN_FANPAGE() override;
    void SendMessenger() override;
    void ConnectAccount() override;
};

}  // namespace finshot::scenes
