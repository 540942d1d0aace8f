// What a raw client may not do in the arena: fire a dearer bullet than its table's, fire
// faster than the client does or keep more bullets in the air than a room allows, and
// flood the queue or the lobby with invitations.
#include "ArenaServer.h"

using namespace finshot;
using namespace finshot::server;
using namespace finshot::server::testing;
using namespace finshot::server::testing::arena;

namespace {

struct Match {
    ArenaServer s;
    Gamer a, b;
    explicit Match(GameServerOptions o) : s(std::move(o)) {
        EXPECT_TRUE(a.SignIn(s, "cheata1", 5000));
        EXPECT_TRUE(b.SignIn(s, "cheatb1", 5000));
        EXPECT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
        EXPECT_EQ(b.Queue(5000)->GetInt("message_code"), 1);
        EXPECT_TRUE(a.WaitPhase("Run"));
    }
    // Fires `n` shots at once; how many the server took.
    int Fire(int n, const std::string& bullet = "bullet5000") {
        Object shot;
        shot.PutInt("angel", 90).PutUtfString("bullettype", bullet);
        for (int i = 0; i < n; ++i) EXPECT_TRUE(a.ToArena("user_shoot", shot));
        int taken = 0;
        for (int i = 0; i < n; ++i) {
            const auto res = a.p.WaitCommand("res_user_shoot");
            if (!res) return -1;
            taken += res->GetInt("message_code") == 1;
        }
        return taken;
    }
};

GameServerOptions Options(ArenaOptions arena) {
    arena.runSeconds = 600;
    arena.bullets = 100;
    GameServerOptions o = ArenaServer::With(arena);
    return o;
}

TEST(ArenaCheats, OnlyTheTablesOwnBulletIsTaken) {
    ArenaOptions arena = Quick();
    arena.secondsPerShot = 0;
    Match m(Options(arena));
    EXPECT_EQ(m.Fire(1, "bullet15000"), 0);
    EXPECT_EQ(m.Fire(1, "bullet10000"), 0);
    EXPECT_EQ(m.Fire(1, "bullet100"), 0);  // not an arena bullet at all
    EXPECT_EQ(m.Fire(1, "bullet5000"), 1);
}

TEST(ArenaCheats, ShotsNoFasterThanTheClientFires) {
    ArenaOptions arena = Quick();
    arena.shotBurst = 3;
    arena.secondsPerShot = 3600;  // no refill within the test
    Match m(Options(arena));
    EXPECT_EQ(m.Fire(10), 3);
}

TEST(ArenaCheats, LiveBulletsAreCappedAsInTheRooms) {
    ArenaOptions arena = Quick();
    arena.secondsPerShot = 0;
    GameServerOptions o = Options(arena);
    o.rooms.maxBulletsPerSeat = 2;
    Match m(std::move(o));
    // The fish of a new match come in from the edges: no bullet fired now hits one at once.
    EXPECT_EQ(m.Fire(6), 2);
}

TEST(ArenaCheats, QueueAndLeaveCyclesAreThrottledAndLeavingAlwaysWorks) {
    ArenaOptions arena = Quick();
    arena.findSeconds = 600;
    arena.requestBurst = 3;
    arena.secondsPerRequest = 3600;
    ArenaServer s(arena);
    Gamer a;
    ASSERT_TRUE(a.SignIn(s, "floodq1", 5000));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    ASSERT_TRUE(a.ToArena("user_out_room"));
    ASSERT_EQ(a.p.WaitCommand("res_user_out_room")->GetInt("message_code"), 1);
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    ASSERT_TRUE(a.ToArena("user_out_room"));  // past the budget, and still out
    ASSERT_EQ(a.p.WaitCommand("res_user_out_room")->GetInt("message_code"), 1);
    const auto refused = a.Queue(5000);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->GetText("code"), "arena_failed_609");
    EXPECT_FALSE(refused->GetUtfString("message").empty());
    EXPECT_TRUE(a.WaitGem(5000));
    EXPECT_EQ(s.Balance("floodq1"), 5000);
    // Two holds and their refunds: the refused request wrote nothing.
    const auto reasons = s.Reasons("floodq1");
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), "arena_hold"), 2);
    EXPECT_EQ(std::count(reasons.begin(), reasons.end(), "arena_refund"), 2);
}

TEST(ArenaCheats, ASendersNewGroupsInviteTheLobbyOncePerWait) {
    ArenaOptions arena = Quick();
    arena.invite = true;
    arena.findSeconds = 600;
    arena.secondsPerInvite = 3600;
    arena.secondsPerRequest = 0;
    ArenaServer s(arena);
    Gamer a, b, c;
    ASSERT_TRUE(a.SignIn(s, "invitea1", 20000));
    ASSERT_TRUE(b.SignIn(s, "inviteb1", 0));
    ASSERT_TRUE(c.SignIn(s, "invitec1", 20000));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);
    ASSERT_EQ(b.p.WaitCommand("invite_user_arena")->GetInt("bet"), 5000);
    ASSERT_TRUE(a.ToArena("user_out_room"));
    ASSERT_TRUE(a.p.WaitCommand("res_user_out_room"));
    ASSERT_EQ(a.Queue(5000)->GetInt("message_code"), 1);  // a new group: no second invitation from a
    ASSERT_EQ(c.Queue(10000)->GetInt("message_code"), 1);  // another sender's is sent
    const auto next = b.p.WaitCommand("invite_user_arena");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetInt("bet"), 10000);
}

}  // namespace
