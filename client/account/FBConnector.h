#pragma once
// Social-network actions of the lobby. Only the fan page opens; linking, sharing and the
// messenger are not offered by this client and do nothing.
#include "engine/object/Component.h"

#include <functional>
#include <string>

namespace finshot {

class FBConnector : public engine::Component {
public:
    // The fan page id from the version check ("faceappid"); filled by whoever keeps that reply.
    std::function<std::string()> pageId;

    // Opens "fb://page/" + the page id; nothing while no id is known.
    void OPEN_FANPAGE();
    void ConnectAccount() {}
    void SendMessenger() {}
    void Share() {}
};

// Keeps its object alive across scene loads; holds no session of its own.
class CreateAndMaintainFacebookSession : public engine::Component {
public:
    void Awake() override;
};

// The social-network sign-in button: not available in this client.
class FacebookLoginButton : public engine::Component {
public:
    void OnClick() {}
};

}  // namespace finshot
