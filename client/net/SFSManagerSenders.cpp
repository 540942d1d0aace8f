// The commands the client sends on the game-server session. Keys go in a fixed order so the
// debug log reads the same every time; the server does not care.
#include "client/core/Session.h"
#include "client/core/Texts.h"
#include "client/core/UserManager.h"
#include "client/net/NetworkManager.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/record/Secrets.h"
#include "client/record/VisitRecorder.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "platform/log/Log.h"

#include <ctime>

namespace finshot {

using platform::gameclient::Room;
using TypedObject = platform::typed::Object;

namespace {

// Empty when there is no NetworkManager yet as well as when no room is joined, so a sender called
// early still builds its request, with no room attached.
std::optional<Room> CurrentRoom() {
    return NetworkManager::instance ? NetworkManager::instance->CurrentRoom : std::nullopt;
}
// The arena room is held apart from CurrentRoom. Commands that exist in both settings, such as
// "user_shoot" and "user_out_room", share one name, and the room given to Send tells them apart.
std::optional<Room> ArenaRoom() {
    return NetworkManager::instance ? NetworkManager::instance->ArenaRoom : std::nullopt;
}

// An unknown name is sent as "", so the key is present in the request either way.
std::string User() { return UserManager::UserName.value_or(""); }
std::string Token() { return UserManager::AccessToken.value_or(""); }

// Does nothing while no Loading exists. None of the senders here takes the overlay down again.
void ShowOverlay() {
    if (Loading::instance) Loading::instance->Show();
}

// Before a message box exists the text goes to the log as a warning, so it is not lost.
void ShowMessage(const std::string& text) {
    if (MessageBox::instance)
        MessageBox::instance->Show(text);
    else
        log::Warn("no message box for: {}", text);
}

// The room joined last: the lobby, or the coin or gem room once one is entered.
void ToCurrentRoom(const std::string& cmd, const TypedObject& params = {}) { SFSManager::Send(cmd, params, CurrentRoom()); }

// Secrets stay out of the log.
std::string ForLog(const TypedObject& params) { return client::record::WithoutSecrets(params).ToJson(); }

// The coin and gem joins share this body; only the command name differs, so a new key here reaches
// both.
TypedObject JoinRoomRequest(int value) {
    TypedObject o;
    o.PutInt("room_type", value).PutUtfString("token", Token()).PutUtfString("username", User());
    return o;
}

TypedObject UserOnly(const char* key = "username") {
    TypedObject o;
    o.PutUtfString(key, User());
    return o;
}

}  // namespace

// Every command here ends in this method, directly or through ToCurrentRoom. The "->" line is
// written before the attempt, so on its own it does not show that a request went out; a "not sent"
// line after it means the session refused it.
void SFSManager::Send(const std::string& cmd, const TypedObject& params, const std::optional<Room>& room) {
    log::Debug("-> {} {}", cmd, ForLog(params));
    // A refused request returns here, which keeps it out of the recording and away from the
    // OnRequestSent listeners.
    if (!sfs().SendExtensionRequest({cmd, params, room})) {
        log::Debug("'{}' not sent", cmd);
        return;
    }
    // Recording is optional. The room is kept by name only, with "" standing for no room.
    if (auto* recorder = client::record::VisitRecorder::Current())
        recorder->Sent(cmd, params, room ? room->name : std::string());
    // Comes after the recorder, so a listener that answers by sending another command gets it
    // recorded after this one.
    OnRequestSent.Invoke(cmd, params);
}

// Play alone only sends the join; this adds the overlay and remembers the room type. PlayGem
// writes the same roomValue, so PlayCoin(2) and PlayGem(2) leave it equal and it cannot tell coin
// from gem.
void SFSManager::PlayCoin(int value) {
    ShowOverlay();
    Play(value);
    roomValue = value;
}

void SFSManager::Play(int value) { ToCurrentRoom("user_join_room_gold", JoinRoomRequest(value)); }

void SFSManager::PlayGem(int _value) {
    ShowOverlay();
    JoinGem(_value);
    roomValue = _value;
}

void SFSManager::JoinGem(int value) { ToCurrentRoom("user_join_room_gem", JoinRoomRequest(value)); }

void SFSManager::GetAllFish() { ToCurrentRoom("get_all_fish"); }
void SFSManager::GetAllUserRoomGold() { ToCurrentRoom("get_all_user_room_gold", UserOnly()); }
void SFSManager::GetAllUserRoomGem() { ToCurrentRoom("get_all_user_room_gem", UserOnly()); }

void SFSManager::USER_OUT_ROOM() {
    ShowOverlay();
    ToCurrentRoom("user_out_room");
}

// Same command as USER_OUT_ROOM, but addressed to the arena room, so leaving a match does not
// leave the room joined last. The button sound is optional.
void SFSManager::USER_OUT_ROOM_ARENA() {
    ShowOverlay();
    Send("user_out_room", {}, ArenaRoom());
    if (MessageBox::buttonSound) MessageBox::buttonSound();
}

void SFSManager::USER_REQUEST_ARENA() {
    // The stake lives in the store, so without one there is nothing to send. The check stands
    // before ShowOverlay, so a request that is never made does not cover the screen.
    if (!ICatalogueStore::Instance) {
        log::Warn("no arena stake chosen yet; arena request not sent");
        return;
    }
    ShowOverlay();
    TypedObject o;
    o.PutInt("bet", ICatalogueStore::Instance->betArena);
    ToCurrentRoom("user_request_arena", o);
}

void SFSManager::VALID_REQUEST_ARENA(const std::string& _roomName, int _bet) {
    TypedObject o;
    // The arena's name travels in the params because the request itself is addressed to the
    // current room, not to the one named.
    o.PutUtfString("Room_Name", _roomName).PutInt("bet", _bet);
    ToCurrentRoom("valid_request_arena", o);
    ShowOverlay();
}

void SFSManager::USER_CHANGE_GUN(int gunCurrent, int _gunType) {
    TypedObject o;
    // The bullet type is an integer here, while the shoot commands send it as a string under the
    // same key.
    o.PutInt("bullettype", gunCurrent).PutInt("guntype", _gunType).PutUtfString("username", User());
    ToCurrentRoom("user_change_gun", o);
    ShowOverlay();
}

void SFSManager::USER_SHOOT(float z, const std::string& bulletCurrent) {
    TypedObject o;
    o.PutFloat("angle", z).PutUtfString("bullettype", bulletCurrent).PutUtfString("username", User());
    ToCurrentRoom("user_shoot", o);
}

// The body differs from USER_SHOOT in more than its room: the player goes under "uid", and the
// angle goes under "angel" as an integer cut toward zero, so 37.9 is sent as 37 and -37.9 as -37.
void SFSManager::USER_SHOOT_ARENA(float z, const std::string& bulletCurrent) {
    TypedObject o;
    o.PutInt("angel", static_cast<std::int32_t>(z)).PutUtfString("bullettype", bulletCurrent).PutUtfString("uid", User());
    Send("user_shoot", o, ArenaRoom());
}

void SFSManager::SET_DISPLAYNAME(const std::string& _displayname) {
    ShowOverlay();
    TypedObject o;
    // Stored with PutText, a different put from the PutUtfString used for most strings here.
    o.PutText("displayname", _displayname);
    ToCurrentRoom("set_displayname", o);
}

void SFSManager::SendSentToken() {
    TypedObject o;
    // This command's key is "user_name", not the "username" of the other requests. A player
    // without an avatar sends "".
    o.PutUtfString("user_name", User())
        .PutUtfString("token", Token())
        .PutUtfString("avatar", UserManager::AvatarLink.value_or(""));
    ToCurrentRoom("sent_token", o);
}

void SFSManager::pushData() {
    TypedObject o;
    o.PutUtfString("username", User()).PutUtfString("client", client);
    ToCurrentRoom("add_gem", o);
}

// These four version requests carry no params; Quest also has to send the weekday.
void SFSManager::Bullet() { ToCurrentRoom("version_bullet"); }
void SFSManager::Fish() { ToCurrentRoom("version_fish"); }
void SFSManager::Responsecode() { ToCurrentRoom("version_responsecode"); }
void SFSManager::Path() { ToCurrentRoom("version_path"); }

void SFSManager::Quest() {
    // The weekday follows the device's clock and time zone, so around midnight two players can ask
    // for different days. localtime_r fills the local struct instead of a buffer shared by the
    // whole process.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    TypedObject o;
    // tm_wday runs from 0 to 6, so the server gets 1 to 7; a Saturday is 6 + 1 = 7.
    o.PutInt("date", local.tm_wday + 1);  // Sunday = 1
    ToCurrentRoom("version_quest", o);
}

void SFSManager::SentUserFinishQuest(const std::string& _questId) {
    ShowOverlay();
    TypedObject o;
    o.PutUtfString("username", User()).PutUtfString("questid", _questId);
    ToCurrentRoom("user_finish_quest", o);
}

void SFSManager::SentUserCheckIn() {
    ShowOverlay();
    TypedObject o;
    o.PutText("token", Token());
    ToCurrentRoom("user_checkin_7day", o);
}

// Session::Gem must be set before this is called. With a balance of 100, asking for 150 shows the
// too-few-gems text; 0 or -5 passes that first test and is stopped by the second. Both refusals
// return before the overlay and the request. The balance is not lowered here.
void SFSManager::SentExchangeGem(int _gem) {
    if (Session::Gem->Value() < _gem) {
        ShowMessage(ConstData::notDiamond());
        return;
    }
    if (_gem <= 0) {
        ShowMessage(Tr("You have not entered any gems"));
        return;
    }
    ShowOverlay();
    TypedObject o;
    o.PutInt("gem", _gem);
    ToCurrentRoom("exchange_money", o);
}

void SFSManager::SendPublicChat(const std::string& _content, const std::string& _emo) {
    TypedObject o;
    o.PutUtfString("content", _content).PutUtfString("displayname", _emo).PutUtfString("uname", User());
    ToCurrentRoom("public_chat", o);
}

void SFSManager::SendShareFB() { ToCurrentRoom("share_facebook"); }

// Every value goes as a string, the cost included, and the caller's texts are passed on without
// being parsed.
void SFSManager::IAP(const std::string& inAppID, const std::string& cost, const std::string& orderid,
                     const std::string& cpname, const std::string& googleResponse) {
    TypedObject o;
    o.PutUtfString("method", "iap")
        .PutUtfString("client", client)
        .PutUtfString("token", Token())
        .PutUtfString("product", inAppID)
        .PutUtfString("cost", cost)
        .PutUtfString("orderid", orderid)
        .PutUtfString("cpname", cpname)
        .PutUtfString("googleresponse", googleResponse);
    ToCurrentRoom("iap_purchase", o);
    ShowOverlay();
}

void SFSManager::SendSetFunction() {
    std::string joined;
    // The comma goes in front of each name but the first: "a" and "b" give "a,b". An empty list
    // still sends the command, with "" as func.
    for (const auto& f : Session::Functions) joined += (joined.empty() ? "" : ",") + f;
    TypedObject o;
    o.PutUtfString("uid", User()).PutUtfString("func", joined);
    ToCurrentRoom("set_function", o);
}

void SFSManager::GetGemJackPot() { ToCurrentRoom("update_jackpot_value", UserOnly()); }
void SFSManager::SlotPing() { ToCurrentRoom("get_ping", UserOnly()); }
void SFSManager::UpdateGem() { ToCurrentRoom("get_coin", UserOnly()); }

void SFSManager::SendGiftCode(const std::string& code) {
    TypedObject o;
    o.PutUtfString("username", User()).PutUtfString("code", code).PutUtfString("client", client);
    ToCurrentRoom("giftcode", o);
}

}  // namespace finshot
