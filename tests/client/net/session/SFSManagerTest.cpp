/*
 * Drives the session manager against a loopback game server, from connecting, zone login and lobby
 * join through to a lost connection, logout and quitting. Answers arrive through a real socket, so
 * the tests step the engine until a condition holds, then check the client's state and the
 * messages the peer received. The peer answers through a handler that a test can replace to
 * withhold or delay a reply. Other tests hand events to the session without the network, or read
 * back a recording of what it heard and sent.
 */
#include "SessionFixture.h"

#include "client/net/ConnectionTrouble.h"
#include "client/record/RecordingFile.h"
#include "client/record/VisitRecorder.h"
#include "engine/ui/Text.h"
#include "platform/wire/Replies.h"

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace finshot;
using namespace finshot::test;
using platform::gameclient::EventType;
namespace wire = platform::wire;

TEST_F(SessionTest, SignInConnectsLogsIntoTheZoneAndParksInTheLobby) {
    EXPECT_EQ(SFSManager::instance, sfs);
    EXPECT_EQ(sfs->cfg.host, "127.0.0.1");
    EXPECT_EQ(sfs->cfg.port, peer.port());
    EXPECT_EQ(sfs->cfg.zone, "Lagoonia");
    EXPECT_FALSE(network->CurrentRoom);

    SignIn();
    EXPECT_TRUE(sfs->isLobby);
    ASSERT_TRUE(network->CurrentRoom);
    EXPECT_EQ(network->CurrentRoom->name, "lobby");
    EXPECT_EQ(network->CurrentRoom->id, TestPeer::kLobbyId);
    EXPECT_FALSE(network->ArenaRoom);

    // Received() picks messages by controller and action; on controller 0, action 1 is the zone
    // login and 4 the room join.
    const auto logins = Received(0, 1);
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].params.GetUtfString("un"), "alice");
    EXPECT_EQ(logins[0].params.GetUtfString("zn"), "Lagoonia");
    EXPECT_EQ(logins[0].params.GetUtfString("pw"), "");
    const auto joins = Received(0, 4);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].params.GetUtfString("n"), "lobby");

    // The server asks for the token; the answer goes to the lobby room.
    sfs->SendSentToken();
    const auto sent = WaitRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cmd, "sent_token");
    EXPECT_EQ(sent[0].room, TestPeer::kLobbyId);
    EXPECT_EQ(sent[0].params.GetUtfString("user_name"), "alice");
    EXPECT_EQ(sent[0].params.GetUtfString("token"), "tok-1");
    EXPECT_EQ(sent[0].params.GetUtfString("avatar"), "http://pics/a.png");
}

TEST_F(SessionTest, ASecondSessionObjectRemovesItselfAndOpensNoSecondConnection) {
    auto* second = engine::GameObject::Create("second start scene");
    auto* copy = second->AddComponent<SFSManager>();
    // Refs, because the raw pointers would dangle: a Ref reads as false once its component is
    // destroyed.
    engine::Ref<SFSManager> copyRef(copy);
    auto* rooms = second->AddComponent<NetworkManager>();
    engine::Ref<NetworkManager> roomsRef(rooms);
    app.Step(0.01);
    EXPECT_FALSE(copyRef);
    EXPECT_FALSE(roomsRef);
    EXPECT_EQ(SFSManager::instance, sfs);
    EXPECT_EQ(NetworkManager::instance, network);

    SignIn();
    // Extra frames, so that a second connection would have time to show in the counts.
    app.RunFrames(5, 0.01);
    EXPECT_EQ(Received(0, 0).size(), 1u);  // one handshake
    EXPECT_EQ(Received(0, 1).size(), 1u);  // one zone login
    EXPECT_EQ(Received(0, 4).size(), 1u);  // one lobby join
}

TEST_F(SessionTest, LoginWhileConnectedSendsOnlyAZoneLogin) {
    // The peer's handler reads this flag while the test changes it, so it is atomic. The first
    // login is left unanswered: the client ends up connected but not signed in, which is the state
    // the second Login() starts from.
    std::atomic<bool> refuse{true};
    peer.SetHandler([&](const wire::Message& m) {
        if (m.controller == 0 && m.action == 1 && refuse) return std::vector<wire::Message>{};  // no answer
        return Answer(m);
    });
    sfs->Login();
    ASSERT_TRUE(Step([&] { return Received(0, 1).size() == 1; }));
    app.RunFrames(3, 0.01);
    EXPECT_FALSE(sfs->isLogInSfs);
    ASSERT_TRUE(SFSManager::sfs().IsConnected());

    refuse = false;
    sfs->Login();
    ASSERT_TRUE(Step([&] { return sfs->isLogInSfs; }));
    EXPECT_EQ(Received(0, 0).size(), 1u);
    EXPECT_EQ(Received(0, 1).size(), 2u);
}

// The player is told which game server could not be reached, and may try again.
TEST_F(SessionTest, ConnectionFailureSaysWhichServer) {
    sfs->cfg.port = 1;  // nothing listens there
    bool failed = false;
    SFSManager::sfs().AddEventListener(EventType::Connection, [&](const auto& e) { failed = !e.success; });
    sfs->Login();
    ASSERT_TRUE(Step([&] { return failed; }));
    app.RunFrames(5, 0.02);
    // The listener writes to a local, so it has to go before the test ends. This drops the
    // session's own listeners as well, hence after the frames in which they act.
    SFSManager::sfs().RemoveAllEventListeners();
    EXPECT_FALSE(SFSManager::sfs().IsConnected());
    EXPECT_FALSE(sfs->isLogInSfs);
    ASSERT_TRUE(MessageBox::instance->IsShowing());
    EXPECT_NE(MessageBox::instance->content->text().find(sfs->cfg.host + ":1"), std::string::npos)
        << MessageBox::instance->content->text();
    EXPECT_EQ(ConnectionTrouble::Last().where, sfs->cfg.host + ":1");
    EXPECT_NE(app.scenes().ActiveSceneName(), GlobalData::sceneMenu);
    // A connection that was not made is not a lost one: no missions are uploaded and the menu is
    // not loaded.
    EXPECT_EQ(store.missionUploads, 0);
}

TEST_F(SessionTest, LagIsHalfTheMeasuredRoundTrip) {
    EXPECT_EQ(sfs->clientServerLag, 0);
    platform::gameclient::Event e;
    e.type = EventType::PingPong;
    // Integer division rounds down: 101 gives 50 and 1 gives 0.
    for (auto [roundTrip, oneWay] : std::vector<std::pair<int, int>>{{101, 50}, {100, 50}, {1, 0}, {0, 0}}) {
        e.lagValue = roundTrip;
        sfs->OnPingPong(e);
        EXPECT_EQ(sfs->clientServerLag, oneWay) << roundTrip;
    }
}

TEST_F(SessionTest, LagFollowsTheMonitorOnTheWire) {
    peer.SetHandler([](const wire::Message& m) {
        // Action 29 is the lag ping. Holding its answer back for 30 ms gives the round trip a
        // known lower bound; loopback adds an amount that cannot be fixed, so there is no upper
        // one.
        if (m.controller == 0 && m.action == 29) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return Answer(m);
    });
    SignIn();
    int measured = -1;
    SFSManager::sfs().AddEventListener(EventType::PingPong, [&](const auto& e) { measured = e.lagValue; });
    // The session switched the monitor on at its default pace; a quicker one keeps the test short.
    ASSERT_TRUE(SFSManager::sfs().EnableLagMonitor(true, std::chrono::milliseconds(100), 1));
    ASSERT_TRUE(Step([&] { return measured >= 0; }));
    EXPECT_GE(measured, 30);
    EXPECT_EQ(sfs->clientServerLag, measured / 2);
    SFSManager::sfs().RemoveAllEventListeners();  // the test listener dies with this test
}

// The two references live side by side: an arena join fills ArenaRoom and leaves CurrentRoom on
// the lobby, while isLobby turns false.
TEST_F(SessionTest, JoiningAnArenaRoomKeepsTheLobbyRoomAndLeavesTheLobbyState) {
    SignIn();
    ASSERT_TRUE(SFSManager::sfs().SendJoinRoom("arena_1"));
    ASSERT_TRUE(Step([&] { return network->ArenaRoom.has_value(); }));
    EXPECT_EQ(network->ArenaRoom->id, kArenaId);
    EXPECT_EQ(network->ArenaRoom->group, "arena");
    ASSERT_TRUE(network->CurrentRoom);
    EXPECT_EQ(network->CurrentRoom->id, TestPeer::kLobbyId);
    EXPECT_FALSE(sfs->isLobby);
    EXPECT_TRUE(sfs->isLogInSfs);
}

TEST_F(SessionTest, LosingTheConnectionInARoomUploadsMissionsFlagsTheKickAndLoadsTheMenu) {
    SignIn();
    app.scenes().LoadScene(GlobalData::scenePlayCoin);
    app.Step(0.01);
    ASSERT_EQ(app.scenes().ActiveSceneName(), GlobalData::scenePlayCoin);

    peer.CloseClient();
    ASSERT_TRUE(Step([&] { return store.isKick; }));
    EXPECT_EQ(store.missionUploads, 1);
    ASSERT_TRUE(Step([&] { return app.scenes().ActiveSceneName() == GlobalData::sceneMenu; }));
    // The session and the room references came along; nothing reconnects.
    EXPECT_EQ(SFSManager::instance, sfs);
    EXPECT_EQ(NetworkManager::instance, network);
    // Time enough for a reconnect or a second upload to show.
    app.RunFrames(20, 0.02);
    EXPECT_FALSE(SFSManager::sfs().IsConnected());
    EXPECT_EQ(Received(0, 0).size(), 1u);
    EXPECT_EQ(store.missionUploads, 1);
}

TEST_F(SessionTest, LosingTheConnectionWithoutTheLaterOwnersStillReachesTheMenu) {
    // Takes away the store that would record the kick and the uploads, so the way to the menu must
    // not depend on it.
    ICatalogueStore::Instance.Reset();
    SignIn();
    peer.CloseClient();
    ASSERT_TRUE(Step([&] { return app.scenes().ActiveSceneName() == GlobalData::sceneMenu; }));
    EXPECT_FALSE(store.isKick);
    EXPECT_EQ(store.missionUploads, 0);
}

TEST_F(SessionTest, ServerLogoutShowsTheSignInPanel) {
    SignIn();
    peer.Push(wire::LogoutReply("Lagoonia"));
    ASSERT_TRUE(Step([&] { return menu.logOuts == 1; }));
    EXPECT_EQ(UserManager::UserName, "alice");  // the profile is not reset here
}

TEST_F(SessionTest, QuittingLogsOutAndDisconnectsWithoutTheLostConnectionPath) {
    SignIn();
    app.Quit();
    // Waits for the logout, action 2, to reach the server; the frames after it give the disconnect
    // time to be mistaken for a lost connection.
    ASSERT_TRUE(Step([&] { return !Received(0, 2).empty(); }));
    app.RunFrames(10, 0.02);
    EXPECT_FALSE(SFSManager::sfs().IsConnected());
    EXPECT_FALSE(store.isKick);
    EXPECT_EQ(store.missionUploads, 0);
    EXPECT_NE(app.scenes().ActiveSceneName(), GlobalData::sceneMenu);
}

TEST_F(SessionTest, ARecordingHoldsWhatTheSessionHeardAndSentInOrderWithoutItsSecrets) {
    const auto file = std::filesystem::temp_directory_path() / ("finshot-session-" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    {
        // The block ends the recorder's life before its file is read back.
        auto recorder = client::record::VisitRecorder::Open(file.string(), {"127.0.0.1", 0, peer.port()}, error);
        ASSERT_TRUE(recorder) << error;
        SignIn();
        sfs->SendSentToken();
        WaitRequests(1);
    }
    const auto recording = client::record::ReadRecording(file.string(), error);
    // Removed before the assertion, so a failed read leaves no file behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(recording) << error;
    EXPECT_EQ(recording->header["user"], "alice");
    std::vector<std::string> types;
    // Scene lines are skipped, as the check is about the order of the session's own traffic.
    for (const auto& line : recording->lines)
        if (line.type != "scene") types.push_back(line.type);
    EXPECT_EQ(types, (std::vector<std::string>{"connection", "login", "join", "out"}));
    EXPECT_EQ(recording->lines.back().fields["cmd"], "sent_token");
    EXPECT_EQ(recording->lines.back().fields["params"]["token"], "***");
    EXPECT_EQ(recording->lines.back().fields["room"], "lobby");
}

TEST_F(SessionTest, FedByAReplayTheSessionHandsOverItsEventsAndNeverConnects) {
    int pumped = 0;
    // Takes the place of the network: the session calls it as frames run, and it delivers one ping
    // on the first call. With a source set, Login() opens no connection.
    SFSManager::eventSource = [&] {
        if (++pumped != 1) return;
        platform::gameclient::Event ping;
        ping.type = EventType::PingPong;
        ping.lagValue = 80;
        SFSManager::instance->Deliver(ping);
    };
    sfs->Login();
    app.RunFrames(5, 0.01);
    // The source is static and refers to pumped, so it is cleared before that goes away.
    SFSManager::eventSource = nullptr;
    EXPECT_GE(pumped, 5);
    EXPECT_EQ(sfs->clientServerLag, 40);
    EXPECT_FALSE(SFSManager::sfs().IsConnected());
    EXPECT_TRUE(Received(0, 0).empty()) << "no handshake reached the server";
}
