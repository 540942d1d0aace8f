#pragma once
// Sign-in and a few server signals, for the screens to listen to. Lives in the start scene
// and registers itself in Game::Events when created.
#include "client/core/OnlineTimeEvent.h"
#include "client/core/StringEvent.h"
#include "engine/core/Event.h"
#include "engine/object/Component.h"

#include <functional>
#include <string>
#include <vector>

namespace finshot {

class FinshotEvents : public engine::Component {
public:
    engine::Event<> OnLoginSuccess;
    StringEvent OnLoginFail;  // the failure text
    engine::Event<> OnLogout;
    engine::Event<> OnNewWave;
    OnlineTimeEvent OnNewOnlineTimeMilestoneReached;
    StringEvent OnNotification;
    // The features the server enables; replaced by whoever shows them.
    std::function<void(const std::vector<std::string>&)> OnReceiveFunctions = [](const std::vector<std::string>&) {};

    void Awake() override;

    void InvokeLoginSuccess() { OnLoginSuccess.Invoke(); }
    void InvokeLogout() { OnLogout.Invoke(); }
};

}  // namespace finshot
