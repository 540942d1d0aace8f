/*
 * Checks the requests the client sends: command name, parameters, key order, target room, and
 * whether the wait overlay appears. SetUp signs in and joins an arena, so lobby and arena are both
 * available as targets and a request sent to the wrong one is noticed. Most tests note how many
 * requests the peer already has, call a sender, then wait for the count to grow and look at the
 * newest entry. Senders that refuse their input or lack the catalogue store are checked by what is
 * shown on screen and by which request arrives next.
 */
#include "SessionFixture.h"

#include "client/core/PlatformHooks.h"
#include "client/net/SkillRequest.h"
#include "client/net/TargetRequest.h"
#include "engine/ui/Text.h"

#include <ctime>
#include <functional>

using namespace finshot;
using namespace finshot::test;
using platform::typed::Object;

namespace {

// One sender call with the request it must produce. The call is stored as a function so that
// senders with different arguments, including the static TargetRequest and SkillRequest ones, fit
// into one table.
struct Row {
    std::string name;
    std::function<void(SFSManager&)> send;
    std::string cmd;
    Object expected;  // keys in the order they must be put
    // Room id the request must be addressed to. Most rows name the lobby even though an arena is
    // joined, so the newest room is not simply the target.
    int room;
};

std::vector<std::string> Keys(const Object& o) { return o.Keys(); }

}  // namespace

class Senders : public SessionTest {
protected:
    void SetUp() override {
        SignIn();
        ASSERT_TRUE(SFSManager::sfs().SendJoinRoom("arena_1"));
        // Waiting for ArenaRoom matters because the arena senders are expected to address that
        // room's id.
        ASSERT_TRUE(Step([&] { return network->ArenaRoom.has_value(); }));
    }
    bool OverlayShown() const { return Loading::instance->IsShowing(); }
    void HideOverlay() { Loading::instance->Hide(); }
    // Falls back to an empty text when the box has no content, so a comparison fails with a
    // readable message instead of a null access.
    std::string MessageText() const { return MessageBox::instance->content ? MessageBox::instance->content->text() : ""; }
};

TEST_F(Senders, EveryCommandCarriesItsKeysToItsRoom) {
    const int lobby = TestPeer::kLobbyId;
    // The two names must reach the server as one comma-separated text, "shop,ads", in the
    // set_function row.
    Session::Functions = {"shop", "ads"};
    // USER_REQUEST_ARENA takes no argument; the 5000 expected as its bet comes from here.
    store.betArena = 5000;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_wday counts from 0 for Sunday, so the date sent by Quest runs from 1 for Sunday to 7 for
    // Saturday; a Wednesday gives 3 + 1 = 4.
    const int day = local.tm_wday + 1;

    // PlayCoin and PlayGem share this payload and differ only in command name and value. The order
    // of the Put calls counts, since the key order is compared too.
    auto join = [](int v) { return Object().PutInt("room_type", v).PutUtfString("token", "tok-1").PutUtfString("username", "alice"); };
    auto user = [] { return Object().PutUtfString("username", "alice"); };
    // Overlay: whether the sender shows the wait overlay.
    const std::vector<std::pair<Row, bool>> rows = {
        {{"PlayCoin", [](auto& s) { s.PlayCoin(100); }, "user_join_room_gold", join(100), lobby}, true},
        {{"PlayGem", [](auto& s) { s.PlayGem(2); }, "user_join_room_gem", join(2), lobby}, true},
        {{"GetAllFish", [](auto& s) { s.GetAllFish(); }, "get_all_fish", Object(), lobby}, false},
        {{"GetAllUserRoomGold", [](auto& s) { s.GetAllUserRoomGold(); }, "get_all_user_room_gold", user(), lobby}, false},
        {{"GetAllUserRoomGem", [](auto& s) { s.GetAllUserRoomGem(); }, "get_all_user_room_gem", user(), lobby}, false},
        {{"USER_OUT_ROOM", [](auto& s) { s.USER_OUT_ROOM(); }, "user_out_room", Object(), lobby}, true},
        {{"USER_OUT_ROOM_ARENA", [](auto& s) { s.USER_OUT_ROOM_ARENA(); }, "user_out_room", Object(), kArenaId}, true},
        {{"USER_REQUEST_ARENA", [](auto& s) { s.USER_REQUEST_ARENA(); }, "user_request_arena", Object().PutInt("bet", 5000), lobby}, true},
        {{"VALID_REQUEST_ARENA", [](auto& s) { s.VALID_REQUEST_ARENA("arena_9", 2000); }, "valid_request_arena",
          Object().PutUtfString("Room_Name", "arena_9").PutInt("bet", 2000), lobby}, true},
        {{"USER_CHANGE_GUN", [](auto& s) { s.USER_CHANGE_GUN(3, 1); }, "user_change_gun",
          Object().PutInt("bullettype", 3).PutInt("guntype", 1).PutUtfString("username", "alice"), lobby}, true},
        {{"USER_SHOOT", [](auto& s) { s.USER_SHOOT(-37.75f, "b2"); }, "user_shoot",
          Object().PutFloat("angle", -37.75f).PutUtfString("bullettype", "b2").PutUtfString("username", "alice"), lobby}, false},
        {{"USER_SHOOT_ARENA", [](auto& s) { s.USER_SHOOT_ARENA(-37.75f, "b2"); }, "user_shoot",
          Object().PutInt("angel", -37).PutUtfString("bullettype", "b2").PutUtfString("uid", "alice"), kArenaId}, false},
        {{"SET_DISPLAYNAME", [](auto& s) { s.SET_DISPLAYNAME("Cá Heo"); }, "set_displayname",
          Object().PutText("displayname", "Cá Heo"), lobby}, true},
        {{"SendSentToken", [](auto& s) { s.SendSentToken(); }, "sent_token",
          Object().PutUtfString("user_name", "alice").PutUtfString("token", "tok-1").PutUtfString("avatar", "http://pics/a.png"), lobby}, false},
        {{"pushData", [](auto& s) { s.pushData(); }, "add_gem",
          Object().PutUtfString("username", "alice").PutUtfString("client", "android"), lobby}, false},
        {{"Bullet", [](auto& s) { s.Bullet(); }, "version_bullet", Object(), lobby}, false},
        {{"Fish", [](auto& s) { s.Fish(); }, "version_fish", Object(), lobby}, false},
        {{"Responsecode", [](auto& s) { s.Responsecode(); }, "version_responsecode", Object(), lobby}, false},
        {{"Path", [](auto& s) { s.Path(); }, "version_path", Object(), lobby}, false},
        {{"Quest", [](auto& s) { s.Quest(); }, "version_quest", Object().PutInt("date", day), lobby}, false},
        {{"SentUserFinishQuest", [](auto& s) { s.SentUserFinishQuest("q7"); }, "user_finish_quest",
          Object().PutUtfString("username", "alice").PutUtfString("questid", "q7"), lobby}, true},
        {{"SentUserCheckIn", [](auto& s) { s.SentUserCheckIn(); }, "user_checkin_7day", Object().PutText("token", "tok-1"), lobby}, true},
        {{"SendPublicChat", [](auto& s) { s.SendPublicChat("hi", "emo3"); }, "public_chat",
          Object().PutUtfString("content", "hi").PutUtfString("displayname", "emo3").PutUtfString("uname", "alice"), lobby}, false},
        {{"SendShareFB", [](auto& s) { s.SendShareFB(); }, "share_facebook", Object(), lobby}, false},
        {{"IAP", [](auto& s) { s.IAP("gems_100", "20000", "o-1", "cp", "receipt"); }, "iap_purchase",
          Object()
              .PutUtfString("method", "iap")
              .PutUtfString("client", "android")
              .PutUtfString("token", "tok-1")
              .PutUtfString("product", "gems_100")
              .PutUtfString("cost", "20000")
              .PutUtfString("orderid", "o-1")
              .PutUtfString("cpname", "cp")
              .PutUtfString("googleresponse", "receipt"),
          lobby}, true},
        {{"SendSetFunction", [](auto& s) { s.SendSetFunction(); }, "set_function",
          Object().PutUtfString("uid", "alice").PutUtfString("func", "shop,ads"), lobby}, false},
        {{"GetGemJackPot", [](auto& s) { s.GetGemJackPot(); }, "update_jackpot_value", user(), lobby}, false},
        {{"SlotPing", [](auto& s) { s.SlotPing(); }, "get_ping", user(), lobby}, false},
        {{"UpdateGem", [](auto& s) { s.UpdateGem(); }, "get_coin", user(), lobby}, false},
        {{"SendGiftCode", [](auto& s) { s.SendGiftCode("ABC"); }, "giftcode",
          Object().PutUtfString("username", "alice").PutUtfString("code", "ABC").PutUtfString("client", "android"), lobby}, false},
        {{"SendTarget", [](auto&) { TargetRequest::SendTarget("f12", "b3", 50); }, "chooseTarget",
          Object().PutUtfString("username", "alice").PutUtfString("fishId", "f12").PutUtfString("bullettype", "b3").PutInt("bulletCost", 50),
          lobby}, false},
        {{"RequestSkill", [](auto&) { SkillRequest::RequestSkill("s1"); }, "request_skill",
          Object().PutUtfString("username", "alice").PutUtfString("skillID", "s1"), lobby}, false},
        {{"RequestCancelSkill", [](auto&) { SkillRequest::RequestCancelSkill("s1"); }, "request_cancel_skill",
          Object().PutUtfString("username", "alice").PutUtfString("skillID", "s1"), lobby}, false},
    };

    // Starts from the requests already received, so anything sent during SetUp does not shift the
    // rows. Each row then raises the target by one: with 2 requests present, the first row waits
    // for 3.
    std::size_t count = Requests().size();
    for (const auto& [row, overlay] : rows) {
        SCOPED_TRACE(row.name);
        // A row that shows the overlay would otherwise leave it up and spoil the check of the next
        // row.
        HideOverlay();
        row.send(*sfs);
        // Looked at before waiting for the request, so the sender itself must have raised the
        // overlay by the time it returns.
        EXPECT_EQ(OverlayShown(), overlay);
        const auto got = WaitRequests(++count);
        // Stops here when the request is missing or an extra one came in, because the last entry
        // would then belong to another row.
        ASSERT_EQ(got.size(), count);
        const Request& r = got.back();
        EXPECT_EQ(r.cmd, row.cmd);
        EXPECT_EQ(r.room, row.room);
        // Value types count as well as values. For the same angle of -37.75, USER_SHOOT sends the
        // float under "angle", while USER_SHOOT_ARENA sends the integer -37 under "angel", cut
        // toward zero rather than rounded down to -38.
        EXPECT_EQ(r.params, row.expected) << r.params.ToJson() << " vs " << row.expected.ToJson();
        // Key order gets its own check, so two objects with equal content but differently ordered
        // keys still fail.
        EXPECT_EQ(Keys(r.params), Keys(row.expected));
    }
}

TEST_F(Senders, RoomEntryRemembersTheAskedValue) {
    sfs->PlayCoin(500);
    // Read straight after the call, without waiting for an answer: the sender stores the value
    // itself, and the next room request replaces it.
    EXPECT_EQ(sfs->roomValue, 500);
    sfs->PlayGem(3);
    EXPECT_EQ(sfs->roomValue, 3);
}

TEST_F(Senders, TheFiveCataloguesAreAskedForInOrder) {
    const std::size_t before = Requests().size();
    sfs->Bullet();
    sfs->Fish();
    sfs->Responsecode();
    sfs->Path();
    sfs->Quest();
    const auto got = WaitRequests(before + 5);
    std::vector<std::string> cmds;
    // Begins at the old count to leave out requests from SetUp, so the comparison covers the five
    // catalogue commands and their order alone.
    for (std::size_t i = before; i < got.size(); ++i) cmds.push_back(got[i].cmd);
    EXPECT_EQ(cmds, (std::vector<std::string>{"version_bullet", "version_fish", "version_responsecode", "version_path",
                                              "version_quest"}));
}

TEST_F(Senders, GemExchangeRefusesWhatCannotBeExchanged) {
    // The balance sets the upper limit: 101 is one gem too many, 100 spends everything and is
    // still accepted, while 0 and -5 count as nothing entered.
    Session::Gem->SetValue(100);
    struct Case {
        int gem;
        std::string message;  // empty: sent
    };
    for (const Case& c : std::vector<Case>{{101, ConstData::notDiamond()}, {0, "You have not entered any gems"},
                                           {-5, "You have not entered any gems"}, {100, ""}}) {
        SCOPED_TRACE(c.gem);
        // Closes the box left by the previous case, so a box showing later must come from this
        // one.
        MessageBox::instance->Close();
        HideOverlay();
        const std::size_t before = Requests().size();
        sfs->SentExchangeGem(c.gem);
        if (c.message.empty()) {
            EXPECT_TRUE(OverlayShown());
            const auto got = WaitRequests(before + 1);
            ASSERT_EQ(got.size(), before + 1);
            EXPECT_EQ(got.back().cmd, "exchange_money");
            EXPECT_EQ(got.back().params, Object().PutInt("gem", c.gem));
        } else {
            // A refusal shows its reason and leaves the overlay down; with no request sent, there
            // would be no answer to wait for.
            EXPECT_TRUE(MessageBox::instance->IsShowing());
            EXPECT_EQ(MessageText(), c.message);
            EXPECT_FALSE(OverlayShown());
            // Anything sent would have arrived by now, after a request that surely is.
            sfs->SlotPing();
            const auto got = WaitRequests(before + 1);
            EXPECT_EQ(got.back().cmd, "get_ping");
        }
    }
}

TEST_F(Senders, AnEmptyReceiptIsSentAsAnEmptyText) {
    const std::size_t before = Requests().size();
    sfs->IAP("gems_100", "20000", "o-1", "cp", "");
    const auto got = WaitRequests(before + 1);
    // Presence is checked apart from the value, so a key left out altogether cannot pass for an
    // empty text.
    ASSERT_TRUE(got.back().params.HasKey("googleresponse"));
    EXPECT_EQ(got.back().params.GetUtfString("googleresponse"), "");
}

TEST_F(Senders, AnArenaRequestWithoutTheCatalogueStoreIsNotSent) {
    // The bet is read from the store, so without an Instance there is no amount to ask for.
    // Sign-in and the arena join were already done in SetUp and do not depend on this reset.
    ICatalogueStore::Instance.Reset();
    HideOverlay();
    const std::size_t before = Requests().size();
    sfs->USER_REQUEST_ARENA();
    EXPECT_FALSE(OverlayShown());
    sfs->SlotPing();
    EXPECT_EQ(WaitRequests(before + 1).back().cmd, "get_ping");
}

TEST_F(Senders, TheStoreListingOpensOnlyOnOk) {
    std::vector<std::string> opened;
    // The hook is shared by the whole program and writes to a local list, so the defaults have to
    // be restored before the test ends.
    PlatformHooks::OpenURL = [&](const std::string& url) { opened.push_back(url); };
    sfs->appIdentifier = "com.example.finshot";
    // Cancel goes first and must add nothing; the single expected entry then belongs to OK, with
    // appIdentifier placed after "id=".
    sfs->LoadPage(MessageBoxCallBack::CANCEL);
    sfs->LoadPage(MessageBoxCallBack::OK);
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.example.finshot"});
    PlatformHooks::RestoreDefaults();
}
