#pragma once
// Watches the running client and prints one JSON line per notable event, each with the game
// time "t" in seconds and the event name. Every event and its fields are in the table of
// BotEvents.cpp, from which the help and the script guide are made.
#include "client/net/SFSManager.h"
#include "client/record/SceneWatch.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace finshot::bot {

using EventSink = std::function<void(const std::string& line)>;

class BotObserver : public engine::Component {
public:
    EventSink sink;

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // Prints one line; fields are added after "t" and "event".
    void Emit(const std::string& event, nlohmann::ordered_json fields = nlohmann::ordered_json::object());
    // How many lines of this event have been printed.
    int Count(const std::string& event) const;
    // Every text the message box has shown, in order.
    const std::vector<std::string>& messages() const { return messages_; }
    // The mission claimed last, else the one completed last; empty before either.
    const std::string& lastMission() const { return lastClaimed_.empty() ? lastCompleted_ : lastClaimed_; }

private:
    void OnCommand(const std::string& cmd, const platform::typed::Object& params);
    void OnRoomCommand(const std::string& cmd, const platform::typed::Object& params);
    void OnRequestSent(const std::string& cmd, const platform::typed::Object& params);
    void OnCommandHandled(const std::string& cmd, const platform::typed::Object& params);
    void OnArenaCommand(const std::string& cmd, const platform::typed::Object& params);
    // The shown balances of the seated players, to tell what a command credited.
    void RememberCoins();
    nlohmann::ordered_json FishLines() const;
    void WatchSignInEvents();
    void WatchPanels();
    void WatchMessageBox();
    void WatchProgression();
    // The fish as drawn, every room second (the "field" lines a replay is compared by).
    void WatchField();
    static constexpr std::int64_t kFieldTicks = 50;
    std::int64_t fieldSecond_ = -1;
    // The shop, gift-code and ad answers and screens (BotShopEvents.cpp).
    bool OnShopCommand(const std::string& cmd, const platform::typed::Object& params);
    void WatchShop();
    bool shopReady_ = false;
    bool storeDialogShown_ = false;
    bool adShown_ = false;

    std::map<std::string, int> counts_;
    std::set<std::string> undescribedWarned_;
    std::vector<std::string> messages_;
    client::record::SceneWatch scenes_;
    std::map<std::string, bool> panelShown_;
    int gem_ = 0;
    bool gemSeen_ = false;
    std::int64_t jackpotGold_ = -1, jackpotGem_ = -1;
    std::map<std::string, std::size_t> catalogueRows_;
    std::string shownMessage_;
    bool messageShowing_ = false;
    const void* eventsWatched_ = nullptr;
    std::map<std::string, std::string> fishTypes_;  // fish id -> type, as the server announced them
    std::map<std::string, std::int64_t> coins_;
    int vipLevel_ = -1, vipPoints_ = -1;
    int checkInReplies_ = 0;
    std::string lastCompleted_, lastClaimed_;
    std::map<std::string, int> missionProgress_;
    std::string arenaPhase_;
    std::int64_t arenaScore_ = -1;
    std::int32_t arenaStake_ = 0;
    SFSManager::CommandHandler commandHandler_;
    SFSManager::CommandHandler sentHandler_;
    SFSManager::CommandHandler handledHandler_;
    engine::Handler<const std::string&, std::int64_t> revealed_;
    engine::Handler<> postError_;
    engine::Handler<const std::string&> loginFail_;
};

}  // namespace finshot::bot
