#pragma once
// Watches the running client and prints one JSON line per notable event, each with the game
// time "t" in seconds and the event name:
//   scene {name}                every scene change
//   signed_in {user}            the HTTP sign-in was accepted
//   login_failed {text}         a sign-in was refused
//   sign_in_panel / lobby       the sign-in panel or the menu panel became shown
//   catalogues {bullet, fish, responsecode, path, quest}   rows, once all five arrived
//   balance {gem}               the gem balance changed
//   jackpot {gold, gem}         the jackpot figures changed
//   message {title, text}       the message box showed a text
//   ticker {text}               a notification for the ticker
//   room_entered {room, value, seat, players, gem}   the player sits in a coin or gem room
//   shot {angle, bullet}        the client asked to fire ("user_shoot")
//   bullet {id, shooter, bullet, gem}   a shot of anyone in the room, echoed by the server
//   kill {id, type, shooter, win, money}   the server's kill verdict; "win" is what the
//                               client credited to the shooter's shown balance, "money" what
//                               the server says it paid; "lock" {fish, inside}: the
//                               shooter's target lock here, and whether that fish is still
//                               well inside the field
//   room_left {fish, coins, gem}   the own visit's summary as the result panel shows it
//   vip {level, points}         the VIP level or VIP gems changed
//   checkin_state {day, checked}   the check-in state of the sign-in arrived
//   checkin {day, gems}         a check-in was granted
//   mission {id, progress, goal}   a mission's progress changed (as the client counts it)
//   mission_complete {id}       a mission reached its goal
//   mission_claimed {id, gems, gem}   a claim was paid: the reward and the balance after
//   skill_list {uses: {id: n}}  the server's list of the player's skill uses
//   skill_start {skill, user, duration, speedTick, speed}   anyone's skill use starts; the
//                               room's fish speed from that room tick on
//   skill_end {skill, user, speedTick, speed, fish: [...]}   ... ends; with every live fish
//                               as the client has it once it took the end's speed (fish
//                               stepped again for a late end included): id, path, x0, y0 (placement),
//                               speed, born (room tick), frame (steps), x, y, lagMs and
//                               shiftX/shiftY (the lag catch-up applied)
//   target {user, fish}         a player's skill locked on a fish
//   chat {user, text, emoji}    a chat line of the room
//   arena_queue {stake, players}   the player waits in an arena queue; players found so far
//   arena_left {}               the player left the arena queue (the server confirmed)
//   arena_phase {name, time}    each new arena phase ("Find_User", "Prepare", "Run")
//   arena_score {score, rank}   the own score on the live scoreboard changed
//   arena_result {rank, prize, players}   the result panel as shown: own place (1 = first)
//                               and the prize on the own row
//   shop {products}             the shop's products are on sale (the store is ready)
//   store_dialog {product, price}   the test store's purchase dialog came up
//   purchase {product, gems}    the server paid a purchase; purchase_refused {message}
//   giftcode {result, message, gems}   the server's answer to a code: "ok" or "refused"
//   ad_shown {kind}             an ad's countdown came up ("rewarded", "interstitial")
//   ad_reward {gems}            the server paid a rewarded view; ad_refused {message}
//   error {reason}              see BotRunner; also every failed HTTP request
//   news, mail, rank, profile   the lobby's panels, see LobbyObserver
#include "client/net/SFSManager.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace finshot::bot {

using EventSink = std::function<void(const std::string& line)>;

class BotObserver : public engine::Component {
public:
    EventSink sink;

    void Awake() override;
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
    // The shop, gift-code and ad answers and screens (BotShopEvents.cpp).
    bool OnShopCommand(const std::string& cmd, const platform::typed::Object& params);
    void WatchShop();
    bool shopReady_ = false;
    bool storeDialogShown_ = false;
    bool adShown_ = false;

    std::map<std::string, int> counts_;
    std::vector<std::string> messages_;
    std::string scene_;
    engine::Ref<engine::GameObject> sceneRoot_;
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
    engine::Handler<> postError_;
    engine::Handler<const std::string&> loginFail_;
};

}  // namespace finshot::bot
