// One room's step without sockets: the shared movement rules, the first fish a bullet
// strikes, seat zones, fish groups and the snapshot a late client replays.
#include "TestServer.h"

#include "server/game/GameRoom.h"

#include "model/catalogue/CatalogueParse.h"
#include "model/motion/FishMotion.h"

#include <map>
#include <random>

using namespace finshot;
using namespace finshot::server;
using namespace finshot::server::game;
using finshot::server::testing::SharedCatalogues;

namespace {

RoomOptions Quiet() {
    RoomOptions o;
    o.spawnEveryTicks = 0;  // only the fish a test places
    o.waveEveryTicks = 0;
    o.weatherEveryTicks = 0;
    o.seed = 7;
    return o;
}

Seat SeatFor(std::int32_t userId) {
    Seat s;
    s.userId = userId;
    s.userName = "user" + std::to_string(userId);
    return s;
}

}  // namespace

TEST(GameRoom, FishMoveExactlyAsTheSharedRuleMovesThem) {
    const auto cat = SharedCatalogues();
    const RoomOptions o = Quiet();
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    const model::FishPath& path = cat->Paths().front();
    const LiveFish* f = room.PlaceFish("canho", path.id, path.initPosX, path.initPosY, 0.05f);
    ASSERT_NE(f, nullptr);
    const std::string id = f->id;

    // The client's side: the "init" text parsed, then the same steps.
    model::FishMotion client;
    float x = 0, y = 0;
    model::SplitPosition(f->init, x, y);
    model::PlaceFish(client, path, x, y, 0.05f, 0.0f);
    for (int i = 0; i < 300; ++i) {
        room.Tick();
        model::StepFish(client, path);
    }
    ASSERT_EQ(room.fish().size(), 1u);
    EXPECT_EQ(room.fish()[0].motion.posX, client.posX);  // bit for bit, not nearly
    EXPECT_EQ(room.fish()[0].motion.posY, client.posY);
    EXPECT_EQ(room.fish()[0].motion.frameLife, 300);

    // A late client replays the snapshot's step count from the spawn point and lands there too.
    const auto snap = model::ParseFishSnapshot(room.SnapshotJson());
    ASSERT_TRUE(snap.ok());
    ASSERT_EQ(snap.rows.size(), 1u);
    EXPECT_EQ(snap.rows[0].id, id);
    EXPECT_EQ(snap.rows[0].frame, 300);
    model::FishMotion late;
    model::PlaceFish(late, path, snap.rows[0].posX, snap.rows[0].posY, snap.rows[0].speed, snap.rows[0].speedbonus);
    model::ReplayFish(late, path, snap.rows[0].frame);
    EXPECT_EQ(late.posX, client.posX);
    EXPECT_EQ(late.posY, client.posY);
}

// A player who joins after a burst of speed sees every fish where the server has it, and
// it stays there as both go on stepping.
TEST(GameRoom, ALateJoinersFishEqualTheServersAfterABurst) {
    const auto cat = SharedCatalogues();
    RoomOptions o = Quiet();
    o.spawnEveryTicks = 40;
    o.maxFish = 100;
    o.bonusSpeedChance = 1.0;  // every spawn gives one fish a burst
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    bool burst = false;
    for (int i = 0; i < 130; ++i) burst = !room.Tick().bonusSpeeds.empty() || burst;
    ASSERT_TRUE(burst);
    ASSERT_FALSE(room.fish().empty());

    const auto snap = model::ParseFishSnapshot(room.SnapshotJson());
    ASSERT_TRUE(snap.ok());
    ASSERT_EQ(snap.rows.size(), room.fish().size());
    std::map<std::string, std::pair<model::FishMotion, const model::FishPath*>> late;
    bool sawBonus = false;
    for (const auto& row : snap.rows) {
        const model::FishPath* path = cat->FindPath(row.path);
        ASSERT_NE(path, nullptr);
        model::ResumeFish(late[row.id].first, *path, row);
        late[row.id].second = path;
        sawBonus = sawBonus || row.speedbonus > 0;
    }
    EXPECT_TRUE(sawBonus) << "the snapshot carries the burst still running";
    auto same = [&](const char* when) {
        for (const LiveFish& f : room.fish()) {
            ASSERT_EQ(late.count(f.id), 1u) << f.id;
            const model::FishMotion& m = late[f.id].first;
            EXPECT_EQ(m.posX, f.motion.posX) << f.id << " " << when;  // bit for bit
            EXPECT_EQ(m.posY, f.motion.posY) << f.id << " " << when;
            EXPECT_EQ(m.currentAngle, f.motion.currentAngle) << f.id << " " << when;
            EXPECT_EQ(m.bonus, f.motion.bonus) << f.id << " " << when;
        }
    };
    same("on arrival");
    // Both step on, short of the next spawn at tick 160.
    for (int i = 0; i < 25; ++i) {
        room.Tick();
        for (auto& [id, fish] : late) model::StepFish(fish.first, *fish.second);
    }
    same("25 steps later");
}

TEST(GameRoom, ABulletStrikesOnlyTheEarliestFishInItsBox) {
    const auto cat = SharedCatalogues();
    const RoomOptions o = Quiet();
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    const std::string path = cat->Paths().front().id;
    ASSERT_EQ(room.Sit(SeatFor(1))->position, 3);  // muzzle (2.8, -3.8)
    // Two fish side by side straight above the muzzle, slow enough to stay put.
    const std::string first = room.PlaceFish("cua", path, 2.8f, -2.0f, 0.0001f)->id;
    room.PlaceFish("cua", path, 2.8f, -2.0f, 0.0001f);
    ASSERT_NE(room.Fire(1, "bullet100", 100, 0.3f, 90.0f), nullptr);

    std::vector<Strike> strikes;
    for (int i = 0; i < 30 && strikes.empty(); ++i) strikes = room.Tick().strikes;
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].fishId, first);
    EXPECT_EQ(strikes[0].bullet.cost, 100);
    EXPECT_TRUE(room.liveBullets().empty());
    EXPECT_EQ(room.fish().size(), 2u);  // the verdict is the caller's
    EXPECT_TRUE(room.RemoveFish(first));
    EXPECT_FALSE(room.RemoveFish(first));
}

TEST(GameRoom, BulletsPassFishInTheirOwnSeatZoneAndLeaveTheField) {
    const auto cat = SharedCatalogues();
    const RoomOptions o = Quiet();
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    const std::string path = cat->Paths().front().id;
    ASSERT_EQ(room.Sit(SeatFor(1))->position, 3);
    ASSERT_EQ(room.Sit(SeatFor(2))->position, 4);
    // A fish in seat 3's corner zone, right in front of its muzzle.
    room.PlaceFish("cavoi", path, 2.8f, -4.0f, 0.0001f);
    room.Fire(1, "bullet100", 100, 0.3f, 90.0f);
    bool struck = false;
    for (int i = 0; i < 60; ++i) struck |= !room.Tick().strikes.empty();
    EXPECT_FALSE(struck);
    EXPECT_TRUE(room.liveBullets().empty());  // gone past y = 6

    // Seat 4's bullet aimed at it does strike.
    room.Fire(2, "bullet100", 100, 0.3f, 0.0f);
    for (int i = 0; i < 60 && !struck; ++i) struck = !room.Tick().strikes.empty();
    EXPECT_TRUE(struck);
}

TEST(GameRoom, SeatsFillInOrderAndFreeOnLeaving) {
    const auto cat = SharedCatalogues();
    const RoomOptions o = Quiet();
    GameRoom room(RoomKind::Gem, 1000, *cat, o);
    EXPECT_EQ(room.bullets().size(), 6u);
    // Bottom seats first, so a player alone sits at the bottom edge.
    for (int u = 1; u <= 4; ++u) EXPECT_EQ(room.Sit(SeatFor(u))->position, kSeatOrder[u - 1]);
    EXPECT_EQ(room.Sit(SeatFor(5)), nullptr);
    EXPECT_EQ(room.Sit(SeatFor(2))->position, 4);  // sitting again keeps the seat
    room.Fire(3, "bullet1000", 1000, 0.3f, 45.0f);
    ASSERT_TRUE(room.Stand(3).has_value());
    EXPECT_EQ(room.BulletsOf(3), 0);               // a leaver's bullets go with them
    EXPECT_EQ(room.Sit(SeatFor(6))->position, 1);  // the seat that came free
    EXPECT_EQ(room.Fire(9, "bullet1000", 1000, 0.3f, 0.0f), nullptr);  // not seated
}

TEST(GameRoom, WavesBringGroupsOfLikeFishInsideTheField) {
    const auto cat = SharedCatalogues();
    RoomOptions o = Quiet();
    o.spawnEveryTicks = 1;
    o.maxFish = 1000;
    o.waveEveryTicks = 100;
    o.weatherEveryTicks = 50;
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    std::size_t groups = 0;
    int waves = 0, weathers = 0;
    for (int i = 0; i < 200; ++i) {
        const TickResult r = room.Tick();
        for (const FishGroup& g : r.spawned) {
            ++groups;
            ASSERT_FALSE(g.ids.empty());
            ASSERT_EQ(g.ids.size(), g.inits.size());
            const FishKind* kind = cat->FindFish(g.type);
            ASSERT_NE(kind, nullptr);
            EXPECT_NE(std::find(kind->rooms.begin(), kind->rooms.end(), "coin"), kind->rooms.end()) << g.type;
            EXPECT_NE(cat->FindPath(g.path), nullptr);
            EXPECT_GT(g.speed, 0.0f);
            for (const std::string& init : g.inits) {
                float x = 99, y = 99;
                model::SplitPosition(init, x, y);
                EXPECT_TRUE(std::abs(x) < 12.0f && std::abs(y) < 7.0f) << init;
            }
        }
        waves += r.waveChanged;
        weathers += r.weatherChanged;
        if (r.weatherChanged) {
            EXPECT_EQ(room.weather(), weathers % 2 ? "night" : "day");
        }
        if (r.waveChanged) {
            EXPECT_TRUE(room.map() >= 0 && room.map() < o.mapCount);
        }
    }
    EXPECT_EQ(groups, 200u);
    EXPECT_EQ(waves, 2);
    EXPECT_EQ(weathers, 4);
}

TEST(GameRoom, SkillSpeedRunsFromTheAnnouncedTickForItsDurationAndAClientReplicaAgrees) {
    const auto cat = SharedCatalogues();
    RoomOptions o = Quiet();
    o.skillLeadTicks = 2;
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    room.Sit(SeatFor(1));
    room.Sit(SeatFor(2));
    const model::FishPath& path = cat->Paths().front();
    for (int i = 0; i < 7; ++i) room.Tick();
    const LiveFish* f = room.PlaceFish("canho", path.id, path.initPosX, path.initPosY, 0.05f);
    const std::string id = f->id;
    const std::int64_t born = f->born;
    for (int i = 0; i < 20; ++i) room.Tick();

    // Started after tick 27: the clients hear it now and change speed at tick 30.
    const auto use = room.StartSkill(1, "freeze", 0.3f, 100);
    ASSERT_TRUE(use);
    EXPECT_EQ(use->fromTick, 30);
    EXPECT_EQ(use->endTick, 130);
    EXPECT_FALSE(room.StartSkill(1, "freeze", 0.3f, 100)) << "one use of a skill at a time per player";
    const SpeedChange start = room.LastSpeedChange();
    EXPECT_EQ(start.tick, 30);
    EXPECT_FLOAT_EQ(start.multiplier, 0.3f);
    ASSERT_TRUE(room.StartSkill(2, "frenzy", 2.0f, 40));  // another player's use multiplies in
    EXPECT_FLOAT_EQ(room.LastSpeedChange().multiplier, 0.6f);

    std::vector<std::pair<std::uint64_t, RunningSkill>> ended;
    while (room.ticks() < 200) {
        for (const RunningSkill& k : room.Tick().endedSkills) ended.emplace_back(room.ticks(), k);
    }
    // Each end is sent its lead ahead of its end tick: the uses last exactly their ticks.
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[0].second.skillId, "frenzy");
    EXPECT_EQ(ended[0].first, 28u + 40u - 1u);
    EXPECT_EQ(ended[1].second.skillId, "freeze");
    EXPECT_EQ(ended[1].first, 28u + 100u - 1u);
    EXPECT_EQ(room.speeds().At(200), 1.0f);

    // The client's replica: the spawn point, the announced changes, one step per tick.
    // Both uses were announced after tick 27, so their product holds from tick 30.
    model::SpeedSchedule heard;
    heard.Set(30, 0.6f);
    heard.Set(70, 0.3f);
    heard.Set(130, 1.0f);
    model::FishMotion client;
    float x = 0, y = 0;
    const auto* live = [&]() -> const LiveFish* {
        for (const LiveFish& lf : room.fish())
            if (lf.id == id) return &lf;
        return nullptr;
    }();
    ASSERT_NE(live, nullptr);
    model::SplitPosition(live->init, x, y);
    model::PlaceFish(client, path, x, y, 0.05f, 0.0f);
    while (client.frameLife < live->motion.frameLife)
        model::StepFish(client, path, heard.At(model::NextStepTick(born, client.frameLife)));
    EXPECT_EQ(client.posX, live->motion.posX);  // bit for bit
    EXPECT_EQ(client.posY, live->motion.posY);
}

TEST(GameRoom, ALockedPlayersBulletsPassOtherFishAndTheLockGoesWithItsFish) {
    const auto cat = SharedCatalogues();
    const RoomOptions o = Quiet();
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    const std::string path = cat->Paths().front().id;
    ASSERT_EQ(room.Sit(SeatFor(1))->position, 3);
    // Two fish straight above seat 3's muzzle; the lock is on the farther one.
    const std::string near = room.PlaceFish("cua", path, 2.8f, -2.0f, 0.0001f)->id;
    const std::string far = room.PlaceFish("cua", path, 2.8f, 1.0f, 0.0001f)->id;
    EXPECT_FALSE(room.Lock(1, "no-such-fish"));
    EXPECT_FALSE(room.Lock(9, far)) << "only a seated player locks";
    ASSERT_TRUE(room.Lock(1, far));
    room.Fire(1, "bullet100", 100, 0.3f, 90.0f);
    std::vector<Strike> strikes;
    for (int i = 0; i < 60 && strikes.empty(); ++i) strikes = room.Tick().strikes;
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].fishId, far);

    EXPECT_TRUE(room.RemoveFish(far));
    EXPECT_EQ(room.LockOf(1), "") << "a dead target ends the lock";
    room.Fire(1, "bullet100", 100, 0.3f, 90.0f);
    strikes.clear();
    for (int i = 0; i < 60 && strikes.empty(); ++i) strikes = room.Tick().strikes;
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(strikes[0].fishId, near);
}

TEST(GameRoom, TheSnapshotCarriesBirthTicksAndTheSpeedChangesItsFishNeed) {
    const auto cat = SharedCatalogues();
    const RoomOptions o = Quiet();
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    room.Sit(SeatFor(1));
    const model::FishPath& path = cat->Paths().front();
    for (int i = 0; i < 5; ++i) room.Tick();
    const std::string id = room.PlaceFish("canho", path.id, path.initPosX, path.initPosY, 0.05f)->id;
    room.StartSkill(1, "frenzy", 2.0f, 30);
    for (int i = 0; i < 60; ++i) room.Tick();

    const std::string json = room.SnapshotJson();
    const auto snap = model::ParseFishSnapshot(json);
    ASSERT_EQ(snap.rows.size(), 1u);
    EXPECT_EQ(snap.rows[0].born, 5);
    const model::SpeedSchedule speeds = model::ParseSnapshotSpeeds(json);
    model::FishMotion late;
    model::PlaceFish(late, path, snap.rows[0].posX, snap.rows[0].posY, snap.rows[0].speed, 0.0f);
    while (late.frameLife < snap.rows[0].frame)
        model::StepFish(late, path, speeds.At(model::NextStepTick(snap.rows[0].born, late.frameLife)));
    EXPECT_EQ(late.posX, room.fish()[0].motion.posX);
    EXPECT_EQ(late.posY, room.fish()[0].motion.posY);
    EXPECT_EQ(room.fish()[0].id, id);
}

// A busy room recorded tick by tick, twice from the same seed: once with the grid search,
// once with every bullet against every fish. Both must strike the same fish with the same
// bullets in the same order, tick for tick, with target locks in play.
TEST(GameRoom, TheBulletGridStrikesExactlyAsTheAllPairsTest) {
    const auto cat = SharedCatalogues();
    RoomOptions grid;
    grid.seed = 99;
    grid.spawnEveryTicks = 4;
    grid.maxFish = 80;
    grid.maxBulletsPerSeat = 1000;
    RoomOptions brute = grid;
    brute.bruteForceStrikes = true;
    GameRoom a(RoomKind::Coin, 100, *cat, grid), b(RoomKind::Coin, 100, *cat, brute);
    for (GameRoom* r : {&a, &b})
        for (std::int32_t u = 1; u <= 4; ++u) ASSERT_NE(r->Sit(SeatFor(u)), nullptr);
    const std::string bullet = a.bullets().front();

    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::size_t strikes = 0;
    for (int tick = 0; tick < 3000; ++tick) {
        for (std::int32_t u = 1; u <= 4; ++u) {
            const float at = angle(rng);
            a.Fire(u, bullet, 100, 0.15f, at);
            b.Fire(u, bullet, 100, 0.15f, at);
        }
        if (tick % 200 == 50 && !a.fish().empty()) {  // a lock on some fish for a while
            const std::string& target = a.fish()[a.fish().size() / 2].id;
            a.Lock(1, target);
            b.Lock(1, target);
        }
        if (tick % 200 == 150) {
            a.Unlock(1);
            b.Unlock(1);
        }
        const TickResult x = a.Tick(), y = b.Tick();
        ASSERT_EQ(x.strikes.size(), y.strikes.size()) << "tick " << tick;
        for (std::size_t i = 0; i < x.strikes.size(); ++i) {
            ASSERT_EQ(x.strikes[i].fishId, y.strikes[i].fishId) << "tick " << tick;
            ASSERT_EQ(x.strikes[i].bullet.id, y.strikes[i].bullet.id) << "tick " << tick;
        }
        ASSERT_EQ(a.liveBullets().size(), b.liveBullets().size()) << "tick " << tick;
        strikes += x.strikes.size();
    }
    EXPECT_GT(strikes, 1000u);  // the recording did exercise the search
}

// A busy room's strikes, fish and bullets over 3,000 ticks, folded into one number and
// pinned: any change to the step's results (a reordered fish table, a different float
// order) shows here, even one that would still agree with the all-pairs search and the
// client. Recorded on x86-64 with glibc's libm; a change of platform may need a new figure.
TEST(GameRoom, TheFieldStepsResultsMatchARecordedRun) {
    const auto cat = SharedCatalogues();
    RoomOptions o;
    o.seed = 99;
    o.spawnEveryTicks = 4;
    o.maxFish = 80;
    o.maxBulletsPerSeat = 1000;
    GameRoom room(RoomKind::Coin, 100, *cat, o);
    for (std::int32_t u = 1; u <= 4; ++u) ASSERT_NE(room.Sit(SeatFor(u)), nullptr);
    const std::string bullet = room.bullets().front();

    std::uint64_t digest = 1469598103934665603ull;  // FNV-1a
    auto fold = [&](const void* data, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) digest = (digest ^ static_cast<const unsigned char*>(data)[i]) * 1099511628211ull;
    };
    auto foldFloat = [&](float v) { fold(&v, sizeof v); };
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
    std::size_t strikes = 0;
    for (int tick = 0; tick < 3000; ++tick) {
        for (std::int32_t u = 1; u <= 4; ++u) room.Fire(u, bullet, 100, 0.15f, angle(rng));
        if (tick % 200 == 50 && !room.fish().empty()) room.Lock(1, room.fish()[room.fish().size() / 2].id);
        if (tick % 200 == 150) room.Unlock(1);
        const TickResult r = room.Tick();
        for (const Strike& s : r.strikes) {
            fold(&tick, sizeof tick);
            fold(s.fishId.data(), s.fishId.size());
            fold(s.bullet.id.data(), s.bullet.id.size());
            room.RemoveFish(s.fishId);  // every strike kills, as a lucky room would
        }
        strikes += r.strikes.size();
        for (const LiveFish& f : room.fish()) {
            fold(f.id.data(), f.id.size());
            foldFloat(f.motion.posX);
            foldFloat(f.motion.posY);
        }
        for (const LiveBullet& b : room.liveBullets()) {
            foldFloat(b.motion.posX);
            foldFloat(b.motion.posY);
        }
    }
    EXPECT_GT(strikes, 1000u);
    EXPECT_EQ(digest, 11381765879202561689ull) << "strikes " << strikes;
}
