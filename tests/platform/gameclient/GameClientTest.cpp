/*
 * Runs a GameClient against a scripted TestPeer over loopback TCP. Network traffic becomes queued
 * events that reach listeners when ProcessEvents is called, so the tests pump the client from
 * their own thread and examine what Recorder collected. Session bundles peer, client and recorder,
 * and can bring them to the point where the user has joined the lobby. Order matters: handshake,
 * then login, then room join, and a login or join request made in the wrong state returns false.
 * Several tests swap the peer's handler or send raw bytes to produce refusals, silence and broken
 * streams.
 */
#include "TestPeer.h"

#include "platform/gameclient/GameClient.h"
#include "platform/log/Log.h"
#include "platform/wire/PasswordHash.h"
#include "platform/wire/Replies.h"
#include "platform/wire/Requests.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform::gameclient;
namespace wire = platform::wire;
using platform::typed::Object;
using namespace std::chrono_literals;

namespace {

// Records every event a client delivers, and on which thread.
struct Recorder {
    // The listeners capture this, so a Recorder must stay at its address for as long as the client
    // may deliver events.
    explicit Recorder(GameClient& client) {
        // PumpUntil can find the types listed here and no others; waiting for a type left out
        // would run into the timeout.
        for (EventType t : {EventType::Connection, EventType::ConnectionLost, EventType::Login, EventType::LoginError,
                            EventType::Logout, EventType::RoomJoin, EventType::RoomJoinError,
                            EventType::UserEnterRoom, EventType::ExtensionResponse, EventType::PingPong})
            client.AddEventListener(t, [this](const Event& e) {
                // The event is copied, so it can be examined after the callback has returned.
                events.push_back(e);
                threads.push_back(std::this_thread::get_id());
            });
    }
    std::vector<Event> events;
    std::vector<std::thread::id> threads;
};

// Delivers events until one of `type` arrives (returned) or the wait gives up.
std::optional<Event> PumpUntil(GameClient& client, Recorder& rec, EventType type, std::size_t from = 0,
                               std::chrono::milliseconds timeout = 5s) {
    // The deadline is compared after a pump and a scan, so even a zero timeout looks at the queue
    // once.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        client.ProcessEvents();
        // Scanning starts at `from`, so callers can pass the current event count as a mark and
        // wait for a new event of a type already seen. The earliest match is returned, and later
        // events may have been recorded by then too.
        for (std::size_t i = from; i < rec.events.size(); ++i)
            if (rec.events[i].type == type) return rec.events[i];
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(2ms);
    }
}

// The order of the members matters: rec is initialised from client, and on destruction the client
// goes before the peer it talks to.
struct Session {
    TestPeer peer;
    GameClient client;
    Recorder rec{client};

    explicit Session(ClientOptions options = {}) : client(std::move(options)) {}

    // ASSERT macros leave by a plain return, so this has to return void, and a failure here ends
    // the helper but not the test that called it.
    void ConnectAndLogIn() {
        // Connect does not report the outcome itself; success or failure arrives as a Connection
        // event.
        client.Connect("127.0.0.1", peer.port());
        auto connected = PumpUntil(client, rec, EventType::Connection);
        ASSERT_TRUE(connected && connected->success);
        ASSERT_TRUE(client.SendLogin("alice", "", "Lagoonia"));
        ASSERT_TRUE(PumpUntil(client, rec, EventType::Login));
        ASSERT_TRUE(client.SendJoinRoom("lobby"));
        ASSERT_TRUE(PumpUntil(client, rec, EventType::RoomJoin));
    }
};

}  // namespace

TEST(GameClient, FullSessionOnLoopback) {
    Session s;
    // The peer holds its handshake reply: until it comes the client is not connected.
    s.peer.SetHandler([](const wire::Message&) { return std::vector<wire::Message>{}; });
    s.client.Connect("127.0.0.1", s.peer.port());
    // Once the hello has arrived the TCP connection is up, but without a handshake reply the
    // client must not yet call itself connected.
    const auto hello = s.peer.Received(1).at(0);
    EXPECT_FALSE(s.client.IsConnected());
    // The default answers go back in before the held reply is pushed, because the login that
    // follows needs one.
    s.peer.SetHandler(TestPeer::DefaultAnswer);
    for (const auto& reply : TestPeer::DefaultAnswer(hello)) s.peer.Push(reply);
    const auto connected = PumpUntil(s.client, s.rec, EventType::Connection);
    ASSERT_TRUE(connected);
    EXPECT_TRUE(connected->success);
    EXPECT_TRUE(s.client.IsConnected());
    EXPECT_EQ(hello.action, 0);
    EXPECT_EQ(hello.params.GetUtfString("api"), "1.8.6");

    ASSERT_TRUE(s.client.SendLogin("alice", "", "Lagoonia"));
    const auto login = PumpUntil(s.client, s.rec, EventType::Login);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->zone, "Lagoonia");
    EXPECT_EQ(login->user->id, TestPeer::kUserId);
    EXPECT_TRUE(s.client.GetRoomByName("lobby").has_value());  // from the login room list
    // The second login is turned down by the return value, without waiting for an error event.
    EXPECT_FALSE(s.client.SendLogin("alice", "", "Lagoonia"));  // already logged in

    ASSERT_TRUE(s.client.SendJoinRoom("lobby"));
    const auto joined = PumpUntil(s.client, s.rec, EventType::RoomJoin);
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->room->name, "lobby");
    EXPECT_EQ(joined->room->id, TestPeer::kLobbyId);
    EXPECT_EQ(joined->room->group, "default");
    EXPECT_TRUE(joined->room->isJoined);
    ASSERT_EQ(joined->room->users.size(), 1u);
    EXPECT_TRUE(joined->room->users[0].isItMe);
    EXPECT_EQ(s.client.LastJoinedRoom()->name, "lobby");

    Object params;
    params.PutUtfString("username", "alice");
    ASSERT_TRUE(s.client.SendExtensionRequest({"get_coin", params, s.client.GetRoomByName("lobby")}));
    const auto reply = PumpUntil(s.client, s.rec, EventType::ExtensionResponse);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->cmd, "res_get_coin");
    EXPECT_EQ(reply->params.GetInt("gem"), 1500);
    ASSERT_TRUE(reply->room);
    EXPECT_EQ(reply->room->name, "lobby");
    // The fourth message the peer received, after the handshake, the login and the room join.
    const auto sent = s.peer.Received(4).at(3);
    EXPECT_EQ(sent.controller, 1);
    // The room id travels in r and the caller's own parameters are nested under p, so they cannot
    // collide.
    EXPECT_EQ(sent.params.GetInt("r"), TestPeer::kLobbyId);
    EXPECT_EQ(sent.params.GetObject("p").GetUtfString("username"), "alice");

    ASSERT_TRUE(s.client.EnableLagMonitor(true, 30ms, 10));
    const auto lag = PumpUntil(s.client, s.rec, EventType::PingPong);
    ASSERT_TRUE(lag);
    EXPECT_GE(lag->lagValue, 0);
    EXPECT_LT(lag->lagValue, 1000);
    // Switched off so that no further lag events mix with those checked below; the kick section
    // relies on an exact index.
    s.client.EnableLagMonitor(false);

    // Without the mark PumpUntil would return the res_get_coin response, which is already
    // recorded.
    std::size_t mark = s.rec.events.size();
    s.peer.Push(wire::ExtensionResponse("get_token", {}));
    const auto push = PumpUntil(s.client, s.rec, EventType::ExtensionResponse, mark);
    ASSERT_TRUE(push);
    EXPECT_EQ(push->cmd, "get_token");
    // This response was built without a room, so the event has none, unlike the reply to the
    // request sent with the lobby.
    EXPECT_FALSE(push->room);

    s.peer.Push(wire::UserEnterRoom(TestPeer::kLobbyId, wire::UserData{43, "bob", 1, 0, {}}));
    s.peer.Push(wire::UserEnterRoom(999, wire::UserData{44, "carol", 1, 0, {}}));  // unknown room: dropped
    const auto entered = PumpUntil(s.client, s.rec, EventType::UserEnterRoom);
    ASSERT_TRUE(entered);
    EXPECT_EQ(entered->user->name, "bob");
    // Two users: alice, who was there from the join, and bob.
    EXPECT_EQ(s.client.GetRoomByName("lobby")->users.size(), 2u);

    // A kick: what came with the notice is still delivered, then the connection is lost.
    mark = s.rec.events.size();
    s.peer.Push(wire::ExtensionResponse("Drop_User", Object().PutUtfString("reason", "bye")));
    s.peer.Push(wire::ClientDisconnection(wire::DisconnectReason::Kick));
    const auto lost = PumpUntil(s.client, s.rec, EventType::ConnectionLost, mark);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->reason, "kick");
    // The first event after the mark is the extension response itself, so it was delivered ahead
    // of the loss.
    EXPECT_EQ(s.rec.events[mark].cmd, "Drop_User");
    EXPECT_FALSE(s.client.IsConnected());
    EXPECT_FALSE(s.client.IsLoggedIn());
    // Losing the connection clears the session, room list included, so a lobby that was known
    // before is no longer found.
    EXPECT_FALSE(s.client.GetRoomByName("lobby"));

    // Listeners must run on the thread that calls ProcessEvents, which here is the test's own.
    for (auto id : s.rec.threads) EXPECT_EQ(id, std::this_thread::get_id());
    // Two entries, not three: the event for the unknown room was never raised.
    EXPECT_EQ(std::count_if(s.rec.events.begin(), s.rec.events.end(),
                            [](const Event& e) { return e.type == EventType::UserEnterRoom; }),
              1);
}

TEST(GameClient, EventsWaitForProcessEvents) {
    Session s;
    s.client.Connect("127.0.0.1", s.peer.port());
    ASSERT_TRUE(s.peer.Received(1).size() == 1);
    // The peer has the hello by now; the pause gives its reply time to come back and be queued,
    // and still nothing may be delivered.
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(s.rec.events.empty());
    s.client.ProcessEvents();
    // A single ProcessEvents call delivers the event that was waiting.
    ASSERT_EQ(s.rec.events.size(), 1u);
    EXPECT_EQ(s.rec.events[0].type, EventType::Connection);
}

TEST(GameClient, RefusedConnectionReportsFailure) {
    std::uint16_t closedPort;
    {
        // The peer is destroyed at the end of this block, which leaves a port number that nobody
        // listens on.
        TestPeer gone;
        closedPort = gone.port();
    }
    GameClient client;
    Recorder rec(client);
    client.Connect("127.0.0.1", closedPort);
    const auto e = PumpUntil(client, rec, EventType::Connection);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->success);
    EXPECT_FALSE(e->errorMessage.empty());
    EXPECT_FALSE(client.IsConnected());
    // Without a connection the request is refused through the return value.
    EXPECT_FALSE(client.SendExtensionRequest({"get_coin", {}, std::nullopt}));
}

TEST(GameClient, RefusedHandshakeLoginAndJoin) {
    {
        Session s;
        s.peer.SetHandler([](const wire::Message&) {
            return std::vector<wire::Message>{wire::ErrorReply(0, 0, {"1.8.6", "2.0.0"})};
        });
        s.client.Connect("127.0.0.1", s.peer.port());
        const auto e = PumpUntil(s.client, s.rec, EventType::Connection);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->success);
        // Code 0 is a real error here, so a refusal has to be read from the success flag and not
        // from a nonzero code.
        EXPECT_EQ(e->errorCode, 0);
        // The texts given to ErrorReply end up in the message, so a version mismatch names the
        // version.
        EXPECT_NE(e->errorMessage.find("2.0.0"), std::string::npos);
        EXPECT_FALSE(s.client.IsConnected());
    }
    {
        Session s;
        s.client.Connect("127.0.0.1", s.peer.port());
        ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Connection));
        ASSERT_TRUE(s.client.SendLogin("alice", "", "Nowhere"));
        const auto e = PumpUntil(s.client, s.rec, EventType::LoginError);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->errorCode, 1);
        EXPECT_EQ(e->errorMessage, "Requested zone Nowhere does not exist");
        EXPECT_TRUE(s.client.IsConnected());  // a refused login keeps the connection
        EXPECT_FALSE(s.client.SendJoinRoom("lobby"));  // not logged in
    }
    {
        Session s;
        s.ConnectAndLogIn();
        // The request itself goes out, hence true; the refusal comes back later as a
        // RoomJoinError.
        ASSERT_TRUE(s.client.SendJoinRoom("nowhere"));
        const auto e = PumpUntil(s.client, s.rec, EventType::RoomJoinError);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->errorCode, 22);
    }
}

TEST(GameClient, PasswordIsHashedWithTheTokenAndNeverLogged) {
    finshot::log::Capture log;
    Session s;
    // Debug output is on so that the messages are logged; the check for the login line below shows
    // that the log was active.
    s.client.SetDebug(true);
    s.client.Connect("127.0.0.1", s.peer.port());
    ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Connection));
    ASSERT_TRUE(s.client.SendLogin("alice", "secret", "Lagoonia"));
    ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Login));
    // Computed from the peer's token and the same password, so it must equal the pw field of the
    // login, the second message received.
    const std::string hash = wire::LoginPasswordField(TestPeer::kToken, "secret");
    EXPECT_EQ(s.peer.Received(2).at(1).params.GetUtfString("pw"), hash);
    EXPECT_TRUE(log.Contains("gameclient -> c=0 a=1"));
    EXPECT_FALSE(log.Contains("secret"));
    // The hash is kept out of the log as well as the password, since it is what travels as pw.
    EXPECT_FALSE(log.Contains(hash));
}

TEST(GameClient, PeerSendingGarbageClosesTheConnection) {
    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"unknown type", {0x80, 0x00, 0x05, 0x12, 0x00, 0x01, 0x00, 0x00}},
        {"huge length", {0x88, 0x7f, 0xff, 0xff, 0xff}},
        {"text frame", {'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '2', '0', '0'}},
    };
    for (const auto& [name, bytes] : cases) {
        // A fresh session for each case, because the one before ended with its connection lost.
        Session s;
        s.ConnectAndLogIn();
        const std::size_t mark = s.rec.events.size();
        s.peer.SendRaw(bytes);
        const auto lost = PumpUntil(s.client, s.rec, EventType::ConnectionLost, mark);
        ASSERT_TRUE(lost) << name;
        // The reason stays the general one, and the detail is found in errorMessage.
        EXPECT_EQ(lost->reason, "unknown") << name;
        EXPECT_NE(lost->errorMessage.find("broken stream"), std::string::npos) << name << ": " << lost->errorMessage;
        EXPECT_FALSE(s.client.IsConnected());
    }
    // Garbage instead of a handshake reply fails the connection itself.
    Session s;
    // The hello goes unanswered, so the raw bytes below are the first thing the client receives.
    s.peer.SetHandler([](const wire::Message&) { return std::vector<wire::Message>{}; });
    s.client.Connect("127.0.0.1", s.peer.port());
    // Waits for the hello, so the bytes are not sent before the client has connected.
    s.peer.Received(1);
    s.peer.SendRaw({0x80, 0x00, 0x01, 0x13});
    const auto e = PumpUntil(s.client, s.rec, EventType::Connection);
    ASSERT_TRUE(e);
    EXPECT_FALSE(e->success);
}

TEST(GameClient, ServerClosingTheSocketIsAnUnknownLoss) {
    Session s;
    s.ConnectAndLogIn();
    // The socket closes without a disconnection notice, so there is no reason to pass on, unlike
    // the kick in the full session.
    s.peer.CloseClient();
    const auto lost = PumpUntil(s.client, s.rec, EventType::ConnectionLost);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->reason, "unknown");
}

TEST(GameClient, DisconnectAndReconnect) {
    Session s;
    s.ConnectAndLogIn();
    s.client.Disconnect();
    // A disconnect asked for by the client also ends in ConnectionLost, told apart by its reason.
    const auto lost = PumpUntil(s.client, s.rec, EventType::ConnectionLost);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->reason, "manual");
    EXPECT_FALSE(s.client.IsLoggedIn());

    // The mark skips the Connection event of the first connect, which would otherwise match at
    // once.
    const std::size_t mark = s.rec.events.size();
    s.client.Connect("127.0.0.1", s.peer.port());
    const auto again = PumpUntil(s.client, s.rec, EventType::Connection, mark);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->success);
    // Accepted again, so the earlier login left no state behind that would block a new one.
    EXPECT_TRUE(s.client.SendLogin("alice", "", "Lagoonia"));
}

TEST(GameClient, SilentServerTimesOutAndDisconnectMidConnectNeverHangs) {
    ClientOptions quick;
    // Far below the 5 seconds PumpUntil waits, so the client's own timeout comes first.
    quick.connectTimeout = 100ms;
    {
        Session s(quick);
        s.peer.SetHandler([](const wire::Message&) { return std::vector<wire::Message>{}; });
        s.client.Connect("127.0.0.1", s.peer.port());
        const auto e = PumpUntil(s.client, s.rec, EventType::Connection);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->success);
    }
    {
        Session s;
        s.peer.SetHandler([](const wire::Message&) { return std::vector<wire::Message>{}; });
        s.client.Connect("127.0.0.1", s.peer.port());
        // Waiting for the TCP connection places the Disconnect between connecting and the
        // handshake reply.
        ASSERT_TRUE(s.peer.ClientConnected());
        s.client.Disconnect();
        // An attempt that is cut short still ends with a failed Connection event, so whoever waits
        // for the outcome gets one.
        const auto e = PumpUntil(s.client, s.rec, EventType::Connection);
        ASSERT_TRUE(e);
        EXPECT_FALSE(e->success);
    }
    {
        // Destroyed while connecting, and with events never processed.
        TestPeer peer;
        peer.SetHandler([](const wire::Message&) { return std::vector<wire::Message>{}; });
        // Declared after the peer, so it is destroyed first, while the peer is still silent. The
        // check here is that the destructor returns.
        GameClient client;
        client.Connect("127.0.0.1", peer.port());
        client.Connect("127.0.0.1", peer.port());  // a second connect while one is pending is ignored
    }
}

TEST(GameClient, RequestsOverTheServerLimitAreNotSent) {
    Session s;
    s.peer.SetHandler([](const wire::Message& m) {
        // The handshake alone is replaced, to announce a limit of 300. The 400 characters below
        // exceed that but not the 1024, so the refusal must come from the 300.
        if (m.action == 0 && m.controller == 0) return std::vector<wire::Message>{wire::HandshakeReply("t", 1024, 300)};
        return TestPeer::DefaultAnswer(m);
    });
    s.client.Connect("127.0.0.1", s.peer.port());
    ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Connection));
    Object big;
    big.PutUtfString("s", std::string(400, 'x'));
    EXPECT_FALSE(s.client.SendExtensionRequest({"x", big, std::nullopt}));
    // The refused request did no harm to the connection: a small one still goes out, and without a
    // login.
    EXPECT_TRUE(s.client.SendExtensionRequest({"x", {}, std::nullopt}));
}

TEST(GameClient, LagMonitorNeedsLoginAndAveragesRoundTrips) {
    Session s;
    s.client.Connect("127.0.0.1", s.peer.port());
    ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Connection));
    EXPECT_FALSE(s.client.EnableLagMonitor(true, 20ms));
    s.client.SendLogin("alice", "", "Lagoonia");
    ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Login));

    // The server answers each ping only after a delay, so every round trip is at least that.
    s.peer.SetHandler([](const wire::Message& m) {
        // The sleep holds back the ping's answer on the peer's side, while the test goes on
        // pumping the client.
        if (m.action == 29) std::this_thread::sleep_for(40ms);
        return TestPeer::DefaultAnswer(m);
    });
    ASSERT_TRUE(s.client.EnableLagMonitor(true, 100ms, 3));
    std::size_t mark = s.rec.events.size();
    for (int i = 0; i < 3; ++i) {
        const auto lag = PumpUntil(s.client, s.rec, EventType::PingPong, mark);
        ASSERT_TRUE(lag);
        // If no round trip is shorter than 40 ms then no average of them is either, however many
        // samples it covers.
        EXPECT_GE(lag->lagValue, 40);
        // Moves past the event just seen, so the next round waits for a new one.
        mark = s.rec.events.size();
    }
    // Logging out stops it.
    s.client.SendLogout();
    ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Logout));
    mark = s.rec.events.size();
    // Running into the timeout is the pass here. 300 ms is three times the 100 ms given to the
    // monitor, long enough for a ping that was not stopped to show up.
    EXPECT_FALSE(PumpUntil(s.client, s.rec, EventType::PingPong, mark, 300ms));
}

TEST(GameClient, ListenersCanBeRemoved) {
    Session s;
    int calls = 0;
    const auto id = s.client.AddEventListener(EventType::Connection, [&](const Event&) { ++calls; });
    // Removes the other listener while the same event is being delivered. That one was added
    // earlier and has already run, so calls ends at 1.
    s.client.AddEventListener(EventType::Connection, [&](const Event&) { s.client.RemoveEventListener(EventType::Connection, id); });
    s.client.Connect("127.0.0.1", s.peer.port());
    ASSERT_TRUE(PumpUntil(s.client, s.rec, EventType::Connection));
    EXPECT_EQ(calls, 1);
    // This drops the Recorder's listeners too, so its event count must stay as it is from here on.
    s.client.RemoveAllEventListeners();
    s.client.Disconnect();
    // Gives the loss caused by Disconnect time to be queued, so that ProcessEvents has something
    // it could deliver.
    std::this_thread::sleep_for(50ms);
    const std::size_t before = s.rec.events.size();
    s.client.ProcessEvents();
    EXPECT_EQ(s.rec.events.size(), before);
}
