// Coin and gem rooms over loopback with our own game-server client and the SQLite ledger:
// joining, the snapshot and waves, shots charged and refused, kills credited, two players
// seeing each other, gun changes gated by VIP level, leaving.
#include "LedgerServer.h"

#include "model/catalogue/CatalogueParse.h"

#include <map>

#include <nlohmann/json.hpp>

using namespace finshot;
using namespace finshot::server;
using namespace finshot::server::testing;
using platform::typed::Object;

namespace {

// Rooms over a fresh ledger where accounts start with no gems.
struct RoomServer : LedgerServer {
    explicit RoomServer(RoomOptions rooms) : LedgerServer("rooms", WithRooms(std::move(rooms))) {}

    // Static because its result is an argument to the base constructor, evaluated before this
    // object's base exists. Tests that must change more than the room options also call it
    // directly and pass the result to a LedgerServer.
    static GameServerOptions WithRooms(RoomOptions rooms) {
        GameServerOptions options = TestOptions();
        options.rooms = std::move(rooms);
        return options;
    }
};

// Short periods so that each kind of push comes within a test's wait. At 20 ms a tick, a group of
// fish is due every 200 ms, the weather changes each second and a wave comes every two seconds, so
// the first weather change falls before the first wave.
RoomOptions Lively() {
    RoomOptions o;
    o.seed = 42;
    o.spawnEveryTicks = 10;
    o.maxFish = 80;
    o.waveEveryTicks = 100;   // 2 s
    o.weatherEveryTicks = 50;
    return o;
}

// A player signed in and seated; room commands go to the room it joined.
struct Seated {
    Player p;
    std::string name;
    // The name the server gave in its join reply; empty until a Join succeeds. Send finds the room
    // through it, so a new Join redirects later requests.
    std::string room;

    // Makes the account, signs in and joins, stopping with false at the first refusal. The name is
    // stored first because Join and Shoot put it in their requests. `value` is sent as the room
    // type and has to suit the kind of room that `join` names.
    bool Enter(LedgerServer& s, const std::string& user, std::int64_t gem, const char* join = "user_join_room_gold",
               std::int32_t value = 100) {
        name = user;
        const auto signedIn = p.SignIn(s.server->TcpPort(), user, s.Account(user, gem));
        if (!signedIn || signedIn->GetInt("message_code") != 1) return false;
        return Join(join, value);
    }
    // Signed in already: into a room again.
    bool Join(const char* join = "user_join_room_gold", std::int32_t value = 100) {
        const std::string user = name;
        Object j;
        j.PutInt("room_type", value).PutUtfString("token", "").PutUtfString("username", user);
        p.Send(join, j);
        // A reply carries its request's name with "res_" in front: "user_join_room_gold" is
        // answered by "res_user_join_room_gold".
        const auto res = p.WaitCommand(std::string("res_") + join);
        if (!res || res->GetInt("message_code") != 1) return false;
        room = res->GetUtfString("room_name");
        // An accepted join is not enough: the client must also know the room by that name, since
        // Send looks it up there for every request.
        return p.client.GetRoomByName(room).has_value();
    }
    bool Send(const std::string& cmd, const Object& params = {}) {
        return p.client.SendExtensionRequest({cmd, params, p.client.GetRoomByName(room)});
    }
    bool Shoot(float angle, const std::string& bullet = "bullet100") {
        Object o;
        o.PutFloat("angle", angle).PutUtfString("bullettype", bullet).PutUtfString("username", name);
        return Send("user_shoot", o);
    }
};

// The "users" field is JSON text holding an object whose "list" is the array of players. Bad text
// or a missing "list" throws, which gtest reports as a failure of the test.
std::vector<nlohmann::json> PlayerList(const Object& res) {
    const auto users = nlohmann::json::parse(res.GetUtfString("users"));
    return users.at("list").get<std::vector<nlohmann::json>>();
}

}  // namespace

TEST(RoomPlay, JoinShowsPlayersSnapshotAndWaves) {
    RoomServer s(Lively());
    Seated a;
    ASSERT_TRUE(a.Enter(s, "alice01", 5000));
    EXPECT_EQ(a.room, "gold_100_1");

    Object me;
    me.PutUtfString("username", "someoneelse");  // not taken: the list is the room's
    a.Send("get_all_user_room_gold", me);
    const auto players = a.p.WaitCommand("res_get_all_user_room_gold");
    ASSERT_TRUE(players);
    const auto list = PlayerList(*players);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["username"], "alice01");
    EXPECT_EQ(list[0]["position"], 3);  // a bottom seat first
    EXPECT_EQ(list[0]["coin"], 5000);
    EXPECT_EQ(list[0]["bullettype"], 0);

    a.Send("get_all_fish");
    const auto snap = a.p.WaitCommand("res_get_all_fish");
    ASSERT_TRUE(snap);
    // The snapshot is one string that the catalogue parser splits into rows; ok() tells whether it
    // could be read, so a format change shows here and not as missing fish.
    const auto fish = model::ParseFishSnapshot(snap->GetUtfString("fishs"));
    EXPECT_TRUE(fish.ok());
    EXPECT_FALSE(fish.rows.empty());  // a room opens with fish swimming
    EXPECT_TRUE(snap->HasKey("map"));
    EXPECT_EQ(snap->GetUtfString("weather"), "day");

    const auto group = a.p.WaitCommand("add_fish");
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->GetUtfStringArray("id").empty());
    // Ids and start values come in separate arrays, which must be equally long to be paired up.
    EXPECT_EQ(group->GetUtfStringArray("id").size(), group->GetUtfStringArray("init").size());
    EXPECT_GT(group->GetFloat("speed"), 0.0f);
    // The group names its path instead of describing it, so the name has to exist in the shared
    // catalogue.
    EXPECT_NE(SharedCatalogues()->FindPath(group->GetUtfString("path")), nullptr);
    // The snapshot said "day"; the first change, due after 50 ticks, must turn it to "night".
    const auto weather = a.p.WaitCommand("weather");
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->GetUtfString("weather"), "night");
    const auto wave = a.p.WaitCommand("change_wave");
    ASSERT_TRUE(wave);
    EXPECT_TRUE(wave->HasKey("map"));
    EXPECT_TRUE(wave->HasKey("weather"));
}

TEST(RoomPlay, RoomsOnOneThreadShareItsClockAndTickOnWhenOneClosesOrAllDid) {
    RoomOptions o = Lively();
    o.spawnEveryTicks = 5;  // an "add_fish" every 100 ms shows the room ticking
    GameServerOptions options = RoomServer::WithRooms(o);
    // With a single thread both rooms have to share it, which is the case under test. RoomServer
    // takes room options alone, so this test builds a LedgerServer from the full game options.
    options.threads = 1;
    LedgerServer s("rooms", options);
    Seated a, b;
    ASSERT_TRUE(a.Enter(s, "alice01", 1000000));
    // A gem room of another value, so that the second player cannot be seated beside the first and
    // two rooms are open.
    ASSERT_TRUE(b.Enter(s, "bobby01", 1000000, "user_join_room_gem", 1000));
    ASSERT_NE(a.room, b.room);
    EXPECT_TRUE(a.p.WaitCommand("add_fish"));
    EXPECT_TRUE(b.p.WaitCommand("add_fish"));

    // One room closes in the middle of the thread's ticks; the other one ticks on.
    ASSERT_TRUE(a.Send("user_out_room"));
    ASSERT_TRUE(a.p.WaitCommand("res_user_out_room"));
    // Throws away the groups that were queued before the other room closed. Groups are 100 ms
    // apart, so a 10 ms wait soon finds none and ends the loop; the next group must then come from
    // a tick after the close.
    while (b.p.WaitCommand("add_fish", 10ms)) {
    }
    EXPECT_TRUE(b.p.WaitCommand("add_fish"));

    // With no room left the clock stops; a room opened later starts it again.
    ASSERT_TRUE(b.Send("user_out_room"));
    ASSERT_TRUE(b.p.WaitCommand("res_user_out_room"));
    ASSERT_TRUE(a.Join());
    EXPECT_TRUE(a.p.WaitCommand("add_fish"));
}

TEST(RoomPlay, EntryNeedsTheEntryValueAndOneRoomAtATime) {
    RoomServer s(Lively());
    Player poor;
    // 99 gems against an entry value of 100: one gem short, the closest refusal there is.
    ASSERT_TRUE(poor.SignIn(s.server->TcpPort(), "bobby01", s.Account("bobby01", 99)));
    Object j;
    j.PutInt("room_type", 100);
    poor.Send("user_join_room_gold", j);
    auto res = poor.WaitCommand("res_user_join_room_gold");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 0);
    EXPECT_EQ(res->GetText("code"), "room_failed_101");
    // The gem field of this refusal holds the amount needed, 100, and not the player's 99.
    EXPECT_EQ(res->GetInt("gem"), 100);
    j.PutInt("room_type", 5);  // below the cheapest bullet: no such room
    poor.Send("user_join_room_gold", j);
    res = poor.WaitCommand("res_user_join_room_gold");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetText("code"), "room_failed_104");

    Seated a;
    // 50000 gems would pay for the 10000 room asked for next, so the refusal can only come from
    // already sitting in a room.
    ASSERT_TRUE(a.Enter(s, "alice01", 50000));
    Object again;
    again.PutInt("room_type", 10000);
    a.Send("user_join_room_gem", again);
    res = a.p.WaitCommand("res_user_join_room_gem");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetText("code"), "room_failed_103");
}

TEST(RoomPlay, ShotIsChargedAndEchoedFromTheSeatMuzzle) {
    RoomServer s(Lively());
    Seated a;
    ASSERT_TRUE(a.Enter(s, "alice01", 1000));
    ASSERT_TRUE(a.Shoot(-60.5f));
    const auto shot = a.p.WaitCommand("res_user_shoot");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->GetInt("message_code"), 1);
    EXPECT_EQ(shot->GetUtfString("user"), "alice01");
    // Exact comparison is fine here: -60.5 has an exact binary form, so it survives the trip as a
    // float unchanged.
    EXPECT_EQ(shot->GetFloat("angle"), -60.5f);
    // 1000 gems less the 100 of a bullet100. The echo already shows the balance after the charge.
    EXPECT_EQ(shot->GetInt("coin"), 900);
    EXPECT_EQ(shot->GetUtfString("bullettype"), "bullet100");
    EXPECT_EQ(shot->GetUtfString("initposition"), "2.800_-3.800");
    EXPECT_FALSE(shot->GetUtfString("bulletid").empty());
    // Asks for a single row and expects the shot, not the grant that funded the account, so this
    // relies on the ledger listing the newest entry first.
    const auto ledger = s.storage->Ledger(s.storage->FindAccount("alice01")->id, 1);
    ASSERT_TRUE(ledger && !ledger->empty());
    EXPECT_EQ(ledger->front().reason, "shot");
    EXPECT_EQ(ledger->front().delta, -100);

    // A gem-room bullet is not sold here: refused, nothing charged.
    ASSERT_TRUE(a.Shoot(-60.0f, "bullet1000"));
    const auto wrong = a.p.WaitCommand("res_user_shoot");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->GetInt("message_code"), 0);
    EXPECT_EQ(wrong->GetText("code"), "room_failed_111");
    EXPECT_EQ(s.Balance("alice01"), 900);
}

TEST(RoomPlay, ShotWithTooFewGemsIsRefusedWithACodeTheClientShows) {
    RoomServer s(Lively());
    Seated a;
    // 150 gems are enough to enter a room of 100 but not to fire a bullet200, so the refusal comes
    // at the shot and not at the door.
    ASSERT_TRUE(a.Enter(s, "alice01", 150));
    ASSERT_TRUE(a.Shoot(-90.0f, "bullet200"));
    const auto res = a.p.WaitCommand("res_user_shoot");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 0);
    EXPECT_EQ(res->GetText("code"), "room_failed_110");
    // The refusal is followed by the balance, still 150, so the client's counter can be set to
    // what the server holds.
    const auto coin = a.p.WaitCommand("update_coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->GetInt("gem"), 150);
    const auto popup = a.p.WaitCommand("private_popup");  // the one route that shows a code in a room
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->GetText("code"), "room_failed_110");
    // The popup sends a code and no text here, so the catalogue must have an entry for it.
    EXPECT_NE(SharedCatalogues()->FindResponseCode("room_failed_110"), nullptr);
    EXPECT_EQ(s.Balance("alice01"), 150);
}

TEST(RoomPlay, KillsAreCreditedOnTheLedgerAndTwoPlayersSeeEachOther) {
    RoomOptions o = Lively();
    o.odds.returnToPlayer = 1000.0;  // every strike kills: the test is about crediting
    // Lucky boxes and jackpots are switched off so that they cannot add gems the sum at the end of
    // this test does not count.
    o.odds.luckyBoxChance = 0.0;
    o.odds.jackpotKillChance = 0.0;
    // Every shot sent must be charged: a loaded server moves bullets slowly, so the live
    // bullet cap must not refuse any of them.
    o.maxBulletsPerSeat = 1000;
    RoomServer s(o);
    Seated a, b;
    ASSERT_TRUE(a.Enter(s, "alice01", 100000));
    ASSERT_TRUE(b.Enter(s, "bobby01", 100000));
    EXPECT_EQ(b.room, a.room);

    const auto newcomer = a.p.WaitCommand("add_user_room_gold");
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(newcomer->GetUtfString("username"), "bobby01");
    // The first player holds position 3, so the second gets 4, the other bottom seat.
    EXPECT_EQ(newcomer->GetInt("position"), 4);
    b.Send("get_all_user_room_gold");
    const auto players = b.p.WaitCommand("res_get_all_user_room_gold");
    ASSERT_TRUE(players);
    EXPECT_EQ(PlayerList(*players).size(), 2u);

    // Fans of shots upwards (both sit at the bottom) until the room has paid a few kills.
    const auto cat = SharedCatalogues();
    // Shots are counted as they are sent, not as they are echoed. The balance check charges 100
    // for each of them, so a single refused shot would keep the books from balancing.
    std::int64_t aliceWins = 0, aliceShots = 0;
    std::size_t kills = 0;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    // Each round fires fifteen of Alice's shots, from 10 to 150 in steps of ten, and one of Bob's,
    // then reads deaths until 600 ms pass without one. Bob's kills are skipped, so `kills` and
    // `aliceWins` cover Alice alone. Three kills are aimed for, but one is enough on a slow
    // machine.
    while (kills < 3 && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 15; ++i, ++aliceShots) a.Shoot(10.0f + 10.0f * static_cast<float>(i));
        b.Shoot(120.0f);
        while (auto die = a.p.WaitCommand("fish_die", 600ms)) {
            if (die->GetUtfString("user") != "alice01") continue;
            ++kills;
            aliceWins += die->GetInt("money");
            EXPECT_EQ(die->GetInt("bulletcost"), 100);
        }
    }
    ASSERT_GE(kills, 1u) << "no kill in 15 s";

    // Bob saw Alice's shots from seat 3, Alice saw Bob's from seat 4, and both saw kills.
    bool bobSawAlice = false, aliceSawBob = false;
    // Shots are told apart by user, and each is checked against its seat's muzzle: the two bottom
    // seats have the same height and opposite x, 2.800 for seat 3 and -2.800 for seat 4.
    while (auto shot = b.p.WaitCommand("res_user_shoot", 200ms))
        if (shot->GetUtfString("user") == "alice01") bobSawAlice = shot->GetUtfString("initposition") == "2.800_-3.800";
    while (auto shot = a.p.WaitCommand("res_user_shoot", 200ms))
        if (shot->GetUtfString("user") == "bobby01") aliceSawBob = shot->GetUtfString("initposition") == "-2.800_-3.800";
    EXPECT_TRUE(bobSawAlice);
    EXPECT_TRUE(aliceSawBob);
    // Bob hears every kill, though maybe later than Alice on a loaded machine.
    const auto heard = std::chrono::steady_clock::now() + 20s;
    while (b.p.Count("fish_die") < kills && std::chrono::steady_clock::now() < heard) std::this_thread::sleep_for(5ms);
    // At least, not exactly: `kills` leaves out Bob's own, and Alice's late bullets may still add
    // more.
    EXPECT_GE(b.p.Count("fish_die"), kills);

    // Once the last bullets have struck or left, the ledger holds exactly the shots and the
    // kills. How long they fly depends on how fast the server ticks, so wait for the books
    // to balance rather than for a fixed time.
    const auto expected = [&] { return 100000 - 100 * aliceShots + aliceWins; };
    const auto settled = std::chrono::steady_clock::now() + 20s;
    // A bullet still flying can kill after the rounds above have ended. Its prize reaches the
    // ledger and is announced, so the announcements must go on being added until both sides agree.
    while (s.Balance("alice01") != expected() && std::chrono::steady_clock::now() < settled)
        while (auto die = a.p.WaitCommand("fish_die", 100ms))
            if (die->GetUtfString("user") == "alice01") aliceWins += die->GetInt("money");
    EXPECT_EQ(s.Balance("alice01"), expected()) << "ledger and announced kills still differ after 20 s";
    EXPECT_TRUE(s.storage->AuditLedger()->empty());

    // Leaving: both hear the leaver's totals, and the leaver is back in the lobby.
    b.Send("user_out_room");
    // The leaver and the player who stays each get the message; the totals in both copies must
    // match.
    const auto outB = b.p.WaitCommand("res_user_out_room");
    const auto outA = a.p.WaitCommand("res_user_out_room");
    ASSERT_TRUE(outB && outA);
    EXPECT_EQ(outA->GetUtfString("username"), "bobby01");
    EXPECT_EQ(outB->GetInt("fish"), outA->GetInt("fish"));
    EXPECT_EQ(outB->GetInt("coins"), outA->GetInt("coins"));
    bool backInLobby = false;
    while (auto join = b.p.Wait(gc::EventType::RoomJoin, "", 2s))
        if (join->room && join->room->name == "lobby") backInLobby = true;
    EXPECT_TRUE(backInLobby);
}

TEST(RoomPlay, FishDieCarriesThePriceTimesTheMultiplier) {
    RoomOptions o = Lively();
    o.odds.returnToPlayer = 1000.0;
    o.odds.luckyBoxChance = 0.0;
    o.odds.jackpotKillChance = 0.0;
    RoomServer s(o);
    Seated a;
    // Ample for the whole test: a round of fifteen bullet500 costs 7500 gems, and there is time
    // for some twenty rounds at most.
    ASSERT_TRUE(a.Enter(s, "alice01", 1000000));
    // Remember which type each fish id is, from the snapshot and the groups.
    std::map<std::string, std::string> types;
    a.Send("get_all_fish");
    const auto snap = a.p.WaitCommand("res_get_all_fish");
    ASSERT_TRUE(snap);
    for (const auto& f : model::ParseFishSnapshot(snap->GetUtfString("fishs")).rows) types[f.id] = f.type;
    std::optional<Object> die;
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    // Stops at the first death, since one is enough to check the price.
    while (!die && std::chrono::steady_clock::now() < deadline) {
        for (int i = 0; i < 15; ++i) a.Shoot(-170.0f + 10.0f * static_cast<float>(i), "bullet500");
        die = a.p.WaitCommand("fish_die", 800ms);
    }
    ASSERT_TRUE(die);
    // The fish that died may have arrived after the snapshot, so the queued groups are read as
    // well before its id is looked up. The short wait ends the loop once the queue is empty.
    while (auto g = a.p.WaitCommand("add_fish", 10ms))
        for (const auto& id : g->GetUtfStringArray("id")) types[id] = g->GetUtfString("type");
    const auto type = types.find(die->GetUtfString("id"));
    ASSERT_NE(type, types.end());
    const FishKind* kind = SharedCatalogues()->FindFish(type->second);
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(die->GetInt("bulletcost"), 500);
    // The prize depends on the bullet and the kind of fish: a multiplier of 4 would pay 500 * 4 =
    // 2000.
    EXPECT_EQ(die->GetInt("money"), 500 * kind->info.Mutiplie);
}

TEST(RoomPlay, ACardPrizeIsStoredAsMailAndTheWinnerIsToldOfIt) {
    RoomOptions o = Lively();
    o.spawnEveryTicks = 1;  // many groups, so the rare card fish turn up soon
    o.maxFish = 200;
    o.odds.returnToPlayer = 1000.0;  // every strike kills
    o.odds.luckyBoxChance = 0.0;
    o.odds.jackpotKillChance = 0.0;
    RoomServer s(o);
    Seated a;
    // Shots are frequent and dear: 36 bullets of 1000 make 36000 gems a round. The 50 million
    // cover far more rounds than fit in 40 seconds, so the search cannot end for lack of gems.
    ASSERT_TRUE(a.Enter(s, "carol01", 50000000, "user_join_room_gem", 1000));
    std::optional<Object> card;
    const auto deadline = std::chrono::steady_clock::now() + 40s;
    while (!card && std::chrono::steady_clock::now() < deadline) {
        // A full circle, from -175 to 175 in steps of ten, because a card fish may be anywhere
        // around the seat.
        for (int i = 0; i < 36; ++i) a.Shoot(-175.0f + 10.0f * static_cast<float>(i), "bullet1000");
        while (auto die = a.p.WaitCommand("fish_die", 300ms))
            if (die->GetUtfString("rewardtype") == "card") card = die;
    }
    ASSERT_TRUE(card) << "no card fish was caught";
    // The push says that there is mail; the prize itself is then looked for in storage, so both
    // halves are checked.
    const auto told = a.p.WaitCommand("res_mail", 2s);
    ASSERT_TRUE(told);
    EXPECT_TRUE(told->GetBool("haveNewMail"));
    const auto mail = s.storage->ListMail(s.storage->FindAccount("carol01")->id);
    ASSERT_TRUE(mail);
    ASSERT_FALSE(mail->empty());
    EXPECT_EQ(mail->front().title, "Phone card prize");
    EXPECT_EQ(mail->front().state, 0);
}

TEST(RoomPlay, GunChangesAreGatedByVipLevel) {
    RoomServer s(Lively());
    Seated a;
    ASSERT_TRUE(a.Enter(s, "alice01", 1000));
    Object vip;
    vip.PutInt("bullettype", 1).PutInt("guntype", 1).PutUtfString("username", "alice01");
    a.Send("user_change_gun", vip);
    auto res = a.p.WaitCommand("res_user_change_gun");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 0);  // VIP level 0: no VIP gun, nothing changed
    // A refusal reports the gun and bullet still in use, so the client can go back to them.
    EXPECT_EQ(res->GetInt("bullettype"), 0);
    EXPECT_EQ(res->GetInt("guntype"), 0);

    Object bet;
    // The highest bullet with the plain gun is allowed at VIP level 0: the gate is on the gun, not
    // on the bet.
    bet.PutInt("bullettype", 3).PutInt("guntype", 0);
    a.Send("user_change_gun", bet);
    res = a.p.WaitCommand("res_user_change_gun");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("message_code"), 1);
    EXPECT_EQ(res->GetInt("bullettype"), 3);
    EXPECT_EQ(res->GetUtfString("username"), "alice01");
    // Bullets count from 0, so 3 is the last of the four and 4 is one past the end. The reply must
    // still show 3.
    bet.PutInt("bullettype", 4);  // a coin room has four bullets
    a.Send("user_change_gun", bet);
    res = a.p.WaitCommand("res_user_change_gun");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->GetInt("bullettype"), 3);
}

TEST(RoomPlay, ADisconnectFreesTheSeatAndTellsTheRoom) {
    RoomServer s(Lively());
    Seated a;
    ASSERT_TRUE(a.Enter(s, "alice01", 1000));
    {
        Seated b;
        ASSERT_TRUE(b.Enter(s, "bobby01", 1000));
        // No leave request is sent, so the server has to free the seat on the lost connection
        // alone.
        b.p.client.Disconnect();
    }
    // This wait also sets the order: once the room has announced the leaver, the next player can
    // be given the seat. Joining earlier could find it still taken.
    const auto out = a.p.WaitCommand("res_user_out_room");
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetUtfString("username"), "bobby01");
    Seated c;
    ASSERT_TRUE(c.Enter(s, "carol01", 1000));
    EXPECT_EQ(c.room, a.room);
    a.Send("get_all_user_room_gold");
    const auto players = a.p.WaitCommand("res_get_all_user_room_gold");
    ASSERT_TRUE(players);
    const auto list = PlayerList(*players);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]["username"], "carol01");
    EXPECT_EQ(list[1]["position"], 4);  // the freed seat
}

namespace {

// Turns the rows into a map so that a test can compare the whole stock at once, whatever order the
// rows come in. If a skill were listed twice, the last row would count.
std::map<std::string, std::int32_t> Uses(const Object& list) {
    std::map<std::string, std::int32_t> out;
    for (const Object& row : list.GetObjectArray("listData")) out[row.GetUtfString("skillId")] = row.GetInt("quantity");
    return out;
}

Object SkillParams(const std::string& user, const std::string& skill) {
    Object o;
    // The request spells the key "skillID", while the rows of the skill list use "skillId". The
    // two are different keys.
    o.PutUtfString("username", user).PutUtfString("skillID", skill);
    return o;
}

}  // namespace

TEST(RoomPlay, ASkillUseIsSpentInTheStoreHeardByTheRoomAndRefusedWithoutUsesOrTwice) {
    RoomOptions o = Lively();
    // One use of each skill, so that a single freeze empties its stock and the later refusals can
    // be reached.
    o.skillStartUses = 1;
    RoomServer s(o);
    Player outside;
    ASSERT_TRUE(outside.SignIn(s.server->TcpPort(), "outsid01", s.Account("outsid01", 1000)));
    // A player in the lobby has no room to run a skill in, and gets a popup with a code of its
    // own.
    outside.Send("request_skill", SkillParams("outsid01", "freeze"));
    const auto notInRoom = outside.WaitCommand("private_popup");
    ASSERT_TRUE(notInRoom);
    EXPECT_EQ(notInRoom->GetText("code"), "skill_failed_902");

    Seated a, b;
    ASSERT_TRUE(a.Enter(s, "alice01", 5000));
    ASSERT_TRUE(b.Enter(s, "bobby01", 5000));
    const auto listed = a.p.WaitCommand("res_listSkill");  // on sitting down
    ASSERT_TRUE(listed);
    EXPECT_EQ(Uses(*listed), (std::map<std::string, std::int32_t>{{"freeze", 1}, {"frenzy", 1}, {"lightning", 1}}));

    a.Send("request_skill", SkillParams("bobby01", "freeze"));  // the sender is the session's user
    // Both players must get the same start message, the user of the skill included, with the name
    // of the one who really sent it.
    for (Player* p : {&a.p, &b.p}) {
        const auto start = p->WaitCommand("res_StartSkill");
        ASSERT_TRUE(start);
        EXPECT_EQ(start->GetUtfString("username"), "alice01");
        EXPECT_EQ(start->GetUtfString("skillID"), "freeze");
        EXPECT_EQ(start->GetLong("timeInSeconds"), 10);
        EXPECT_FLOAT_EQ(start->GetFloat("speed"), 0.3f);
        EXPECT_GT(start->GetLong("speedTick"), 0);
    }
    const auto after = a.p.WaitCommand("res_listSkill");
    ASSERT_TRUE(after);
    EXPECT_EQ(Uses(*after)["freeze"], 0);
    const AccountId alice = s.storage->FindAccount("alice01")->id;
    const SkillUses freeze{"freeze", 1};
    // Reads the stock from storage, so a count kept by the room alone would not pass. The pointer
    // and length describe a list of one entry, which must outlive the call.
    EXPECT_EQ(s.storage->SkillStock(alice, {&freeze, 1})->at(0).uses, 0) << "the shown uses are the stored ones";

    a.Send("request_skill", SkillParams("alice01", "freeze"));  // running, and none left
    const auto twice = a.p.WaitCommand("private_popup");
    ASSERT_TRUE(twice);
    // Two reasons to refuse hold at once here, and the running skill is the one reported. After
    // the cancel the same request gets 901, for having no use left.
    EXPECT_EQ(twice->GetText("code"), "skill_failed_903");

    // A cancel ends it for the room at once; then no use is left.
    a.Send("request_cancel_skill", SkillParams("alice01", "freeze"));
    // Waits on the other player's connection, which shows that the cancel reached the room before
    // the next request is sent. The fish speed goes back from 0.3 to 1.0.
    const auto end = b.p.WaitCommand("res_EndSkill");
    ASSERT_TRUE(end);
    EXPECT_EQ(end->GetUtfString("username"), "alice01");
    EXPECT_FLOAT_EQ(end->GetFloat("speed"), 1.0f);
    a.Send("request_skill", SkillParams("alice01", "freeze"));
    const auto none = a.p.WaitCommand("private_popup");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetText("code"), "skill_failed_901");
    EXPECT_EQ(s.storage->SkillStock(alice, {&freeze, 1})->at(0).uses, 0) << "never below 0";
}

TEST(RoomPlay, ATargetIsTakenOnlyDuringALockAndALeaverEndsItsUses) {
    // The number of starting uses is left at its default here, which has to give at least one
    // lightning for the lock below.
    RoomServer s(Lively());
    Seated a, b;
    ASSERT_TRUE(a.Enter(s, "alice01", 5000));
    ASSERT_TRUE(b.Enter(s, "bobby01", 5000));
    a.Send("get_all_fish");
    const auto snap = a.p.WaitCommand("res_get_all_fish");
    ASSERT_TRUE(snap);
    const auto fish = model::ParseFishSnapshot(snap->GetUtfString("fishs"));
    ASSERT_FALSE(fish.rows.empty());
    const std::string target = fish.rows.back().id;
    Object pick;
    pick.PutUtfString("username", "alice01").PutUtfString("fishId", target).PutUtfString("bullettype", "bullet100").PutInt("bulletCost", 100);

    a.Send("chooseTarget", pick);  // no lock running
    const auto refused = a.p.WaitCommand("res_chooseTarget");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->GetInt("message_code"), 0);

    a.Send("request_skill", SkillParams("alice01", "lightning"));
    // The pick may go out only once the lock is running; sent too soon, it could be refused like
    // the one before.
    ASSERT_TRUE(b.p.WaitCommand("res_StartSkill"));
    a.Send("chooseTarget", pick);
    // A refused pick was answered to its sender. An accepted one is awaited at the other player,
    // since the room has to see the target too.
    const auto chosen = b.p.WaitCommand("res_chooseTarget");
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->GetInt("message_code"), 1);
    EXPECT_EQ(chosen->GetUtfString("user"), "alice01");
    EXPECT_EQ(chosen->GetUtfString("fishId"), target);

    // The connection is dropped while the lock still runs. The room must hear that the skill ended
    // as well as that the player left, or the others would go on showing it.
    a.p.client.Disconnect();
    const auto end = b.p.WaitCommand("res_EndSkill");
    ASSERT_TRUE(end);
    EXPECT_EQ(end->GetUtfString("username"), "alice01");
    EXPECT_EQ(end->GetUtfString("skillID"), "lightning");
    ASSERT_TRUE(b.p.WaitCommand("res_user_out_room"));
}

TEST(RoomPlay, ChatLinesReachTheRoomCleanedFromTheSessionsUserAndAFloodIsCut) {
    RoomOptions o = Lively();
    o.chatBurst = 3;
    o.chatSecondsPerLine = 60;  // no line comes back during the test
    o.chatMaxChars = 10;
    RoomServer s(o);
    Seated a, b;
    ASSERT_TRUE(a.Enter(s, "alice01", 5000));
    ASSERT_TRUE(b.Enter(s, "bobby01", 5000));
    // Alice sends each line but puts Bob's name in it; the room must show hers. The second
    // argument travels as "displayname" and tells whether the line is a picture.
    auto chat = [&](const std::string& text, const std::string& emo) {
        Object c;
        c.PutUtfString("content", text).PutUtfString("displayname", emo).PutUtfString("uname", "bobby01");
        a.Send("public_chat", c);
    };
    chat("hi\x01\x1b[31m there, everyone", "false");
    chat("<sprite name=\"smile\"> and more", "true");  // not one picture: dropped
    chat("<sprite name=\"smile\">", "true");
    chat("   ", "false");  // the fourth line: beyond the burst of three
    chat("one too many", "false");
    const auto line = b.p.WaitCommand("res_public_chat");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetUtfString("uname"), "alice01");
    // Control bytes are removed first and the text is cut to ten characters after that: "hi[31m
    // there, everyone" becomes "hi[31m the". Cutting first would have left just eight, "hi[31m t".
    EXPECT_EQ(line->GetUtfString("content"), "hi[31m the");
    EXPECT_EQ(line->GetUtfString("displayname"), "false");
    const auto emoji = b.p.WaitCommand("res_public_chat");
    ASSERT_TRUE(emoji);
    // The picture tag is 21 characters long and arrives whole, so the limit of ten does not cut
    // pictures.
    EXPECT_EQ(emoji->GetUtfString("content"), "<sprite name=\"smile\">");
    EXPECT_EQ(emoji->GetUtfString("displayname"), "true");
    const auto cut = a.p.WaitCommand("private_popup");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetText("code"), "chat_failed_911");
    // The room still answers.
    a.Send("get_all_user_room_gold");
    ASSERT_TRUE(a.p.WaitCommand("res_get_all_user_room_gold"));
    // Count includes messages that WaitCommand has already taken, so two means the text and the
    // picture and nothing else.
    EXPECT_EQ(b.p.Count("res_public_chat"), 2u);
}
