// Which owner operation each command reaches, by active scene and by which owners exist.
#include "DispatchTest.h"

using namespace finshot;
using namespace finshot::test;

namespace {

// Every key a route reads, so one payload serves every row; rows that need another
// message_code say so.
Object Payload(int messageCode = 1) {
    // The object has no "code" key, so no catalogue text takes part in these tests. The default
    // message_code of 1 makes the commands count as accepted.
    Object o;
    o.PutInt("message_code", messageCode);
    o.PutUtfString("bullet", "B").PutUtfString("fish", "F").PutUtfString("path", "P");
    o.PutUtfString("quest", "Q").PutUtfString("responsecode", "R").PutUtfString("weather", "rain");
    o.PutUtfString("id", "fish-7").PutInt("gem", 10);
    return o;
}

// One case of the routing table. The last two fields have defaults, so a row names missing owners
// or another message_code only when its case depends on them.
struct Row {
    const char* cmd;
    const char* scene;
    std::vector<std::string> expected;  // owner operations, in order
    std::set<std::string> absent = {};  // owners the scene lacks
    int messageCode = 1;
};

// GoogleTest prints a failing parameter with this operator, which it finds through the namespace
// of Row. Without it the message would show raw bytes instead of the command and scene.
std::ostream& operator<<(std::ostream& os, const Row& r) {
    os << r.cmd << " in " << r.scene;
    for (const auto& a : r.absent) os << " without " << a;
    return os << " (message_code " << r.messageCode << ")";
}

// An empty expected list means that the command reaches no owner at all. Where two calls are
// listed their order counts: res_get_all_fish loads the fish before it sets the weather. The
// number in AddBullet is the delay passed with the shot, 0 in these rows;
// ShotsAreAdvancedByTheMeasuredOneWayDelay covers another value. A command routed by scene has a
// row for each scene that matters, including ones where it is dropped, so a new route needs both
// kinds.
const std::vector<Row> kRows = {
    {"bonus_speed", "PlayCoin", {"coin room.Set_FishSpeed"}},
    {"bonus_speed", "PlayGem", {"gem room.Set_FishSpeed"}},
    {"bonus_speed", "Arena", {}},
    {"add_fish", "PlayCoin", {"coin room.AddFishSingle"}},
    {"add_fish", "PlayGem", {"gem room.AddFishSingle"}},
    {"add_fish", "Arena", {"arena match.AddFishSingle"}},
    {"add_fish", "Arena", {}, {"arena match"}},
    {"add_fish", "Menu", {}},
    {"fish_die", "PlayCoin", {"coin room.FishRemove"}},
    {"fish_die", "PlayGem", {"gem room.FishRemove"}},
    {"fish_die", "Arena", {"arena match.FishRemove"}},
    {"fish_die", "Menu", {}},  // a room command outside its scene is dropped
    {"res_user_shoot", "PlayCoin", {"coin room.AddBullet(0)"}},
    {"res_user_shoot", "PlayGem", {"gem room.AddBullet(0)"}},
    {"res_user_shoot", "Arena", {"arena match.AddBullet(0)"}},
    {"res_user_shoot", "PlayCoin", {}, {}, 0},  // a refused shot places no bullet
    {"res_user_change_gun", "PlayCoin", {"coin guns.SetGun"}},
    {"res_user_change_gun", "PlayGem", {"gem guns.SetGun"}},
    {"res_user_change_gun", "Menu", {}},
    {"res_get_all_fish", "PlayCoin", {"coin room.LoadFishInRoom", "background.SetMapWeather"}},
    {"res_get_all_fish", "PlayGem", {"gem room.LoadFishInRoom", "background.SetMapWeather"}},
    {"res_get_all_fish", "Menu", {"background.SetMapWeather"}},
    {"res_update_jackpot_value", "PlayCoin", {"coin guns.GetJackPot"}},
    {"res_update_jackpot_value", "PlayGem", {"gem guns.GetJackPot"}},
    {"res_update_jackpot_value", "Menu", {"lobby.GetJackPot"}},
    {"res_update_jackpot_value", "Arena", {}},
    {"add_user_room_gem", "PlayGem", {"gem guns.AddUser"}},
    {"add_user_room_gem", "PlayGem", {}, {"gem room"}},  // guns alone do not make a gem room
    {"add_user_room_gold", "PlayCoin", {"coin guns.AddUser"}},
    {"add_user_room_gold", "PlayCoin", {}, {"coin room"}},
    {"res_get_all_user_room_gem", "PlayGem", {"gem guns.LoadGunUser"}},
    {"res_get_all_user_room_gold", "PlayCoin", {"coin guns.LoadGunUser"}},
    {"res_user_out_room", "PlayCoin", {"coin room.OpenResult"}, {}, 0},
    {"res_user_out_room", "PlayGem", {"gem room.OpenResult"}},
    {"res_user_out_room", "Menu", {"arena lobby.ResOutArena"}},
    {"res_user_out_room", "Menu", {}, {}, 0},
    {"phase_arena", "Menu", {"arena lobby.PhaseArena"}},
    {"phase_arena", "Arena", {"arena match.PhaseArena"}, {"arena lobby"}},
    {"phase_arena", "Arena", {}, {"arena lobby", "arena match"}},
    {"res_user_join_arena", "Menu", {"arena lobby.ResUserJoinArena"}},
    {"user_join_arena", "Menu", {"arena lobby.UserJoinArena"}},
    {"weather", "PlayCoin", {"background.Weather(rain)"}},
    {"weather", "Menu", {}, {"background"}},
    {"change_wave", "PlayGem", {"background.ChangeBackGround"}},
    {"change_wave", "Menu", {}, {"background"}},
    {"update_vip", "Menu", {"lobby.UpdateVip"}},
    {"update_vip", "PlayCoin", {}, {"lobby"}},
    {"version_bullet", "Menu", {"catalogue.Bullet(B)"}},
    {"version_fish", "Menu", {"catalogue.Fish(F)"}},
    {"version_path", "Menu", {"catalogue.Path(P)"}},
    {"version_quest", "Menu", {"catalogue.Quest(Q)"}},
    {"version_responsecode", "Menu", {"catalogue.Responsecode(R)"}},
    {"gem", "Menu", {"catalogue.SetGemNumber"}},
    {"gold", "PlayCoin", {"catalogue.SetGoldNumber"}},
    {"Drop_User", "PlayGem", {"catalogue.DropUser"}},
    {"res_iap_purchase", "Menu", {"shop.GetIapData"}},
    {"res_news_and_events", "Menu", {"events.GetEvent"}},
    {"res_user_checkin", "Menu", {"gifts.RefresfCheckIn"}},
    {"res_user_finish_quest", "Menu", {"missions.RefresfMission"}},
    {"res_giftcode", "Menu", {"giftcode.ClearInput"}},
    {"res_giftcode", "Menu", {}, {"giftcode"}},
    {"res_sent_token", "Menu", {"lobby.LogInSuccess"}},
    {"res_sent_token", "Menu", {}, {}, 0},
    // Required owners that are missing: the command is dropped, nothing breaks.
    {"fish_die", "PlayCoin", {}, {"coin room"}},
    {"res_user_shoot", "Arena", {}, {"arena match"}},
    {"res_get_all_fish", "PlayGem", {"gem room.LoadFishInRoom"}, {"background"}},
    {"version_fish", "Menu", {}, {"catalogue"}},
    {"res_sent_token", "Menu", {}, {"lobby"}},
    {"res_user_checkin", "Menu", {}, {"gifts"}},
    // Not routed here: the direct listeners and the room chat take these.
    {"res_public_chat", "PlayCoin", {}},
    {"res_chooseTarget", "PlayCoin", {}},
    {"res_update_coin_room_ca", "PlayGem", {}},
    {"no_such_command", "Menu", {}},
};

// Each row runs as a test of its own with a fresh fixture, so no logged call or owner carries over
// from the row before.
class Routing : public DispatchTest, public ::testing::WithParamInterface<Row> {};

TEST_P(Routing, ReachesExactlyTheOwnerOperationOfItsSceneWithTheWholeObject) {
    const Row& row = GetParam();
    // The scene has to be entered before the owners are created, because entering a scene removes
    // those of the one before.
    EnterScene(row.scene);
    CreateOwners(row.absent);
    const Object payload = Payload(row.messageCode);

    ResponseDispatcher::Dispatch(row.cmd, payload);

    // The whole list is compared, so a second owner reached by mistake fails the row just as a
    // missing one does.
    EXPECT_EQ(log.calls, row.expected);
    // The objects list runs parallel to the calls. Where an entry holds an object, it must equal
    // the complete payload, not just the keys that its owner reads.
    for (std::size_t i = 0; i < log.calls.size(); ++i)
        if (!log.objects[i].Empty()) {
            EXPECT_EQ(log.objects[i], payload) << log.calls[i];
        }
}

// Makes one test for each row of the table, numbered in table order, so inserting a row shifts the
// numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Table, Routing, ::testing::ValuesIn(kRows));

TEST_F(DispatchTest, OwnersOfAnUnloadedSceneNoLongerReceiveItsCommands) {
    EnterScene("PlayCoin");
    CreateOwners();
    EnterScene("Menu");  // the room and its guns go with their scene
    ResponseDispatcher::Dispatch("fish_die", Payload());
    // In PlayCoin both commands reach these owners, as the table shows. CreateOwners is not called
    // again after the switch, so nothing is left to take them.
    ResponseDispatcher::Dispatch("add_user_room_gold", Payload());
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(DispatchTest, TheStoreKeepsTheArenaSnapshotWhole) {
    EnterScene("Menu");
    CreateOwners();
    Object snapshot = Payload();
    // The extra key makes the snapshot differ from a plain payload, so the comparison also covers
    // a key that no table row uses.
    snapshot.PutUtfString("room", "arena-3");
    ResponseDispatcher::Dispatch("all_user_arena", snapshot);
    EXPECT_EQ(catalogue->objArena, snapshot);
    // Keeping the snapshot is not an owner operation, so the log stays empty although the
    // catalogue has changed.
    EXPECT_TRUE(log.calls.empty());
}

TEST_F(DispatchTest, ShotsAreAdvancedByTheMeasuredOneWayDelay) {
    auto* session = engine::GameObject::Create("Session")->AddComponent<SFSManager>();
    // The lag reaches AddBullet unchanged: 50 here gives AddBullet(50), where the table rows
    // expect 0.
    session->clientServerLag = 50;
    EnterScene("Arena");
    CreateOwners();
    ResponseDispatcher::Dispatch("res_user_shoot", Payload());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"arena match.AddBullet(50)"}));
}

TEST_F(DispatchTest, AnyMessageCodeOtherThanOneRefusesAShot) {
    EnterScene("PlayGem");
    CreateOwners();
    Object noCode = Payload();
    // A missing message_code refuses the shot just as the 2 below does. Success has to be stated
    // with a 1; it is never assumed.
    noCode.Remove("message_code");
    ResponseDispatcher::Dispatch("res_user_shoot", noCode);
    ResponseDispatcher::Dispatch("res_user_shoot", Payload(2));
    EXPECT_TRUE(log.calls.empty());
    // The refusal is silent, since neither reply brings a text to show.
    EXPECT_FALSE(box->IsShowing());
}

}  // namespace
