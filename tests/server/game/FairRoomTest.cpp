// A coin room's fairness record over loopback: the commitment before any strike, each
// shooter's verdicts, the reveal at the period's end and when the room empties, and every
// verdict recomputed from the revealed seed.
#include "LedgerServer.h"

#include "model/fair/StrikeDraw.h"

#include <map>

using namespace finshot;
using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;

namespace {

struct FairServer : LedgerServer {
    explicit FairServer(RoomOptions rooms) : LedgerServer("fair", WithRooms(std::move(rooms))) {}
    static GameServerOptions WithRooms(RoomOptions rooms) {
        GameServerOptions options = TestOptions();
        options.rooms = std::move(rooms);
        return options;
    }
};

// The strikes of every "fair_strikes" push received so far, by period.
std::map<std::int64_t, std::vector<model::fair::SeenStrike>> StrikesByPeriod(Player& p, std::vector<std::string>& ids) {
    std::map<std::int64_t, std::vector<model::fair::SeenStrike>> out;
    p.client.ProcessEvents();
    ids.clear();
    for (const auto& e : p.events) {
        if (e.type != gc::EventType::ExtensionResponse || e.cmd != "fair_strikes") continue;
        const Object& o = e.params;
        const auto& bullets = o.GetUtfStringArray("bullet");
        for (std::size_t i = 0; i < bullets.size(); ++i) {
            ids.push_back(bullets[i] + "/" + o.GetUtfStringArray("fish")[i]);
            const model::fair::StrikeFlags flags = model::fair::UnpackStrikeFlags(o.GetByteArray("flags")[i]);
            model::fair::SeenStrike s;
            s.input.fishClass = flags.fishClass;
            s.input.multiplier = o.GetIntArray("mult")[i];
            s.input.bet = o.GetLongArray("bet")[i];
            s.input.jackpotPool = o.GetLongArray("pool")[i];
            s.input.luckyBoxes = flags.luckyBoxes;
            s.killed = flags.killed;
            s.luckyBox = flags.luckyBox;
            s.pay = o.GetLongArray("pay")[i];
            out[o.GetLong("fair_period")].push_back(s);
        }
    }
    return out;
}

}  // namespace

TEST(FairRoom, EveryVerdictOfAPeriodFollowsFromItsRevealedSeed) {
    RoomOptions o;
    o.spawnEveryTicks = 10;
    o.maxFish = 80;
    o.maxBulletsPerSeat = 1000;
    o.fairPeriodTicks = 100;  // 2 s of room time
    FairServer s(o);
    Player p;
    ASSERT_TRUE(p.SignIn(s.server->TcpPort(), "alice01", s.Account("alice01", 1'000'000)));
    Object j;
    j.PutInt("room_type", 100);
    p.Send("user_join_room_gold", j);
    const auto joined = p.WaitCommand("res_user_join_room_gold");
    ASSERT_TRUE(joined && joined->GetInt("message_code") == 1);
    const std::string room = joined->GetUtfString("room_name");
    const std::int64_t period = joined->GetLong("fair_period");
    const std::string commit = joined->GetUtfString("fair_commit");
    EXPECT_EQ(joined->GetUtfString("fair_room"), room);
    EXPECT_EQ(commit.size(), 64u);
    // Running: not served, not even asked for by number.
    EXPECT_TRUE(s.storage->RevealedFairSeeds(room, period, 0, 10)->empty());
    auto inRoom = [&](const std::string& cmd, const Object& params = {}) {
        return p.client.SendExtensionRequest({cmd, params, p.client.GetRoomByName(room)});
    };
    inRoom("get_all_fish");
    const auto snap = p.WaitCommand("res_get_all_fish");
    ASSERT_TRUE(snap);
    EXPECT_EQ(snap->GetUtfString("fair_commit"), commit);

    // Fans of shots until the first period is revealed with strikes in it.
    std::optional<Object> reveal;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!reveal && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 15; ++i) {
            Object shot;
            shot.PutFloat("angle", 10.0f + 10.0f * static_cast<float>(i)).PutUtfString("bullettype", "bullet100").PutUtfString("username", "alice01");
            inRoom("user_shoot", shot);
        }
        reveal = p.WaitCommand("fair_reveal", 300ms);
    }
    ASSERT_TRUE(reveal) << "no reveal in 30 s";
    EXPECT_EQ(reveal->GetLong("fair_period"), period);
    EXPECT_EQ(reveal->GetUtfString("fair_commit"), commit);
    const auto seed = model::fair::SeedFromHex(reveal->GetUtfString("fair_seed"));
    ASSERT_TRUE(seed);
    EXPECT_EQ(model::fair::Commitment(*seed), commit);

    // The next period was announced with the reveal, under a new number and seed (the first
    // one only in the join reply).
    const auto next = p.WaitCommand("fair_commit");
    ASSERT_TRUE(next);
    EXPECT_GT(next->GetLong("fair_period"), period);
    EXPECT_NE(next->GetUtfString("fair_commit"), commit);
    EXPECT_DOUBLE_EQ(next->GetDouble("fair_rtp"), o.odds.returnToPlayer);

    // Every strike of the first period, decided again from the seed.
    std::vector<std::string> ids;
    const auto strikes = StrikesByPeriod(p, ids);
    ASSERT_TRUE(strikes.count(period)) << "no strike in the first period";
    std::size_t checked = 0, killed = 0;
    for (const auto& e : p.events) {
        if (e.type != gc::EventType::ExtensionResponse || e.cmd != "fair_strikes" || e.params.GetLong("fair_period") != period) continue;
        const auto& bullets = e.params.GetUtfStringArray("bullet");
        for (std::size_t i = 0; i < bullets.size(); ++i, ++checked) {
            model::fair::SeenStrike seen = strikes.at(period)[checked];
            seen.key = {room, static_cast<std::uint64_t>(period), static_cast<std::uint64_t>(e.params.GetLong("tick")), bullets[i],
                        e.params.GetUtfStringArray("fish")[i]};
            EXPECT_EQ(model::fair::StrikeMismatch(o.odds, *seed, seen), "") << "strike " << checked;
            if (seen.killed) ++killed;
        }
    }
    EXPECT_EQ(checked, strikes.at(period).size());

    // Kept revealed in storage, as served (written on the storage pool, after the push).
    const auto stored = std::chrono::steady_clock::now() + 10s;
    while (s.storage->RevealedFairSeeds(room, period, 0, 10)->empty() && std::chrono::steady_clock::now() < stored)
        std::this_thread::sleep_for(5ms);
    const auto kept = s.storage->RevealedFairSeeds(room, period, 0, 10);
    ASSERT_TRUE(kept && kept->size() == 1u);
    EXPECT_EQ(kept->front().seed, reveal->GetUtfString("fair_seed"));
    EXPECT_GT(kept->front().revealedAt, 0);

    // The last one out empties the room: the running period is revealed to the leaver.
    const std::int64_t second = next->GetLong("fair_period");
    inRoom("user_out_room");
    std::optional<Object> last;
    while ((last = p.WaitCommand("fair_reveal", 5s)) && last->GetLong("fair_period") != second) {
    }
    ASSERT_TRUE(last);
    EXPECT_EQ(last->GetUtfString("fair_commit"), next->GetUtfString("fair_commit"));
}

// A period a crashed server left running is revealed by the next server's start on the file.
TEST(FairRoom, PeriodsLeftRunningByAStoppedServerAreRevealedAtTheNextStart) {
    FairServer s{RoomOptions{}};
    s.server->Stop();
    s.server.reset();
    s.thread.join();
    // What the crashed server left: a period started, never revealed.
    const FairSeed left{"gold_100_1", 42, std::string(64, 'a'), std::string(64, 'b'), "crashed-node", 1, 0};
    ASSERT_TRUE(s.storage->KeepFairSeed(left));
    EXPECT_TRUE(s.storage->RevealedFairSeeds("gold_100_1", 42, 0, 1)->empty());
    s.io.restart();
    s.server = std::make_unique<GameServer>(s.io, *s.storage, SharedCatalogues(), FairServer::WithRooms(RoomOptions{}));
    s.thread = std::thread([&s] { s.io.run(); });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (s.storage->RevealedFairSeeds("gold_100_1", 42, 0, 1)->empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(s.storage->RevealedFairSeeds("gold_100_1", 42, 0, 1)->size(), 1u);
}
