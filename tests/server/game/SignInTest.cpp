// Sign-in on the game server with our own client: token check, trust, second sign-in.
#include "TestServer.h"

#include "platform/log/Log.h"

using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;
using gc::EventType;

// Runs a game server inside the test process and drives it over TCP with one or more clients,
// checking what sign-in allows and forbids. A session logs into the zone, joins the lobby,
// receives "get_token" and answers it with a token; a reply with message_code 1 makes it trusted,
// and 0 leaves it untrusted. WaitCommand takes the oldest unread message of the given name and
// leaves others queued, so tests may read pushes out of arrival order. Where a test expects
// silence, it first waits for the reply to a later request on the same connection, then counts.
TEST(GameServerSignIn, FullSequenceThenLobbyCommandsAndCatalogues) {
    TestServer s;
    const std::string token = s.storage.AddAccount("alice01", 1500, 7);
    s.storage.SetPool("gold", 123456);
    s.storage.SetPool("gem", 789);
    Player p;

    ASSERT_TRUE(p.Connect(s.tcp()));
    ASSERT_TRUE(p.client.SendLogin("alice01", "", "Lagoonia"));
    const auto login = p.Wait(EventType::Login);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->zone, "Lagoonia");
    EXPECT_EQ(login->user->name, "alice01");
    ASSERT_TRUE(p.client.GetRoomByName("lobby"));  // sent in "rl"
    ASSERT_TRUE(p.client.SendJoinRoom("lobby"));
    const auto join = p.Wait(EventType::RoomJoin);
    ASSERT_TRUE(join);
    EXPECT_EQ(join->room->name, "lobby");
    // The room list already includes the joining player, so a lobby that was empty reports one
    // user, flagged as the client itself.
    ASSERT_EQ(join->room->users.size(), 1u);
    EXPECT_TRUE(join->room->users[0].isItMe);

    ASSERT_TRUE(p.WaitCommand("get_token"));  // pushed right after the join
    ASSERT_TRUE(p.SendToken("alice01", token));
    const auto res = p.WaitCommand("res_sent_token");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 1);
    EXPECT_TRUE(res->HasKey("FirebaseId"));
    EXPECT_TRUE(res->HasKey("PhoneNumber"));

    const auto func = p.WaitCommand("Update_Function");
    ASSERT_TRUE(func);
    EXPECT_EQ(func->GetUtfString("func"), "card,slot");
    const auto gold = p.WaitCommand("gold");
    const auto gem = p.WaitCommand("gem");
    ASSERT_TRUE(gold && gem);
    // The pushed pool travels as JSON text inside the "asyn" string, so it has to be parsed before
    // the number can be read.
    EXPECT_EQ(Object::FromJson(gold->GetUtfString("asyn")).GetInt("jackpot"), 123456);
    EXPECT_EQ(Object::FromJson(gem->GetUtfString("asyn")).GetInt("jackpot"), 789);

    ASSERT_TRUE(p.SendUser("get_coin", "alice01"));
    const auto coin = p.WaitCommand("update_coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->GetInt("gem"), 1500);
    EXPECT_EQ(coin->GetInt("key"), 7);

    ASSERT_TRUE(p.SendUser("update_jackpot_value", "alice01"));
    const auto jackpot = p.WaitCommand("res_update_jackpot_value");
    ASSERT_TRUE(jackpot);
    // The polled reply carries the pools as doubles directly in its parameters, unlike the push
    // above, so the type is checked as well as the value.
    EXPECT_EQ(jackpot->TypeOf("jackpot_gold"), platform::typed::Type::Double);
    EXPECT_DOUBLE_EQ(jackpot->GetDouble("jackpot_gold"), 123456.0);
    EXPECT_DOUBLE_EQ(jackpot->GetDouble("jackpot_gem"), 789.0);

    // The five catalogues in the client's order, each the catalogue set's own text.
    const auto& cat = *SharedCatalogues();
    const struct {
        const char* cmd;
        const char* key;
        std::string text;
    } catalogues[] = {
        {"version_bullet", "bullet", cat.BulletJson()},
        {"version_fish", "fish", cat.FishJson()},
        {"version_responsecode", "responsecode", cat.ResponseCodeJson()},
        {"version_path", "path", cat.PathJson()},
        {"version_quest", "quest", cat.QuestJson(3)},
    };
    // All five requests go out before any reply is read. The quest request alone carries a
    // parameter: date 3 must match the QuestJson(3) used for the expected text.
    for (const auto& c : catalogues) {
        Object params;
        if (std::string(c.cmd) == "version_quest") params.PutInt("date", 3);
        ASSERT_TRUE(p.Send(c.cmd, params));
    }
    for (const auto& c : catalogues) {
        const auto reply = p.WaitCommand(c.cmd);
        ASSERT_TRUE(reply) << c.cmd;
        EXPECT_EQ(reply->GetUtfString(c.key), c.text) << c.cmd;
        // Without this, an empty catalogue would match an empty reply and the comparison above
        // would pass while proving nothing.
        EXPECT_FALSE(c.text.empty()) << c.cmd;
    }
}

TEST(GameServerSignIn, CommandsBeforeTheTokenCheckAreRefused) {
    finshot::log::Capture log;  // before the server: sinks must not change while it logs
    TestServer s;
    const std::string token = s.storage.AddAccount("alice01", 1500);
    Player p;
    // Stops short of sending the token, so the session is in the lobby but not yet trusted.
    ASSERT_TRUE(p.LogInAndJoin(s.tcp(), "alice01"));
    ASSERT_TRUE(p.WaitCommand("get_token"));

    ASSERT_TRUE(p.SendUser("get_coin", "alice01"));
    ASSERT_TRUE(p.Send("version_fish"));
    ASSERT_TRUE(p.SendUser("update_jackpot_value", "alice01"));
    // The server handles requests in order: once the token reply is in, the refused ones
    // would have been answered already.
    ASSERT_TRUE(p.SendToken("alice01", token));
    ASSERT_TRUE(p.WaitCommand("res_sent_token"));
    EXPECT_EQ(p.Count("update_coin"), 0u);
    EXPECT_EQ(p.Count("version_fish"), 0u);
    EXPECT_EQ(p.Count("res_update_jackpot_value"), 0u);
    EXPECT_TRUE(log.Contains("\"get_coin\" refused before the token check"));

    // Once trusted, an unknown command is logged and ignored and the session carries on.
    ASSERT_TRUE(p.Send("no_such_command"));
    ASSERT_TRUE(p.SendUser("get_coin", "alice01"));
    // This reply also shows that the unknown command sent just before it has been handled, so its
    // log line can be checked next.
    EXPECT_TRUE(p.WaitCommand("update_coin"));
    EXPECT_TRUE(log.Contains("unknown command \"no_such_command\" ignored"));
}

TEST(GameServerSignIn, BadTokensAreRefused) {
    TestServer s;
    const std::string alice = s.storage.AddAccount("alice01", 1500);
    const std::string bob = s.storage.AddAccount("bobby01", 99);
    const std::string expired = s.storage.AddAccount("carol01", 5);
    // The token was really issued for carol01, so its expiry is what gets it refused, not an
    // unknown value.
    s.storage.ExpireToken(expired);

    const struct {
        const char* what;
        std::string name;
        std::string token;
    } cases[] = {
        {"forged", "alice01", "token-alice01-999"},
        {"empty", "alice01", ""},
        {"expired", "carol01", expired},
        {"another account's token", "alice01", bob},
        {"oversized", "alice01", std::string(4000, 'x')},  // larger packets close the connection
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new connection for each case, so no trust or unread reply carries over from the one
        // before.
        Player p;
        ASSERT_TRUE(p.LogInAndJoin(s.tcp(), c.name));
        ASSERT_TRUE(p.WaitCommand("get_token"));
        ASSERT_TRUE(p.SendToken(c.name, c.token));
        const auto res = p.WaitCommand("res_sent_token");
        ASSERT_TRUE(res);
        // A refusal is an ordinary reply with code 0 and a text for the player; the connection
        // stays open for another try.
        EXPECT_EQ(res->GetInt("message_code"), 0);
        EXPECT_FALSE(res->GetUtfString("message").empty());

        // Still untrusted: a balance request gets nothing, while a good token still works.
        ASSERT_TRUE(p.SendUser("get_coin", c.name));
        // Only the alice01 cases go on, since carol01 has no valid token to retry with. The second
        // token reply arrives after the server has handled the earlier get_coin, so a count of
        // zero means that request was dropped, not merely delayed.
        if (c.name == "alice01") {
            ASSERT_TRUE(p.SendToken("alice01", alice));
            const auto ok = p.WaitCommand("res_sent_token");
            ASSERT_TRUE(ok);
            EXPECT_EQ(ok->GetInt("message_code"), 1);
            EXPECT_EQ(p.Count("update_coin"), 0u);
        }
    }
}

TEST(GameServerSignIn, PayloadUserNameOfAnotherPlayerIsIgnored) {
    TestServer s(TestOptions(), 4);  // several io threads: the state stays on its strand
    const std::string alice = s.storage.AddAccount("alice01", 1500, 3);
    const std::string bob = s.storage.AddAccount("bobby01", 99, 1);
    Player a, b;
    ASSERT_EQ(a.SignIn(s.tcp(), "alice01", alice)->GetInt("message_code"), 1);
    ASSERT_EQ(b.SignIn(s.tcp(), "bobby01", bob)->GetInt("message_code"), 1);

    // Bob's session asks with Alice's name in the payload. The balances differ (99 and 1 against
    // 1500 and 3), so the reply shows which account was read: the one bound to the session by its
    // token.
    ASSERT_TRUE(b.SendUser("get_coin", "alice01"));
    const auto coin = b.WaitCommand("update_coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->GetInt("gem"), 99);
    EXPECT_EQ(coin->GetInt("key"), 1);
    EXPECT_EQ(a.Count("update_coin"), 0u);
}

TEST(GameServerSignIn, SecondSignInDropsTheFirstWithAReason) {
    TestServer s;
    const std::string token = s.storage.AddAccount("alice01", 1500);
    Player first, second;
    ASSERT_EQ(first.SignIn(s.tcp(), "alice01", token)->GetInt("message_code"), 1);

    // Logging into the zone with the same name does nothing to the first session yet.
    ASSERT_TRUE(second.LogInAndJoin(s.tcp(), "alice01"));
    ASSERT_TRUE(second.WaitCommand("get_token"));
    EXPECT_EQ(first.Count("Drop_User"), 0u);

    // The token check, not the zone login, is what replaces the older session: until it succeeds,
    // someone who only knows the name cannot push the player out.
    ASSERT_TRUE(second.SendToken("alice01", token));
    ASSERT_EQ(second.WaitCommand("res_sent_token")->GetInt("message_code"), 1);
    const auto drop = first.WaitCommand("Drop_User");
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->GetUtfString("reason"), TestOptions().replacedReason);
    // Two different reasons reach the first client: Drop_User carries the configurable text, while
    // the closing of the connection reports the fixed word "kick".
    const auto lost = first.Wait(EventType::ConnectionLost);
    ASSERT_TRUE(lost);
    EXPECT_EQ(lost->reason, "kick");

    // Dropping the first session must not take the account's trust away from the second, which
    // shares its name.
    ASSERT_TRUE(second.SendUser("get_coin", "alice01"));
    EXPECT_EQ(second.WaitCommand("update_coin")->GetInt("gem"), 1500);
}

TEST(GameServerSignIn, LogoutEndsTrustUntilTheNextTokenCheck) {
    TestServer s;
    const std::string token = s.storage.AddAccount("alice01", 1500);
    Player p;
    ASSERT_EQ(p.SignIn(s.tcp(), "alice01", token)->GetInt("message_code"), 1);
    ASSERT_TRUE(p.client.SendLogout());
    const auto out = p.Wait(EventType::Logout);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->zone, "Lagoonia");

    // Logs in again on the same connection, with no new Connect, so trust left over from before
    // the logout would show up here.
    ASSERT_TRUE(p.client.SendLogin("alice01", "", "Lagoonia"));
    ASSERT_TRUE(p.Wait(EventType::Login));
    ASSERT_TRUE(p.client.SendJoinRoom("lobby"));
    ASSERT_TRUE(p.Wait(EventType::RoomJoin));
    ASSERT_TRUE(p.WaitCommand("get_token"));
    // Sent before the new token on purpose. The server handles it first, so if logout had kept the
    // trust, an update_coin would arrive ahead of the token reply and be counted below.
    ASSERT_TRUE(p.SendUser("get_coin", "alice01"));
    ASSERT_TRUE(p.SendToken("alice01", token));
    ASSERT_EQ(p.WaitCommand("res_sent_token")->GetInt("message_code"), 1);
    EXPECT_EQ(p.Count("update_coin"), 0u);
}

TEST(GameServerSignIn, NotificationsGoToTrustedPlayersOnly) {
    TestServer s;
    const std::string token = s.storage.AddAccount("alice01", 1500);
    Player trusted, stranger;
    ASSERT_EQ(trusted.SignIn(s.tcp(), "alice01", token)->GetInt("message_code"), 1);
    // This player is in the lobby just like the trusted one but never sends a token, so being in
    // the room is not enough to receive the pushes.
    ASSERT_TRUE(stranger.LogInAndJoin(s.tcp(), "mallory"));

    s.server->Notify("Server restarts at midnight");
    const auto note = trusted.WaitCommand("notification");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->GetUtfString("message"), "Server restarts at midnight");

    s.server->SetFunctions("card");
    // The push from sign-in is still queued although the notification was read first. It must be
    // taken off before the new value "card" can be seen.
    EXPECT_EQ(trusted.WaitCommand("Update_Function")->GetUtfString("func"), "card,slot");  // the one after sign-in
    EXPECT_EQ(trusted.WaitCommand("Update_Function")->GetUtfString("func"), "card");
    // The pool is set before the push because PushJackpots sends what storage holds at that time.
    s.storage.SetPool("gem", 4242);
    s.server->PushJackpots();
    ASSERT_TRUE(trusted.WaitCommand("gem"));  // the one after sign-in
    EXPECT_EQ(Object::FromJson(trusted.WaitCommand("gem")->GetUtfString("asyn")).GetInt("jackpot"), 4242);

    EXPECT_EQ(stranger.Count("notification"), 0u);
    EXPECT_EQ(stranger.Count("Update_Function"), 0u);
    EXPECT_EQ(stranger.Count("gem"), 0u);
}

TEST(GameServerSignIn, JackpotPollsShareTheirReadsAndAnswerThePushedPools) {
    TestServer s;
    s.storage.SetPool("gold", 100);
    s.storage.SetPool("gem", 200);
    Player alice, bob;
    ASSERT_EQ(alice.SignIn(s.tcp(), "alice01", s.storage.AddAccount("alice01", 1500))->GetInt("message_code"), 1);
    ASSERT_EQ(bob.SignIn(s.tcp(), "bob0001", s.storage.AddAccount("bob0001", 1500))->GetInt("message_code"), 1);
    // Taken after both sign-ins, so that pool reads made for them are not counted against the
    // polls.
    const std::size_t before = s.storage.poolReads();

    // The client polls twice a second; many players polling must not each cost two reads.
    constexpr int kPolls = 20;
    // 20 rounds for two players make 40 polls; at two pools each, that would be 80 reads if every
    // poll went to storage.
    for (int i = 0; i < kPolls; ++i) {
        ASSERT_TRUE(alice.SendUser("update_jackpot_value", "alice01"));
        ASSERT_TRUE(bob.SendUser("update_jackpot_value", "bob0001"));
    }
    // Sharing reads must not lose answers: each player still gets one reply per poll, with both
    // pools filled in.
    for (Player* p : {&alice, &bob})
        for (int i = 0; i < kPolls; ++i) {
            const auto answer = p->WaitCommand("res_update_jackpot_value");
            ASSERT_TRUE(answer) << i;
            EXPECT_DOUBLE_EQ(answer->GetDouble("jackpot_gold"), 100.0);
            EXPECT_DOUBLE_EQ(answer->GetDouble("jackpot_gem"), 200.0);
        }
    // Fewer than 20 reads for 40 polls means that less than one read was made for every two polls.
    EXPECT_LT(s.storage.poolReads() - before, static_cast<std::size_t>(kPolls));  // 80 reads without sharing

    // A push (a win, another node's change) reads the pools: the next poll has the new value.
    s.storage.SetPool("gem", 4242);
    s.server->PushJackpots();
    ASSERT_TRUE(alice.WaitCommand("gem"));  // the one after sign-in
    // The first "gem" held the sign-in value of 200. Waiting for the second makes sure the push
    // has happened before the next poll is sent, so that poll must answer 4242 and not a shared
    // older value.
    ASSERT_TRUE(alice.WaitCommand("gem"));
    ASSERT_TRUE(alice.SendUser("update_jackpot_value", "alice01"));
    const auto after = alice.WaitCommand("res_update_jackpot_value");
    ASSERT_TRUE(after);
    EXPECT_DOUBLE_EQ(after->GetDouble("jackpot_gem"), 4242.0);
}
