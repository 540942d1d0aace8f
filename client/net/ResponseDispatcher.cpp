/*
 * Takes one server command at a time and hands it to whoever must act on it. Dispatch first lets
 * ResponseCode show the catalogue's text when the object carries a "code", then looks the command
 * up in a fixed table and runs its route. A route finds its owner through a slot at that moment,
 * so the same command can reach a room, the arena or the lobby, or it writes the session's values
 * itself. Both steps can act on one command, which is why some routes test for "code" again.
 * Replies that end a wait also hide the loading overlay.
 */
#include "client/net/ResponseDispatcher.h"

#include "client/core/AppInfo.h"
#include "client/core/FinshotEvents.h"
#include "client/core/Game.h"
#include "client/core/Global.h"
#include "client/core/GlobalData.h"
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/NetworkManager.h"
#include "client/net/ResponseCodeMessage.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/IArenaLobby.h"
#include "client/net/owners/IArenaMatch.h"
#include "client/net/owners/IBackground.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/net/owners/IRoomController.h"
#include "client/net/owners/IRoomGuns.h"
#include "client/net/owners/ProfileLinks.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "engine/app/App.h"
#include "platform/log/Log.h"
#include "platform/typed/Array.h"
#include "platform/typed/JsonError.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace finshot {

namespace {

using platform::typed::Object;

// What a route gets to know about one command. Everything but the message code is a reference that
// is good only during the Dispatch call, so work that finishes later must copy what it needs.
struct Inbound {
    const std::string& cmd;
    const Object& obj;
    int message_code;
    const std::string& scene;

    bool In(const std::string& sceneName) const { return scene == sceneName; }
};

// ---- the presentation objects; each may be missing in a bare scene ----

void HideOverlay() {
    if (Loading::instance) Loading::instance->Hide();
}

void ShowBox(const std::string& content) {
    if (MessageBox::instance) MessageBox::instance->Show(content);
}

void ShowBox(const std::string& title, const std::string& content) {
    if (MessageBox::instance) MessageBox::instance->Show(title, content);
}

void ShowTicker(const std::string& content) {
    if (Loading::instance) Loading::instance->ShowNotification(content);
}

// An owner the table expects in the active scene. When it is not there the command is
// dropped all the same, but that is a fault of the scene, so it is logged.
template <class T>
T* Required(const LiveInstance<T>& slot, const Inbound& in) {
    T* owner = slot.Get();
    if (!owner) log::Warn("'{}' dropped in scene '{}': its owner does not exist", in.cmd, in.scene);
    return owner;
}

// The owners of a coin or gem room by the name of its scene; null for any other scene.
struct RoomOwners {
    // References to the slots, not to the owners in them: the static pairs below stay valid while
    // rooms come and go, and each use sees the owner of that moment.
    LiveInstance<IRoomController>& room;
    LiveInstance<IRoomGuns>& guns;
};
const RoomOwners* RoomOwnersOf(const std::string& scene) {
    static const RoomOwners coin{IRoomController::Coin, IRoomGuns::Coin}, gem{IRoomController::Gem, IRoomGuns::Gem};
    if (scene == GlobalData::scenePlayCoin) return &coin;
    if (scene == GlobalData::scenePlayGem) return &gem;
    return nullptr;
}

// The room controller or the guns of the active scene's room; null outside the rooms.
IRoomController* SceneRoom(const Inbound& in) {
    // Null has two meanings here: outside the coin and gem scenes it is expected and silent,
    // inside them the controller is missing and Required logs it.
    const RoomOwners* owners = RoomOwnersOf(in.scene);
    return owners ? Required(owners->room, in) : nullptr;
}
IRoomGuns* SceneGuns(const Inbound& in) {
    const RoomOwners* owners = RoomOwnersOf(in.scene);
    return owners ? Required(owners->guns, in) : nullptr;
}

// The coin-room or gem-room guns, whichever room is live; coin first.
IRoomGuns* LiveRoomGuns() {
    // Goes by the live controller instead of the scene name, since ResponseCode has no Inbound to
    // ask. The guns slot may still be empty while its controller lives, so callers must check the
    // result.
    if (IRoomController::Coin) return IRoomGuns::Coin.Get();
    if (IRoomController::Gem) return IRoomGuns::Gem.Get();
    return nullptr;
}

// Changes the value inside the holder the session already has, so whatever is bound to that holder
// can follow the balance.
void SetGem(int gem) { Session::Gem->SetValue(gem); }

// Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty part, not
// an empty list.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
        parts.push_back(text.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(text.substr(from));
    return parts;
}

// ---- routes ----

void BonusSpeed(const Inbound& in) {
    if (auto* room = SceneRoom(in)) room->Set_FishSpeed(in.obj);
}

void UpdateVip(const Inbound& in) {
    // A new holder, not a new value: labels bound to the old one keep the old level.
    Session::CurrentVIPLevel = MakeObservable<int>(in.obj.GetInt("currentVipLevel"));
    // Plain Get instead of Required: having no lobby menu is accepted here, and the new level is
    // already in the session.
    if (auto* lobby = ILobbyMenu::Instance.Get()) lobby->UpdateVip();
}

void AddFish(const Inbound& in) {
    // In the arena scene SceneRoom gives null without a warning, so the fish goes to the match
    // alone.
    if (auto* room = SceneRoom(in)) room->AddFishSingle(in.obj);
    if (in.In(GlobalData::sceneArena))
        if (auto* match = IArenaMatch::Instance.Get()) match->AddFishSingle(in.obj);
}

void PublicChat(const Inbound&) {
    // Read and not passed on: the room chat's own listener (ShowChatOverSeat) shows the lines.
}

void PhaseArena(const Inbound& in) {
    // The arena lobby has precedence: the match hears of the phase only when no lobby is live.
    // With neither, the command is dropped without a log line.
    if (auto* lobby = IArenaLobby::Instance.Get())
        lobby->PhaseArena(in.obj);
    else if (auto* match = IArenaMatch::Instance.Get())
        match->PhaseArena(in.obj);
}

void IapPurchase(const Inbound& in) {
    if (auto* shop = Required(IShop::Instance, in)) shop->GetIapData(in.obj);
}

void FinishQuest(const Inbound& in) {
    // With a code the reply is a refusal, already shown from the catalogue.
    if (!in.obj.HasKey("code")) {
        SetGem(in.obj.GetInt("gem"));
        if (auto* missions = Required(IMissions::Instance, in)) missions->RefresfMission(in.obj);
    }
    // Outside the test on purpose of the refusal case: when the catalogue does not know the code,
    // ResponseCode returns early and this is the call that removes the overlay.
    HideOverlay();
}

void UpdateCoin(const Inbound& in) {
    // Either figure may be absent, and its holder then keeps its value. Both are new totals that
    // replace the old ones, not amounts to add.
    if (in.obj.HasKey("gem")) SetGem(in.obj.GetInt("gem"));
    if (in.obj.HasKey("key")) Session::TreasureKeys->SetValue(in.obj.GetInt("key"));
}

void Weather(const Inbound& in) {
    if (auto* background = IBackground::Instance.Get()) background->Weather(in.obj.GetUtfString("weather"));
}

// The five version routes follow one pattern: the object's key is the command's name without
// "version_", and the text under it goes to the store's method for that catalogue.
void VersionBullet(const Inbound& in) {
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->Bullet(in.obj.GetUtfString("bullet"));
}

void VersionFish(const Inbound& in) {
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->Fish(in.obj.GetUtfString("fish"));
}

void VersionPath(const Inbound& in) {
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->Path(in.obj.GetUtfString("path"));
}

void VersionQuest(const Inbound& in) {
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->Quest(in.obj.GetUtfString("quest"));
}

void VersionResponseCode(const Inbound& in) {
    if (auto* store = Required(ICatalogueStore::Instance, in))
        store->Responsecode(in.obj.GetUtfString("responsecode"));
}

void ChangeGun(const Inbound& in) {
    if (auto* guns = SceneGuns(in)) guns->SetGun(in.obj);
}

void GetAllFish(const Inbound& in) {
    // The two owners are looked up independently, so a missing room does not keep the weather from
    // the background. Unlike the fish, the background is expected in whatever scene is active.
    if (auto* room = SceneRoom(in)) room->LoadFishInRoom(in.obj);
    if (auto* background = Required(IBackground::Instance, in)) background->SetMapWeather(in.obj);
}

void ChangeWave(const Inbound& in) {
    // The event goes out first, so its handlers run before the background is told to change.
    if (auto* events = Game::Events.Get()) events->OnNewWave.Invoke();
    if (auto* background = IBackground::Instance.Get()) background->ChangeBackGround(in.obj);
}

void GemJackpot(const Inbound& in) {
    // This command carries a jackpot figure for the store; the player's own balance in
    // Session::Gem is not touched.
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->SetGemNumber(in.obj);
}

void GoldJackpot(const Inbound& in) {
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->SetGoldNumber(in.obj);
}

void OutRoom(const Inbound& in) {
    // The first matching case wins. In a coin or gem scene the result opens whatever the message
    // code is. Elsewhere a code other than 1, including the 0 of a command without one, shows the
    // server's message. With 1 the arena lobby takes the command if it is live, otherwise a live
    // match returns to the menu.
    if (RoomOwnersOf(in.scene)) {
        if (auto* room = SceneRoom(in)) room->OpenResult(in.obj);
    } else if (in.message_code != 1) {
        ShowBox(texts::FromServer(in.obj.GetUtfString("message")));
    } else if (auto* lobby = IArenaLobby::Instance.Get()) {
        lobby->ResOutArena();
    } else if (IArenaMatch::Instance) {
        HideOverlay();
        // The network manager is kept across scene loads, so a flag set before the load can still
        // be read in the menu scene.
        if (NetworkManager::instance) NetworkManager::instance->backGame = true;
        AppInfo::LastSceneName = GlobalData::sceneMenu;
        engine::App::Current().scenes().LoadScene(GlobalData::sceneMenu);
    }
}

void NewsAndEvents(const Inbound& in) {
    if (auto* events = Required(IEvents::Instance, in)) events->GetEvent(in.obj);
}

void PublicPopup(const Inbound& in) {
    ShowBox(in.obj.GetUtfString("content"));
    HideOverlay();
}

void DropUser(const Inbound& in) {
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->DropUser(in.obj);
}

// Room commands go to the joined room from now on; the room scene loads behind the panel.
void EnterRoom(const Inbound& in, const std::string& sceneName) {
    const std::string& roomName = in.obj.GetUtfString("room_name");
    auto room = SFSManager::sfs().GetRoomByName(roomName);
    if (!room) log::Warn("'{}': the client knows no room '{}'", in.cmd, roomName);
    // Set before the loading panel starts, so the new scene can find its room here. An unknown
    // name empties the field instead of leaving the previous room in it, and the load still goes
    // on.
    if (NetworkManager::instance) NetworkManager::instance->CurrentRoom = room;
    if (SFSManager::instance) SFSManager::instance->isStartTime = true;
    if (LoadLevel::Instance)
        LoadLevel::Instance->ShowLoadingPanel(sceneName, ConstData::downloadData());
    else
        log::Warn("'{}': no loading panel to enter '{}'", in.cmd, sceneName);
}

void JoinRoomGem(const Inbound& in) {
    HideOverlay();
    // A refusal loads nothing; its text, if it has a code the catalogue knows, was already shown
    // by ResponseCode.
    if (in.message_code == 1) EnterRoom(in, GlobalData::scenePlayGem);
}

void JoinRoomGold(const Inbound& in) {
    if (in.message_code == 1) EnterRoom(in, GlobalData::scenePlayCoin);
    HideOverlay();
}

void Mail(const Inbound& in) {
    if (!in.obj.GetBool("haveNewMail")) return;
    // The reply arrives after this route has returned, so the handler captures nothing from the
    // command and looks for the mailbox only when the mail is there.
    Network::PostToServer("BehindLogin", {{"method", "getmailbox"}})->Then([](const ResponseBody& body) {
        auto plain = Crypto::Decrypt(body.text);
        if (!plain) {
            log::Warn("getmailbox: the reply does not decipher");
            return;
        }
        Object reply;
        // Parsing throws on malformed text. Caught here, it ends in a log line like the failed
        // deciphering above; only a readable reply that refuses reaches the player as a box.
        try {
            reply = Object::FromJson(*plain);
        } catch (const platform::typed::JsonError& e) {
            log::Warn("getmailbox: the reply is not JSON: {}", e.what());
            return;
        }
        if (reply.GetInt("message_code") == 1) {
            if (auto* inbox = IMailbox::Instance.Get())
                inbox->GetMail(reply.GetArray("list"));
            else
                log::Warn("getmailbox: no mailbox to take the mail");
        } else {
            ShowBox(texts::FromServer(reply.GetUtfString("message")));
        }
    });
}

void GetToken(const Inbound& in) {
    if (SFSManager::instance)
        SFSManager::instance->SendSentToken();
    else
        log::Warn("'{}': no game-server session to answer it", in.cmd);
}

void AllUserArena(const Inbound& in) {
    // Kept in the store for later use instead of being passed to an owner, because the object is
    // only borrowed for this call.
    if (auto* store = Required(ICatalogueStore::Instance, in)) store->objArena = in.obj;
}

void FishDie(const Inbound& in) {
    if (auto* room = SceneRoom(in)) {
        room->FishRemove(in.obj);
    } else if (in.In(GlobalData::sceneArena)) {
        if (auto* match = Required(IArenaMatch::Instance, in)) match->FishRemove(in.obj);
    }
}

void UpdateJackpotValue(const Inbound& in) {
    // The guns take the figure in a coin or gem scene, the lobby in the menu scene; in other
    // scenes it is dropped silently.
    if (auto* guns = SceneGuns(in)) guns->GetJackPot(in.obj);
    if (in.In(GlobalData::sceneMenu))
        if (auto* lobby = Required(ILobbyMenu::Instance, in)) lobby->GetJackPot(in.obj);
}

void AddUserRoomGem(const Inbound& in) {
    // The controller is tested first so that the command is dropped quietly when no gem room is
    // live. The warning is left for a live room without guns.
    if (IRoomController::Gem)
        if (auto* guns = Required(IRoomGuns::Gem, in)) guns->AddUser(in.obj);
}

void AddUserRoomGold(const Inbound& in) {
    if (IRoomController::Coin)
        if (auto* guns = Required(IRoomGuns::Coin, in)) guns->AddUser(in.obj);
}

void UserShoot(const Inbound& in) {
    // Shots the server did not accept draw no bullet. For the others the lag goes along, counted
    // as 0 when there is no game-server session.
    if (in.message_code != 1) return;
    const int lag = SFSManager::instance ? SFSManager::instance->clientServerLag : 0;
    if (auto* room = SceneRoom(in)) {
        room->AddBullet(in.obj, lag);
    } else if (in.In(GlobalData::sceneArena)) {
        if (auto* match = Required(IArenaMatch::Instance, in)) match->AddBullet(in.obj, lag);
    }
}

void AllUserRoomGem(const Inbound& in) {
    // No test for a live controller here, unlike the routes that add one user: missing guns are
    // logged in whatever scene the list arrives.
    if (auto* guns = Required(IRoomGuns::Gem, in)) guns->LoadGunUser(in.obj);
}

void AllUserRoomGold(const Inbound& in) {
    if (auto* guns = Required(IRoomGuns::Coin, in)) guns->LoadGunUser(in.obj);
}

void ResUserJoinArena(const Inbound& in) {
    HideOverlay();
    if (auto* lobby = Required(IArenaLobby::Instance, in)) lobby->ResUserJoinArena(in.obj);
}

void UserJoinArena(const Inbound& in) {
    if (auto* lobby = Required(IArenaLobby::Instance, in)) lobby->UserJoinArena(in.obj);
}

void CheckIn(const Inbound& in) {
    // A refusal ("code") is shown from the catalogue; it grants no day.
    if (!in.obj.HasKey("code"))
        if (auto* gifts = Required(IDailyGifts::Instance, in)) gifts->RefresfCheckIn(in.obj);
    HideOverlay();
}

void Notification(const Inbound& in) { ShowTicker(in.obj.GetUtfString("message")); }

void UpdateFunction(const Inbound& in) {
    // The new list replaces the old one as a whole; without "func" the old one stays.
    if (in.obj.HasKey("func")) Session::Functions = Split(in.obj.GetUtfString("func"), ',');
}

void GiftCode(const Inbound& in) {
    // A code's gems are worded here: the server's sentence carries the amount.
    const bool paid = in.message_code == 1 && in.obj.HasKey("gem");
    ShowBox(Tr("MESSAGE"), paid ? Tr("You received {} gems.", Global::CoinToString(in.obj.GetInt("gem")))
                                : texts::FromServer(in.obj.GetUtfString("message")));
    // Cleared after a refusal as well as after a success, so the next code starts from an empty
    // field.
    if (auto* input = IGiftCodeInput::Instance.Get()) input->ClearInput();
    HideOverlay();
}

void SentToken(const Inbound& in) {
    if (in.message_code != 1) {
        ShowBox(texts::FromServer(in.obj.GetUtfString("message")));
    } else {
        // Both values are stored before LogInSuccess, so the lobby already finds them in the
        // session when it reacts to the sign-in.
        Session::FirebaseID = in.obj.GetUtfString("FirebaseId");
        Session::PhoneNumber = in.obj.GetUtfString("PhoneNumber");
        if (auto* lobby = Required(ILobbyMenu::Instance, in)) lobby->LogInSuccess();
    }
    HideOverlay();
}

using Route = void (*)(const Inbound&);

// Built at first use. The keys are views of string literals and stay valid for the whole run; a
// key made from a temporary string would not. The order of entries has no effect, and of two
// entries with the same name one would be dropped without notice.
const std::unordered_map<std::string_view, Route>& Routes() {
    static const std::unordered_map<std::string_view, Route> routes = {
        {"bonus_speed", BonusSpeed},
        {"update_vip", UpdateVip},
        {"add_fish", AddFish},
        {"res_public_chat", PublicChat},
        {"phase_arena", PhaseArena},
        {"res_iap_purchase", IapPurchase},
        {"res_user_finish_quest", FinishQuest},
        {"update_coin", UpdateCoin},
        {"weather", Weather},
        {"version_bullet", VersionBullet},
        {"res_user_change_gun", ChangeGun},
        {"res_get_all_fish", GetAllFish},
        {"change_wave", ChangeWave},
        {"gem", GemJackpot},
        {"res_user_out_room", OutRoom},
        {"version_quest", VersionQuest},
        {"res_news_and_events", NewsAndEvents},
        {"Public_Popup", PublicPopup},
        {"Drop_User", DropUser},
        {"version_responsecode", VersionResponseCode},
        {"res_user_join_room_gem", JoinRoomGem},
        {"version_path", VersionPath},
        {"res_mail", Mail},
        {"get_token", GetToken},
        {"all_user_arena", AllUserArena},
        {"fish_die", FishDie},
        {"res_update_jackpot_value", UpdateJackpotValue},
        {"add_user_room_gem", AddUserRoomGem},
        {"version_fish", VersionFish},
        {"res_user_shoot", UserShoot},
        {"res_get_all_user_room_gem", AllUserRoomGem},
        {"res_user_join_arena", ResUserJoinArena},
        {"add_user_room_gold", AddUserRoomGold},
        {"res_user_checkin", CheckIn},
        {"notification", Notification},
        {"Update_Function", UpdateFunction},
        {"gold", GoldJackpot},
        {"user_join_arena", UserJoinArena},
        {"res_user_join_room_gold", JoinRoomGold},
        {"res_giftcode", GiftCode},
        {"res_get_all_user_room_gold", AllUserRoomGold},
        {"res_sent_token", SentToken},
    };
    return routes;
}

}  // namespace

void ResponseDispatcher::Dispatch(const std::string& cmd, const Object& params) {
    // A command without a message code gets 0. Routes that test it look for 1, so such a command
    // is not taken as a success.
    const int message_code = params.HasKey("message_code") ? params.GetInt("message_code") : 0;
    // Done before the table lookup because several commands handled there, such as "private_popup"
    // and "res_set_displayname", have no route and would otherwise end at the return below.
    if (params.HasKey("code")) ResponseCode(cmd, params);

    const auto& routes = Routes();
    auto route = routes.find(cmd);
    if (route == routes.end()) return;  // commands of the direct listeners, or unknown ones
    const Inbound in{cmd, params, message_code, AppInfo::ActiveSceneName()};
    route->second(in);
}

// The names come out in the hash table's order, which is unspecified; a caller that needs a stable
// order must sort them.
std::vector<std::string> ResponseDispatcher::RoutedCommands() {
    std::vector<std::string> out;
    for (const auto& [cmd, route] : Routes()) out.emplace_back(cmd);
    return out;
}

void ResponseDispatcher::ResponseCode(const std::string& cmd, const Object& obj) {
    const auto& catalogue = ICatalogueStore::listResponseCode;
    auto entry = catalogue.find(obj.GetText("code"));
    // An unknown code shows nothing and leaves the overlay up; hiding it is then up to the
    // command's route, if it has one.
    if (entry == catalogue.end()) return;
    const ICatalogueStore::ResponseCodeRow& row = entry->second;
    const ResponseCodeMessage m = FillResponseCode(row, obj);

    if (cmd == "res_exchange_money") {
        ShowBox(m.content);
        // The new balance is known only when the row marks "gem"; without it the figure
        // would read 0 and wipe the shown balance.
        if (obj.HasKey("gold") && row.count("gem")) {
            // In this reply the figure is the new balance itself, so the guns and the session both
            // take it as it is.
            if (IRoomGuns* guns = LiveRoomGuns()) guns->BuyGoldGemComplete(m.gem);
            SetGem(m.gem);
        }
        HideOverlay();
    } else if (cmd == "invite_user_arena") {
        // Room and bet go along as values besides being worded in the text. They are empty and 0
        // when the row does not mark them.
        if (MessageBox::instance) MessageBox::instance->OpenInvite(m.content, m.room, m.bet);
    } else if (cmd == "res_set_displayname") {
        ShowBox(m.content);
        // The profile changes only when the reply brings the new name; otherwise the text alone is
        // shown.
        if (obj.HasKey("displayname")) {
            if (ProfileLinks::SET_DISPLAY_NAME)
                ProfileLinks::SET_DISPLAY_NAME(obj.GetText("displayname"));
            else
                log::Warn("'{}': no profile to take the new display name", cmd);
        }
        HideOverlay();
    } else if (cmd == "private_popup") {
        auto type = row.find("type");
        // A row without a type gives an empty kind: the text is shown, but neither the balance nor
        // the VIP badge changes.
        const std::string kind = type == row.end() ? std::string() : type->second;
        // Here the figure is an amount to add, not a balance: with 100 gems and a gift of 20 the
        // holder becomes 120. If the row does not mark "gem", the amount is 0 and the balance
        // stays.
        if (kind == "gift" || kind == "purchaser") SetGem(Session::Gem->Value() + m.gem);
        if (kind == "purchaser") {
            if (ProfileLinks::LoadVipBuyGem)
                ProfileLinks::LoadVipBuyGem(m.gem);
            else
                log::Warn("'{}': no profile to refresh the VIP badge", cmd);
        }
        ShowBox(Tr("MESSAGE"), m.content);
        // Read back from the holder after the addition, so the guns receive the total, 120 in the
        // example above, and not the 20.
        if (IRoomGuns* guns = LiveRoomGuns()) guns->BuyGoldGemComplete(Session::Gem->Value());
        HideOverlay();
    } else if (cmd == "notification") {
        ShowTicker(m.content);
    } else if (cmd == "res_user_request_arena" || cmd == "res_user_finish_quest" || cmd == "res_user_join_room_gem" ||
               cmd == "res_user_join_room_gold" || cmd == "res_user_checkin") {
        // Four of these five commands also have a route that hides the overlay afterwards.
        // "res_user_request_arena" has none and depends on the call here.
        ShowBox(m.content);
        HideOverlay();
    }
    // For every other command the code is looked up and nothing is shown.
}

}  // namespace finshot
