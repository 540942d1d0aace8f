#pragma once
// While enabled: on a sign-in success, the password sign-in reply's identity is mirrored
// into Session. Does nothing when the login button holds no reply.
#include "client/account/LoginButton.h"
#include "client/core/ExtensionBehaviour.h"
#include "engine/core/Event.h"

namespace finshot {

class SaveLoginSessionOnLoginSuccess : public ExtensionBehaviour<LoginButton> {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnLoginSuccess();
    engine::Event<>::HandlerType handler_;
    bool listening_ = false;
};

}  // namespace finshot
