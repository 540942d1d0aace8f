#pragma once
// The lobby half of the bot's report, beside its observer: the news, mail, rank, profile and
// player events (BotEvents.cpp).
// It also closes the news panel that opens by itself after sign-in (it covers the lobby),
// unless the script deals with the news itself (names "news", "CloseEvent" or "EventPanel"),
// and likewise the daily gifts that open while today is not claimed (unless it names
// "GIFTS_CLOSE", "GIFTS_OPEN", "giftPanel", "CheckInButton" or "checkin_state"). A panel
// is pressed closed once: it stays shown while it animates shut.
#include "client/net/SFSManager.h"
#include "engine/core/Event.h"
#include "engine/object/Component.h"

#include <string>

namespace finshot::bot {

class BotObserver;

class LobbyObserver : public engine::Component {
public:
    BotObserver* observer = nullptr;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool ScriptHandlesNews();
    bool ScriptHandlesGifts();
    void KeepClosed(const char* panel, const char* close, double& pressedAt);
    int handlesNews_ = -1;  // unknown until the runner's script is seen
    int handlesGifts_ = -1;
    double newsPressedAt_ = -1;  // when its close button was last pressed; -1: not since shown
    double giftsPressedAt_ = -1;
    engine::Handler<int> news_;
    engine::Handler<int, int> mail_;
    engine::Handler<const std::string&, int> rank_;
    engine::Handler<const std::string&, const std::string&> profile_;
    SFSManager::CommandHandler names_;
};

}  // namespace finshot::bot
