// The arena over loopback with our own game-server client and the SQLite ledger: refused
// requests, a lone player's stake given back, the bullet limit, and invitations.
#include "ArenaServer.h"

#include <nlohmann/json.hpp>

using namespace finshot;
using namespace finshot::server;
using namespace finshot::server::testing;
using namespace std::chrono_literals;
using platform::typed::Object;
using finshot::server::testing::arena::ArenaServer;
using finshot::server::testing::arena::Gamer;
using finshot::server::testing::arena::Quick;

namespace {

// Plays the arena as a client would: a Gamer signs in, queues with a stake, and the test reads the
// replies and pushed commands in the order the server sends them, with the balance in storage as
// the second witness. An accepted request takes the stake from the balance at once; a refund or
// the match's result brings money back. Phase lengths come from Quick(), and a test lengthens the
// finding phase where the queue must not run out under it. Commands of one name are read one after
// another, so earlier ones must be consumed before a later one can be checked.
TEST(ArenaPlay, RefusedRequestsHoldNothing) {
    ArenaOptions o = Quick();
    o.findSeconds = 30;
    ArenaServer s(o);
    Gamer a, poor;
    ASSERT_TRUE(a.SignIn(s, "arenaa1", 20000));
    ASSERT_TRUE(poor.SignIn(s, "arenap1", 4999));

    // The balance of 20000 would cover 7000, so the refusal can only be about the amount itself.
    auto res = a.Queue(7000);  // not a stake on offer
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 0);
    EXPECT_EQ(res->GetText("code"), "arena_failed_607");

    // One diamond short of the stake, the nearest balance that must still be refused.
    res = poor.Queue(5000);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 0);
    EXPECT_EQ(res->GetUtfString("message"), "You need at least 5000 diamonds for this arena.");
    EXPECT_EQ(s.Balance("arenap1"), 4999);

    res = a.Queue(5000);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 1);
    EXPECT_EQ(res->GetInt("bet"), 5000);
    EXPECT_EQ(s.Balance("arenaa1"), 15000);  // held
    // The remaining 15000 would pay for this stake, so the refusal comes from the place already
    // held in the queue and not from the money.
    res = a.Queue(10000);                     // already queued
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetText("code"), "arena_failed_608");
    EXPECT_EQ(s.Balance("arenaa1"), 15000);
}

TEST(ArenaPlay, ALonePlayerGetsTheStakeBackWhenTheWaitEnds) {
    ArenaServer s(Quick());
    Gamer a;
    ASSERT_TRUE(a.SignIn(s, "arenaa2", 6000));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    const auto count = a.p.WaitCommand("user_join_arena");
    ASSERT_TRUE(count);
    EXPECT_EQ(count->GetInt("total_user"), 1);
    const auto phase = a.p.WaitCommand("phase_arena");
    ASSERT_TRUE(phase);
    EXPECT_EQ(phase->GetUtfString("name"), "Find_User");
    // The player has not asked to leave: the server sends this itself when the finding phase ends
    // with nobody else there.
    const auto out = a.p.WaitCommand("res_user_out_room", 10s);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetInt("message_code"), 1);
    EXPECT_TRUE(a.WaitGem(6000)) << "no balance of 6000 pushed after the refund";
    EXPECT_EQ(s.Balance("arenaa2"), 6000);
    // The newest entry comes first: the refund, the hold before it, and the credit that funded the
    // account.
    EXPECT_EQ(s.Reasons("arenaa2"), (std::vector<std::string>{"arena_refund", "arena_hold", "admin"}));
    EXPECT_TRUE(s.storage->AuditLedger()->empty());
}

// The zone's io_context may stop before the server does: the stop then runs on the owner's
// thread, and a queued stake goes back as it does in an orderly stop.
TEST(ArenaPlay, AQueuedStakeGoesBackWhenTheServerStopsAfterItsZone) {
    ArenaOptions o = Quick();
    o.findSeconds = 600;
    ArenaServer s(o);
    Gamer a;
    ASSERT_TRUE(a.SignIn(s, "arenaa5", 6000));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    ASSERT_EQ(s.Balance("arenaa5"), 1000);
    // Stop() is not called: only the io_context is stopped, so giving the stake back is left to
    // the server's destruction on this thread.
    s.io.stop();
    s.thread.join();
    s.server.reset();
    EXPECT_EQ(s.Balance("arenaa5"), 6000);
    EXPECT_TRUE(s.storage->AuditLedger()->empty());
}

TEST(ArenaPlay, ShotsOnlyInTheRunAndNoMoreThanTheBullets) {
    ArenaServer s(Quick());
    Gamer a, b;
    ASSERT_TRUE(a.SignIn(s, "arenaa3", 5000));
    ASSERT_TRUE(b.SignIn(s, "arenab3", 5000));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    ASSERT_EQ(b.Queue(5000)->GetInt("message_code"), 1);
    Object shot;
    shot.PutInt("angel", 90).PutUtfString("bullettype", "bullet5000").PutUtfString("uid", "arenaa3");
    // The refused shot must cost nothing: the roster below still shows 300, and three shots are
    // taken later.
    ASSERT_TRUE(a.ToArena("user_shoot", shot));  // before the match
    auto early = a.p.WaitCommand("res_user_shoot");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->GetInt("message_code"), 0);

    const auto roster = a.p.WaitCommand("all_user_arena", 10s);
    ASSERT_TRUE(roster);
    const auto users = nlohmann::json::parse(roster->GetUtfString("users"));
    const auto& list = users.at("list");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["coin"], 300);  // 3 bullets
    // Phases before the run are announced with the same command, so they are read and passed over;
    // a missing announcement ends the test.
    for (;;) {
        const auto phase = a.p.WaitCommand("phase_arena", 10s);
        ASSERT_TRUE(phase);
        if (phase->GetUtfString("name") == "Run") break;
    }
    // The match's fish come as a room's do: with the room tick they were spawned at.
    const auto opening = a.p.WaitCommand("add_fish");
    ASSERT_TRUE(opening);
    ASSERT_TRUE(opening->HasKey("tick"));
    EXPECT_EQ(opening->GetLong("tick"), 0);
    // All four shots go out before any reply is read. Replies come in the order of the shots, so
    // the first three are taken and the fourth finds no bullets left.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(a.ToArena("user_shoot", shot));
    for (int left : {2, 1, 0}) {
        const auto echo = a.p.WaitCommand("res_user_shoot");
        ASSERT_TRUE(echo);
        EXPECT_EQ(echo->GetInt("message_code"), 1);
        // Each bullet is worth 100 coin: 300 at the start, then 200, 100 and 0.
        EXPECT_EQ(echo->GetInt("coin"), left * 100);
        EXPECT_EQ(echo->GetInt("angel"), 90);
        EXPECT_EQ(echo->GetUtfString("user"), "arenaa3");
    }
    const auto fourth = a.p.WaitCommand("res_user_shoot");
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->GetInt("message_code"), 0);

    // The result, then the settlement on the ledger: the pool of two, all of it paid out.
    std::optional<Object> result;
    // A timeout ends the loop with result still empty, which the check after it reports.
    while (auto phase = a.p.WaitCommand("phase_arena", 10s))
        if (phase->GetUtfString("name") == "Result") {
            result = phase;
            break;
        }
    ASSERT_TRUE(result);
    std::int64_t paid = 0;
    const auto winners = nlohmann::json::parse(result->GetUtfString("result"));
    for (const auto& w : winners.at("list")) paid += w["reward"].get<std::int64_t>();
    // Two stakes of 5000 make 10000, of which 9500 is paid out. Who wins depends on the play, so
    // only the sum is checked.
    EXPECT_EQ(paid, 9500) << result->GetUtfString("result");
    // Both players staked all they had and stood at 0, so their balances together are exactly the
    // rewards.
    EXPECT_EQ(s.Balance("arenaa3") + s.Balance("arenab3"), 9500);
    EXPECT_TRUE(s.storage->AuditLedger()->empty());
}

TEST(ArenaPlay, AnInvitationJoinsTheInvitersGroup) {
    ArenaOptions o = Quick();
    o.invite = true;
    o.findSeconds = 30;
    ArenaServer s(o);
    Gamer a, b;
    ASSERT_TRUE(a.SignIn(s, "arenaa4", 5000));
    ASSERT_TRUE(b.SignIn(s, "arenab4", 5000));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    const auto invite = b.p.WaitCommand("invite_user_arena");
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->GetText("code"), "arena_invite_601");
    EXPECT_EQ(invite->GetInt("bet"), 5000);
    const std::string room = invite->GetText("room");
    EXPECT_FALSE(room.empty());

    Object wrong;
    // The bet is right and only the room name is wrong, so the refusal is about the group.
    wrong.PutUtfString("Room_Name", "arena_5000_99").PutInt("bet", 5000);
    b.p.Send("valid_request_arena", wrong);
    auto res = b.p.WaitCommand("res_user_join_arena");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetText("code"), "arena_failed_605");

    Object accept;
    accept.PutUtfString("Room_Name", room).PutInt("bet", 5000);
    b.p.Send("valid_request_arena", accept);
    res = b.p.WaitCommand("res_user_join_arena");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 1);
    // The inviter hears the group grow to two (its earlier counts come first).
    bool two = false;
    // Counts below two are skipped; if none arrives for 10 seconds the loop breaks and the check
    // below fails.
    while (!two)
        if (auto count = a.p.WaitCommand("user_join_arena", 10s)) two = count->GetInt("total_user") == 2;
        else break;
    EXPECT_TRUE(two);

    // Leaving the queue: the stake back, the others told.
    ASSERT_TRUE(b.ToArena("user_out_room"));
    const auto out = b.p.WaitCommand("res_user_out_room");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetInt("message_code"), 1);
    // Joining by invitation holds the stake as queueing does: b went from 5000 to 0, and the
    // refund restores the 5000.
    EXPECT_TRUE(b.WaitGem(5000)) << "no balance of 5000 pushed after the refund";
    EXPECT_EQ(s.Balance("arenab4"), 5000);
}

}  // namespace
