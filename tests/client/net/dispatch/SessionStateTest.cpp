// Commands that change the session's own state, enter or leave rooms, or fetch mail.
#include "DispatchTest.h"

#include "tests/platform/http/LoopbackServer.h"
#include "../Stepping.h"
#include "client/core/FinshotEvents.h"
#include "client/net/Crypto.h"

#include <nlohmann/json.hpp>

using namespace finshot;
using namespace finshot::test;

namespace {

TEST_F(DispatchTest, UpdateCoinChangesOnlyTheFiguresItCarries) {
    Session::Gem->SetValue(700);
    Session::TreasureKeys->SetValue(2);
    ResponseDispatcher::Dispatch("update_coin", Object().PutInt("key", 5));
    EXPECT_EQ(Session::TreasureKeys->Value(), 5);
    EXPECT_EQ(Session::Gem->Value(), 700);
    // Being present is what counts, not being nonzero: a gem figure of 0 is stored, while the
    // keys, which this reply leaves out, stay at 5.
    ResponseDispatcher::Dispatch("update_coin", Object().PutInt("gem", 0));
    EXPECT_EQ(Session::Gem->Value(), 0);
    EXPECT_EQ(Session::TreasureKeys->Value(), 5);
}

TEST_F(DispatchTest, UpdateFunctionReplacesTheFeatureListOnlyWhenItCarriesOne) {
    Session::Functions = {"card"};
    ResponseDispatcher::Dispatch("Update_Function", Object().PutInt("message_code", 1));
    EXPECT_EQ(Session::Functions, std::vector<std::string>{"card"});
    // The text is split at commas and empty parts are kept, so "shop,,mail" gives three entries.
    // The reply before it had no func and left the list as it was.
    ResponseDispatcher::Dispatch("Update_Function", Object().PutUtfString("func", "shop,,mail"));
    EXPECT_EQ(Session::Functions, (std::vector<std::string>{"shop", "", "mail"}));
}

TEST_F(DispatchTest, UpdateVipReplacesTheLevelHolderWithoutTellingTheOldOne) {
    EnterScene("Menu");
    CreateOwners();
    auto old = Session::CurrentVIPLevel;
    int told = 0;
    old->OnAfterSet.Add([&](const int&) { ++told; });
    ResponseDispatcher::Dispatch("update_vip", Object().PutInt("currentVipLevel", 4).PutInt("vipExp", 900));
    EXPECT_NE(Session::CurrentVIPLevel, old);
    EXPECT_EQ(Session::CurrentVIPLevel->Value(), 4);
    EXPECT_EQ(old->Value(), 0);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(log.calls, std::vector<std::string>{"lobby.UpdateVip"});
}

TEST_F(DispatchTest, ChangeWaveRaisesTheNewWaveEventAlsoWithoutABackground) {
    // This hub is created before the scene change that removes it, so the first dispatch finds
    // none and has to cope; the second hub shows that the event is raised once there is one.
    auto* events = engine::GameObject::Create("Events")->AddComponent<FinshotEvents>();
    int waves = 0;
    events->OnNewWave.Add([&] { ++waves; });
    EnterScene("PlayCoin");  // the hub lives in the start scene; gone now
    ResponseDispatcher::Dispatch("change_wave", Object());
    EXPECT_EQ(waves, 0);

    events = engine::GameObject::Create("Events")->AddComponent<FinshotEvents>();
    events->OnNewWave.Add([&] { ++waves; });
    ResponseDispatcher::Dispatch("change_wave", Object());
    EXPECT_EQ(waves, 1);
}

TEST_F(DispatchTest, AFinishedQuestCreditsGemsThenRefreshesMissions) {
    EnterScene("Menu");
    CreateOwners();
    // Records the order of two effects: -1 means the balance was not set, -2 that it was set after
    // a call had already been logged, and 4500 that the credit came first.
    int gemWhenRefreshed = -1;
    Session::Gem->OnAfterSet.Add([&](const int& v) { gemWhenRefreshed = log.calls.empty() ? v : -2; });
    loading->Show();
    ResponseDispatcher::Dispatch("res_user_finish_quest", Object().PutInt("message_code", 1).PutInt("gem", 4500));
    EXPECT_EQ(Session::Gem->Value(), 4500);
    EXPECT_EQ(gemWhenRefreshed, 4500);  // set before the missions were told
    EXPECT_EQ(log.calls, std::vector<std::string>{"missions.RefresfMission"});
    EXPECT_FALSE(loading->IsShowing());
}

TEST_F(DispatchTest, TheTokenReplyStoresTheIdsOrShowsTheRefusal) {
    EnterScene("Menu");
    CreateOwners();
    loading->Show();
    // The refusal carries a FirebaseId too, so message_code has to be looked at before anything is
    // stored.
    ResponseDispatcher::Dispatch("res_sent_token", Object()
                                                       .PutInt("message_code", 0)
                                                       .PutUtfString("message", "Token expired")
                                                       .PutUtfString("FirebaseId", "fb-1"));
    EXPECT_EQ(BoxText(), "Token expired");
    EXPECT_EQ(Session::FirebaseID, "");
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(loading->IsShowing());

    box->Close();
    loading->Show();
    ResponseDispatcher::Dispatch("res_sent_token", Object()
                                                       .PutInt("message_code", 1)
                                                       .PutUtfString("FirebaseId", "fb-1")
                                                       .PutUtfString("PhoneNumber", "0901"));
    EXPECT_EQ(Session::FirebaseID, "fb-1");
    EXPECT_EQ(Session::PhoneNumber, "0901");
    EXPECT_EQ(log.calls, std::vector<std::string>{"lobby.LogInSuccess"});
    EXPECT_FALSE(box->IsShowing());
    EXPECT_FALSE(loading->IsShowing());
}

TEST_F(DispatchTest, ServerTextsGoToTheBoxOrTheTicker) {
    EnterScene("Menu");
    CreateOwners();
    loading->Show();
    ResponseDispatcher::Dispatch("Public_Popup", Object().PutUtfString("content", "Maintenance at 2am").PutInt("type", 1));
    EXPECT_EQ(BoxText(), "Maintenance at 2am");
    EXPECT_FALSE(loading->IsShowing());

    loading->Show();
    ResponseDispatcher::Dispatch("res_giftcode", Object().PutUtfString("message", "Code used"));
    EXPECT_EQ(BoxTitle(), "MESSAGE");
    EXPECT_EQ(BoxText(), "Code used");
    EXPECT_FALSE(loading->IsShowing());

    ResponseDispatcher::Dispatch("notification", Object().PutUtfString("message", "Mai won the jackpot"));
    EXPECT_EQ(loading->listNoti, std::vector<std::string>{"Mai won the jackpot"});
}

// Adds the session, the room references and the loading panel to the dispatch fixture, with the
// lobby as the current room, so that a test can tell a room that was replaced from one that was
// kept.
class RoomTravel : public DispatchTest {
protected:
    RoomTravel() {
        // The tests go on using these pointers after EnterScene(), so the object must outlive a
        // scene change.
        auto* kept = engine::GameObject::Create("Net");
        session = kept->AddComponent<SFSManager>();
        rooms = kept->AddComponent<NetworkManager>();
        panel = kept->AddComponent<LoadLevel>();
        panel->content = engine::GameObject::Create("Caption", kept)->AddComponent<engine::ui::Text>();
        platform::gameclient::Room lobby;
        lobby.name = "lobby";
        rooms->CurrentRoom = lobby;
    }
    // LastSceneName is static and would carry "Menu" from one test into the next.
    ~RoomTravel() override { AppInfo::LastSceneName.clear(); }

    // Steps at most 20 frames, a third of a second of engine time, and checks once more after the
    // last, so a scene reached on the twentieth step still counts.
    bool LoadsInto(const std::string& scene) {
        for (int i = 0; i < 20 && AppInfo::ActiveSceneName() != scene; ++i) app.Step(1.0 / 60);
        return AppInfo::ActiveSceneName() == scene;
    }

    SFSManager* session = nullptr;
    NetworkManager* rooms = nullptr;
    LoadLevel* panel = nullptr;
};

TEST_F(RoomTravel, ARefusedRoomEntryHidesTheOverlayAndStaysInTheLobby) {
    EnterScene("Menu");
    for (const char* cmd : {"res_user_join_room_gold", "res_user_join_room_gem"}) {
        loading->Show();
        ResponseDispatcher::Dispatch(cmd, Object().PutInt("message_code", 0).PutUtfString("room_name", "gold-1"));
        EXPECT_FALSE(loading->IsShowing()) << cmd;
        ASSERT_TRUE(rooms->CurrentRoom) << cmd;
        EXPECT_EQ(rooms->CurrentRoom->name, "lobby") << cmd;
        EXPECT_FALSE(session->isStartTime) << cmd;
        // Ten frames give a load begun by mistake time to show.
        app.RunFrames(10, 1.0 / 60);
        EXPECT_EQ(AppInfo::ActiveSceneName(), "Menu") << cmd;
    }
}

TEST_F(RoomTravel, AnAcceptedRoomEntrySwitchesTheRoomThenLoadsItsScene) {
    const std::vector<std::pair<std::string, std::string>> entries = {{"res_user_join_room_gold", "PlayCoin"},
                                                                     {"res_user_join_room_gem", "PlayGem"}};
    for (const auto& [cmd, scene] : entries) {
        // The round before ended in a game scene with the room switched, so the starting state is
        // set up again.
        EnterScene("Menu");
        platform::gameclient::Room lobby;
        lobby.name = "lobby";
        rooms->CurrentRoom = lobby;
        session->isStartTime = false;
        loading->Show();
        ResponseDispatcher::Dispatch(cmd, Object().PutInt("message_code", 1).PutUtfString("room_name", "room-7"));
        // The lobby room no longer receives room commands, before the scene has changed. This
        // client never joined "room-7", so it has no reference for it.
        EXPECT_FALSE(rooms->CurrentRoom && rooms->CurrentRoom->name == "lobby") << cmd;
        EXPECT_TRUE(session->isStartTime) << cmd;
        EXPECT_FALSE(loading->IsShowing()) << cmd;
        EXPECT_EQ(panel->content->text(), "Loading room data...") << cmd;
        // Room, overlay and caption change during the dispatch itself; the scene follows over the
        // next frames, at most 20.
        EXPECT_EQ(AppInfo::ActiveSceneName(), "Menu") << cmd;
        EXPECT_TRUE(LoadsInto(scene)) << cmd;
    }
}

TEST_F(RoomTravel, LeavingAnArenaMatchReturnsToTheMenu) {
    EnterScene("Arena");
    CreateOwners({"arena lobby"});
    loading->Show();
    ResponseDispatcher::Dispatch("res_user_out_room", Object().PutInt("message_code", 1));
    EXPECT_FALSE(loading->IsShowing());
    EXPECT_TRUE(rooms->backGame);
    // The target scene is noted during the dispatch, and one step later it is the active one.
    EXPECT_EQ(AppInfo::LastSceneName, "Menu");
    EXPECT_TRUE(log.calls.empty());
    app.Step(1.0 / 60);
    EXPECT_EQ(AppInfo::ActiveSceneName(), "Menu");
}

TEST_F(RoomTravel, ARefusedArenaExitShowsTheServerText) {
    EnterScene("Arena");
    CreateOwners({"arena lobby"});
    ResponseDispatcher::Dispatch("res_user_out_room",
                                 Object().PutInt("message_code", 0).PutUtfString("message", "Match in progress"));
    EXPECT_EQ(BoxText(), "Match in progress");
    EXPECT_FALSE(rooms->backGame);
    app.RunFrames(3, 1.0 / 60);
    EXPECT_EQ(AppInfo::ActiveSceneName(), "Arena");
}

// Answers the client's posts from a loopback server that sends the encrypted text of reply, read
// when the request arrives; a test therefore sets it before dispatching. Both listeners count in
// the fixture, so a test can wait for an answer or show that no post was begun.
class Mail : public DispatchTest {
protected:
    Mail()
        : peer([this](const LoopbackServer::Received&) { return LoopbackServer::Reply{200, Crypto::Encrypt(reply)}; }) {
        Network::Info.apiproxy.android = peer.Url("/api/");
        Network::OnBeginPost.Add([this] { ++posts; });
        Network::OnPostResponse.Add([this] { ++replies; });
        EnterScene("Menu");
        CreateOwners();
    }

    // Declared before peer, so that it exists before the handler can run and is destroyed after
    // the server.
    std::string reply;
    LoopbackServer peer;
    int posts = 0, replies = 0;
};

TEST_F(Mail, NewMailIsFetchedAndHandedToTheMailbox) {
    reply = R"({"message_code":1,"list":[{"id":1,"title":"Welcome"},{"id":2,"title":"Gift"}]})";
    ResponseDispatcher::Dispatch("res_mail", Object().PutBool("haveNewMail", true));
    // The fetch goes through the network, so its result shows up some frames after the dispatch.
    // GetMail(2) counts the two entries of the list.
    ASSERT_TRUE(StepUntil(app, [&] { return !log.calls.empty(); }));
    EXPECT_EQ(log.calls, std::vector<std::string>{"mailbox.GetMail(2)"});
    auto requests = peer.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/api/BehindLogin");
    // A body that cannot be decrypted becomes an empty object, so the test fails at the comparison
    // and not in the parser.
    auto sent = nlohmann::json::parse(Crypto::Decrypt(FormField(requests[0].body, "data")).value_or("{}"));
    EXPECT_EQ(sent["method"], "getmailbox");
}

TEST_F(Mail, ARefusedMailboxShowsTheServerText) {
    reply = R"({"message_code":0,"message":"Mailbox unavailable"})";
    ResponseDispatcher::Dispatch("res_mail", Object().PutBool("haveNewMail", true));
    ASSERT_TRUE(StepUntil(app, [&] { return box->IsShowing(); }));
    EXPECT_EQ(BoxText(), "Mailbox unavailable");
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(Mail, AGarbledReplyChangesNothing) {
    reply = "not json";
    ResponseDispatcher::Dispatch("res_mail", Object().PutBool("haveNewMail", true));
    // Nothing visible is expected, so the test waits for the answer itself, then gives it three
    // frames to have an effect.
    ASSERT_TRUE(StepUntil(app, [&] { return replies == 1; }));
    app.RunFrames(3, 1.0 / 60);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(box->IsShowing());
}

// A missing flag counts as false. posts counts on the client's side, where a fetch begins, so the
// server need not be waited for.
TEST_F(Mail, NoNewMailFetchesNothing) {
    ResponseDispatcher::Dispatch("res_mail", Object().PutBool("haveNewMail", false));
    ResponseDispatcher::Dispatch("res_mail", Object());
    EXPECT_EQ(posts, 0);
}

}  // namespace
