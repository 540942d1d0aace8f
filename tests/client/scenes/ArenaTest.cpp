// The arena: the lobby page with its stakes, prizes, queue and countdown, and the "Arena"
// scene with its seats, shots, kills, clock, scoreboard and result panel, fed through the
// dispatcher as the server would feed them, on exactly stepped time.
#include "tests/client/scenes/SceneFixture.h"
#include "tests/client/scenes/FieldCatalogues.h"
#include "tests/client/scenes/LayoutFindings.h"
#include "tests/support/SourceTree.h"

#include "client/core/Global.h"
#include "client/arena/Arena.h"
#include "engine/font/FontFiles.h"
#include "client/arena/GunArenaManager.h"
#include "client/arena/PlayArenaManager.h"
#include "client/core/GlobalData.h"
#include "client/lobby/UIMenu.h"
#include "client/net/NetworkManager.h"
#include "client/net/ResponseDispatcher.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/IArenaLobby.h"
#include "client/net/owners/IArenaMatch.h"
#include "client/scenes/ArenaScene.h"
#include "client/scenes/Layout.h"
#include "client/ui/LoadLevel.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/world/AnimationFishDie.h"
#include "client/world/FishMovement.h"
#include "client/world/PoolingSystem.h"
#include "client/world/SaveLoadData.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace finshot::test {
namespace {

using engine::GameObject;
using TypedObject = platform::typed::Object;

// A null object gives a null text, so a lookup can be passed in without a check of its own.
engine::ui::Text* TextOf(GameObject* go) { return go ? go->GetComponent<engine::ui::Text>() : nullptr; }
std::string TextAt(GameObject* go, std::size_t child) {
    auto* t = go && child < go->childCount() ? TextOf(go->child(child)) : nullptr;
    return t ? t->text() : "<none>";
}

// The server's list travels as JSON text inside the typed object: "result" holds a dumped {"list":
// [...]}, which is empty unless the test passes scores or rewards.
TypedObject Phase(const std::string& name, int time, const nlohmann::json& list = nlohmann::json::array()) {
    TypedObject o;
    o.PutUtfString("name", name).PutInt("time", time).PutUtfString("result", nlohmann::json{{"list", list}}.dump());
    return o;
}

// Holds the long-lived managers and the helpers that play the server. Messages go in through the
// dispatcher, and requests come out through the captured log, so no connection is needed.
class ArenaTest : public SceneTest {
protected:
    ArenaTest() {
        UserManager::UserName = "alice";
        UserManager::DisplayName = "Alice";
        auto* kept = scenes::layout::Canvas("Kept", 40);
        // The managers must outlive scene loads: sfs and store are plain pointers into this canvas
        // and are still used after the menu or the match has been loaded.
        engine::DontDestroyOnLoad(kept);
        sfs = kept->AddComponent<SFSManager>();
        kept->AddComponent<NetworkManager>();
        kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        store = kept->AddComponent<SaveLoadData>();
        LoadFieldCatalogues(*store);
    }
    ~ArenaTest() override {
        // These holders are static and outlast the test, so they are emptied here, or the next
        // test would start with this one's owners still registered.
        IArenaLobby::Instance.Reset();
        IArenaMatch::Instance.Reset();
    }

    // Requests the client sent, as {command, payload}.
    std::vector<std::pair<std::string, nlohmann::json>> Sent() const {
        std::vector<std::pair<std::string, nlohmann::json>> out;
        for (const auto& line : log.Lines()) {
            const auto at = line.find("-> ");
            // A request is a line that starts with "debug" and contains the arrow; everything else
            // in the log is skipped.
            if (at == std::string::npos || line.rfind("debug", 0) != 0) continue;
            const auto space = line.find(' ', at + 3);
            // The command runs from behind the arrow to the next space and the rest is the
            // payload. A command without a payload gets an empty object, and text that is not JSON
            // gives a discarded value, since exceptions are switched off.
            out.emplace_back(line.substr(at + 3, space - at - 3),
                             nlohmann::json::parse(space == std::string::npos ? "{}" : line.substr(space + 1), nullptr, false));
        }
        return out;
    }
    std::vector<nlohmann::json> Shots() const {
        std::vector<nlohmann::json> out;
        for (auto& [cmd, p] : Sent())
            if (cmd == "user_shoot") out.push_back(p);
        return out;
    }

    // The match scene with the roster the server sent before it: alice in `mySeat`, bob in 1
    // (or 2 when alice has 1).
    void EnterMatch(int mySeat = 3, bool lifted = true) {
        // Exactly two players are seated. Bob moves to seat 2 only when alice takes seat 1, so the
        // two never share a seat.
        nlohmann::json list = nlohmann::json::array();
        list.push_back({{"username", "alice"}, {"displayname", "Alice"}, {"coin", 20000}, {"position", mySeat},
                        {"bullettype", 0}, {"avatar", ""}, {"vip", 0}});
        list.push_back({{"username", "bob"}, {"displayname", "Bob"}, {"coin", 20000}, {"position", mySeat == 1 ? 2 : 1},
                        {"bullettype", 0}, {"avatar", ""}, {"vip", 0}});
        TypedObject roster;
        roster.PutUtfString("users", nlohmann::json{{"list", list}}.dump());
        // The roster is dispatched before the match scene exists, so the seats seen after the load
        // prove that it was kept until then.
        ResponseDispatcher::Dispatch("all_user_arena", roster);
        store->betArena = 5000;
        sfs->isLobby = false;
        scenes::RegisterArenaScene(app);
        scenes::RegisterMenuScene(app);
        app.scenes().LoadScene(GlobalData::sceneArena);
        // The managers are looked up only after the load has had two frames, so that the pointers
        // belong to the new scene. They are handed back through the fields because the ASSERT
        // macros need a function that returns void.
        Frames(2);
        match = PlayArenaManager::Instance;
        guns = GunArenaManager::Instance;
        ASSERT_NE(match, nullptr);
        ASSERT_NE(guns, nullptr);
        // Prepare with one second left takes the shadow panel away. The clock test passes false to
        // watch that happen itself.
        if (lifted) ResponseDispatcher::Dispatch("phase_arena", Phase("Prepare", 1));
    }
    void AddFish(const std::string& id, const std::string& type, float x, float y) {
        // A fish that holds still where it is put.
        TypedObject o;
        // Ids and start positions are parallel arrays, here with one entry each. A position is
        // written as x_y, so 1 and 1 become "1.000000_1.000000". The speed is tiny rather than
        // zero, which keeps the fish in place for the length of a test.
        o.PutUtfString("type", type).PutUtfString("color", "none").PutUtfString("path", "1").PutFloat("speedbonus", 0)
            .PutFloat("speed", 0.0001f).PutUtfStringArray("id", {id})
            .PutUtfStringArray("init", {std::to_string(x) + "_" + std::to_string(y)});
        ResponseDispatcher::Dispatch("add_fish", o);
    }
    // Seats count from 1 and slots from 0, so seat 4 is UserSlots[3].
    GameObject* Panel(int seat) const { return guns->UserSlots[static_cast<std::size_t>(seat - 1)].Get(); }

    // As a member the capture is in place before the constructor body runs, so it also records
    // what the managers log while they are being added.
    log::Capture log;
    SFSManager* sfs = nullptr;
    SaveLoadData* store = nullptr;
    // Both stay null until EnterMatch has loaded the scene, which owns the objects behind them.
    PlayArenaManager* match = nullptr;
    GunArenaManager* guns = nullptr;
};

TEST_F(ArenaTest, LobbyPageShowsStakesPrizesQueueAndCountdown) {
    LoadMenu();
    Arena* arena = Arena::Instance;
    ASSERT_NE(arena, nullptr);
    UIMenu::Instance->loginPanel->SetActive(false);
    UIMenu::Instance->menuPanel->SetActive(true);
    UIMenu::Instance->ARENA_OPEN();
    Frames(1);
    EXPECT_EQ(store->betArena, 5000);
    arena->PickTab(2);
    EXPECT_EQ(store->betArena, 15000);
    EXPECT_EQ(arena->titleRoom->text(), "SHARK");
    EXPECT_EQ(arena->betNumber->text(), "15,000");
    EXPECT_EQ(arena->player2->text(), "28,500");
    EXPECT_EQ(arena->player3->text(), "42,750");
    EXPECT_EQ(arena->player4->text(), "57,000");
    EXPECT_FALSE(arena->listTabBtn[2]->GetComponent<engine::ui::Button>()->interactable);
    EXPECT_TRUE(arena->listTabBtn[0]->GetComponent<engine::ui::Button>()->interactable);

    // Too few gems: the message with the plain stake, nothing sent.
    arena->PickTab(0);
    Session::Gem->SetValue(4999);
    ASSERT_EQ(ui.Press("JoinRoomArena"), bot::PressResult::Tapped);
    Frames(1);
    EXPECT_TRUE(MessageBox::instance->IsShowing());
    EXPECT_EQ(MessageBox::instance->content->text(), "You need at least 5,000 gems join.");
    for (auto& [cmd, p] : Sent()) EXPECT_NE(cmd, "user_request_arena");
    Frames(30);
    ASSERT_EQ(ui.Press("btnOk"), bot::PressResult::Tapped);
    Frames(30);

    // Accepted into the queue of another stake's tab: that tab, the waiting panel.
    TypedObject joined;
    joined.PutInt("message_code", 1).PutInt("bet", 10000).PutUtfString("message", "");
    ResponseDispatcher::Dispatch("res_user_join_arena", joined);
    EXPECT_EQ(store->betArena, 10000);
    EXPECT_TRUE(arena->waitingPanel->activeSelf());
    EXPECT_FALSE(arena->joinBtn->activeSelf());
    EXPECT_EQ(arena->titleWaiting->text(), "ROOM 10000");
    // As drawn, the waiting panel lies over none of the page's buttons.
    engine::font::FontFiles fonts;
    if (fonts.available()) {
        Frames(30);
        EXPECT_EQ(LayoutFindings(app, fonts, {"waitingPanel", "OPEN_Rules", "ARENA_CLOSE"}), std::vector<std::string>{});
    }

    ResponseDispatcher::Dispatch("phase_arena", Phase("Find_User", 7));
    EXPECT_EQ(arena->timePhase->text(), "00:07");
    EXPECT_EQ(arena->namePhase->text(), "Searching for players...");
    arena->namePhase->SetText("changed");
    ResponseDispatcher::Dispatch("phase_arena", Phase("Find_User", 6));
    EXPECT_EQ(arena->timePhase->text(), "00:06");
    EXPECT_EQ(arena->namePhase->text(), "changed");  // same phase: only the countdown
    ResponseDispatcher::Dispatch("phase_arena", Phase("Find_User", 75));
    EXPECT_EQ(arena->timePhase->text(), "00:75");

    TypedObject count;
    count.PutInt("reward", 0).PutInt("total_user", 3);
    ResponseDispatcher::Dispatch("user_join_arena", count);
    EXPECT_EQ(arena->totalPlayer->text(), "3/4");
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(arena->listUser[i]->sprite, i < 3 ? arena->userOn : arena->userOff) << i;
    count.PutInt("total_user", 1);
    ResponseDispatcher::Dispatch("user_join_arena", count);
    EXPECT_EQ(arena->timePhase->text(), "");

    // Leaving the queue: the Leave button, then the server's answer; nothing more to say.
    ASSERT_EQ(ui.Press("Out_Arena"), bot::PressResult::Tapped);
    Frames(1);  // the tap lands on the next frame
    TypedObject out;
    out.PutInt("message_code", 1);
    ResponseDispatcher::Dispatch("res_user_out_room", out);
    EXPECT_FALSE(arena->waitingPanel->activeSelf());
    EXPECT_TRUE(arena->joinBtn->activeSelf());
    EXPECT_FALSE(MessageBox::instance->IsShowing()) << MessageBox::instance->content->text();
    Frames(30);
    for (const char* name : {"OPEN_Rules", "ARENA_CLOSE"}) EXPECT_TRUE(ui.IsReady(name)) << name;

    // Out of the queue unasked: the search found nobody, and the player hears the stake is back.
    ResponseDispatcher::Dispatch("res_user_join_arena", joined);
    ResponseDispatcher::Dispatch("res_user_out_room", out);
    EXPECT_FALSE(arena->waitingPanel->activeSelf());
    ASSERT_TRUE(MessageBox::instance->IsShowing());
    EXPECT_EQ(MessageBox::instance->content->text(), "Nobody else joined in time. Your stake of 10,000 gems is back.");
    Frames(30);
    ASSERT_EQ(ui.Press("btnOk"), bot::PressResult::Tapped);
    Frames(30);

    // A refused join shows the server's text and leaves the page.
    joined.PutInt("message_code", 0).PutUtfString("message", "You are already in an arena.");
    ResponseDispatcher::Dispatch("res_user_join_arena", joined);
    EXPECT_EQ(MessageBox::instance->content->text(), "You are already in an arena.");
    EXPECT_FALSE(arena->waitingPanel->activeSelf());
}

TEST_F(ArenaTest, APrepareReceivedTwiceLoadsTheMatchOnce) {
    LoadMenu();
    ASSERT_NE(Arena::Instance, nullptr);
    GameObject::Create("loader")->AddComponent<LoadLevel>();
    int loads = 0;
    PlatformHooks::ShowInterstitialAd = [&loads] { ++loads; };  // once per scene load
    scenes::RegisterArenaScene(app);
    ResponseDispatcher::Dispatch("phase_arena", Phase("Find_User", 1));
    // Both Prepare messages arrive with no frame stepped between them, so the second comes before
    // the first one's load has had any time to run.
    ResponseDispatcher::Dispatch("phase_arena", Phase("Prepare", 5));
    ResponseDispatcher::Dispatch("phase_arena", Phase("Prepare", 4));
    Frames(30);
    EXPECT_EQ(app.scenes().ActiveSceneName(), GlobalData::sceneArena);
    EXPECT_EQ(loads, 1);
    EXPECT_NE(PlayArenaManager::Instance, nullptr);
}

TEST_F(ArenaTest, SeatsShowBulletsAndTapsAimFromTheOwnGun) {
    EnterMatch(4);
    // The first child of a seat panel carries the texts: child 0 is the name, child 1 the bullets
    // left.
    GameObject* frame = Panel(4)->child(0);
    EXPECT_TRUE(Panel(4)->activeSelf());
    EXPECT_EQ(TextAt(frame, 0), "Alice");
    EXPECT_EQ(TextAt(frame, 1), "200");  // "coin" 20000
    // The bullets are a hundredth of "coin": 20000 gives 200, and after the shot 19900 gives 199.
    EXPECT_EQ(guns->gemStartgame, 200);
    EXPECT_EQ(guns->bulletCurrent, "bullet5000");
    EXPECT_TRUE(guns->GunSlots[3]->child(0)->activeSelf());   // own-gun marker
    EXPECT_FALSE(guns->GunSlots[0]->child(0)->activeSelf());
    // A frame is 1/64 s, so this is 0.625 s of sliding.
    Frames(40);  // the guns have slid in
    EXPECT_EQ(guns->GunSlots[3]->transform().position(), guns->inPositions[3]);

    // A tap straight above the gun, from a bottom seat, sends angle 90 as a whole number.
    guns->RotateAndShoot({guns->inPositions[3].x, 0});
    // The tap has the gun's own x, so the direction is exactly vertical.
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots()[0]["angel"], 90);
    EXPECT_EQ(Shots()[0]["uid"], "alice");
    EXPECT_EQ(Shots()[0]["bullettype"], "bullet5000");
    // The arena request spells its key "angel", unlike the shots in the ordinary rooms, which
    // carry "angle". Changing the spelling on the client alone would break the request.
    EXPECT_FALSE(Shots()[0].contains("angle"));

    // The echo turns the gun and counts the bullets down; another's echo leaves ours.
    TypedObject echo;
    echo.PutInt("message_code", 1).PutUtfString("user", "alice").PutUtfString("bullettype", "bullet5000")
        .PutUtfString("bulletid", "b1").PutUtfString("initposition", "-2.8_-4.2").PutInt("angel", 90).PutInt("coin", 19900);
    ResponseDispatcher::Dispatch("res_user_shoot", echo);
    EXPECT_EQ(TextAt(frame, 1), "199");
    EXPECT_EQ(guns->gemStartgame, 199);
    EXPECT_TRUE(match->bullets.contains("b1"));
    GameObject* turning = guns->GunSlots[3]->Find("Gun")->child(0)->child(0);
    // A bottom gun's model turns to the angle minus 90, so a shot straight up leaves it at 0.
    EXPECT_FLOAT_EQ(turning->transform().localRotation(), 0);
    // The echo is reused, so only the shooter, bullet id, angle and coin change. Bob sits at the
    // top, where the model turns to the angle plus 90, and -90 again gives 0.
    echo.PutUtfString("user", "bob").PutUtfString("bulletid", "b2").PutInt("angel", -90).PutInt("coin", 15000);
    ResponseDispatcher::Dispatch("res_user_shoot", echo);
    EXPECT_EQ(guns->gemStartgame, 199);
    EXPECT_EQ(TextAt(Panel(1)->child(0), 1), "150");
    EXPECT_FLOAT_EQ(guns->GunSlots[0]->Find("Gun")->child(0)->child(0)->transform().localRotation(), 0);
    // A shooter who is not seated places nothing.
    echo.PutUtfString("user", "mallory").PutUtfString("bulletid", "b3");
    ResponseDispatcher::Dispatch("res_user_shoot", echo);
    EXPECT_FALSE(match->bullets.contains("b3"));

    // A bullet that leaves the field goes back to the pool and out of the table.
    Frames(64);
    EXPECT_FALSE(match->bullets.contains("b1"));

    // With no bullets left a tap still asks (the server refuses); only below zero the box.
    guns->gemStartgame = 0;
    auto& input = engine::input::Input::Of(app);
    const auto before = Shots().size();
    input.QueuePointerDown({640, 360});
    // Thirty frames are about 0.47 s, longer than the quarter second between shots, so a held
    // pointer must fire at least once.
    Frames(30);
    EXPECT_GT(Shots().size(), before);
    // The pointer is still down here, so the count can only stand still because of the negative
    // bullet number.
    guns->gemStartgame = -1;
    const auto held = Shots().size();
    Frames(30);
    input.QueuePointerUp({640, 360});
    Frames(1);
    EXPECT_EQ(Shots().size(), held);
    EXPECT_EQ(MessageBox::instance->content->text(), "Out of bullets");
}

// A top seat sees the match turned half round, as in the rooms: its gun drawn at the bottom,
// each panel where its gun is drawn, and a press aims at the point of the field drawn there.
TEST_F(ArenaTest, ATopSeatSeesTheMatchTurnedAndAimsWhereItPresses) {
    EnterMatch(1);
    Frames(40);  // the guns have slid in
    const engine::render::DrawList list = engine::render::Renderer::Of(app).Build();
    int drawn = 0;
    for (const auto& item : list.items)
        if (item.object && item.object->IsChildOf(guns->GunSlots[0]->Find("Gun"))) {
            ++drawn;
            EXPECT_LT(item.bounds().center().y, 360) << "the own gun is drawn at the top";
        }
    EXPECT_GT(drawn, 0);
    // Alice's seat 1 (top left in the field) is drawn bottom right, Bob's seat 2 (top right)
    // bottom left.
    const std::vector<float> own = ui.ScreenRect("UserPanel1"), other = ui.ScreenRect("UserPanel2");
    ASSERT_EQ(own.size(), 4u);
    ASSERT_EQ(other.size(), 4u);
    EXPECT_TRUE(own[0] > 640 && own[3] < 360) << own[0] << "," << own[1];
    EXPECT_TRUE(other[2] < 640 && other[3] < 360) << other[0] << "," << other[1];

    // Drawn at (640, 200) turned is the field's point drawn at (640, 520) unturned.
    auto& input = engine::input::Input::Of(app);
    const auto before = Shots().size();
    input.QueuePointerDown({640, 200});
    for (int i = 0; i < 15; ++i) app.Step(0.02);
    input.QueuePointerUp({640, 200});
    app.Step(0.02);
    ASSERT_GT(Shots().size(), before);
    const engine::Vec2 point{0, 160.0f / 72}, from = guns->myPos;
    const double expected = std::atan2(point.y - from.y, point.x - from.x) * 180 / 3.14159265358979;
    EXPECT_NEAR(Shots()[before]["angel"].get<double>(), expected, 1);
}

TEST_F(ArenaTest, HeldPointerFiresEveryQuarterSecondButNotOverButtons) {
    EnterMatch(1);
    guns->RotateAndShoot({guns->inPositions[0].x, 0});
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots()[0]["angel"], -90);  // from a top seat, straight down
    auto& input = engine::input::Input::Of(app);
    // 1 s held on the field at 50 ticks a second: a shot in every tick past 0.25 s.
    const auto before = Shots().size();
    input.QueuePointerDown({640, 360});
    // The 0.25 s interval is no multiple of the 0.02 s tick. A shot is due on tick 13, at 0.26 s,
    // and then on 26 and 39, which makes three; four allows for a timer that is already partly run
    // down. Hence a range and not an exact count.
    for (int i = 0; i < 50; ++i) app.Step(0.02);
    input.QueuePointerUp({640, 360});
    app.Step(0.02);
    EXPECT_GE(Shots().size() - before, 3u);
    EXPECT_LE(Shots().size() - before, 4u);
    // Held on the forfeit button: nothing.
    GameObject* button = ui.Find("OutRoomButton");
    ASSERT_NE(button, nullptr);
    const auto onButton = Shots().size();
    const engine::Vec2 at{70, 540};  // its place on the 1280 x 720 screen
    // The press lasts as long as the one on the field and differs only in what lies under it, so
    // an unchanged count shows that the button keeps the shot back.
    input.QueuePointerDown(at);
    for (int i = 0; i < 50; ++i) app.Step(0.02);
    input.QueuePointerUp(at);
    app.Step(0.02);
    EXPECT_EQ(Shots().size(), onButton);
}

TEST_F(ArenaTest, KillsShowTheAmountAndFlyToTheKillersGun) {
    EnterMatch(3);
    AddFish("f1", "rua", 1, 1);
    AddFish("f2", "caxanh", -1, 1);
    ASSERT_TRUE(match->fishes.contains("f1"));
    FishMovement* turtle = match->fishes.at("f1");
    const int multiplier = turtle->mutiplie;
    ASSERT_GT(multiplier, 0);
    TypedObject die;
    die.PutUtfString("id", "f1").PutUtfString("user", "bob").PutInt("bulletcost", 100);
    ResponseDispatcher::Dispatch("fish_die", die);
    EXPECT_FALSE(match->fishes.contains("f1"));
    bool shown = false;
    for (std::size_t i = 0; i < match->coinCanvas->childCount(); ++i)
        if (auto* t = match->coinCanvas->child(i)->GetComponentInChildren<engine::ui::Text>())
            shown = shown || (match->coinCanvas->child(i)->activeSelf() && t->text() == "+" + Global::CoinToString(100 * multiplier));  // the score text adds its "+", grouped
    EXPECT_TRUE(shown) << "no score text " << 100 * multiplier;
    // It spins for 1.8 s, then flies 0.5 s to bob's gun (seat 1) and goes back to the pool.
    Frames(64);  // 1 s
    EXPECT_TRUE(turtle->gameObject().activeSelf());
    Frames(96);  // 2.5 s
    EXPECT_FALSE(turtle->gameObject().activeSelf());

    // A death of a fish that is not there is ignored.
    die.PutUtfString("id", "nope");
    ResponseDispatcher::Dispatch("fish_die", die);
    EXPECT_TRUE(match->fishes.contains("f2"));
}

TEST_F(ArenaTest, ClockScoreboardAndResultPanel) {
    EnterMatch(3, false);
    GameObject* shadow = match->shadowPanel.Get();
    ResponseDispatcher::Dispatch("phase_arena", Phase("Prepare", 3));
    EXPECT_TRUE(shadow->activeSelf());
    EXPECT_EQ(TextAt(shadow->child(0), 0), "00:03");
    ResponseDispatcher::Dispatch("phase_arena", Phase("Prepare", 1));
    EXPECT_FALSE(shadow->activeSelf());

    const auto colour = match->timePlay->color;
    ResponseDispatcher::Dispatch("phase_arena", Phase("Run", 11));
    EXPECT_EQ(match->timePlay->text(), "00:11");
    EXPECT_EQ(match->timePlay->color, colour);
    ResponseDispatcher::Dispatch("phase_arena", Phase("Run", 10));
    EXPECT_EQ(match->timePlay->text(), "00:10");
    EXPECT_NE(match->timePlay->color, colour);
    const auto red = match->timePlay->color;

    const nlohmann::json scores = {{{"displayname", "Ann"}, {"score", 40}}, {{"displayname", "Bob"}, {"score", 12500}},
                                   {{"displayname", "Alice"}, {"score", 12500}}, {{"displayname", "Dan"}, {"score", 10}}};
    ResponseDispatcher::Dispatch("phase_arena", Phase("Run", 9, scores));
    EXPECT_EQ(match->timePlay->text(), "00:09");
    EXPECT_EQ(match->timePlay->color, red);
    // Scores grouped as amounts are.
    const std::vector<std::pair<std::string, std::string>> board = {{"Bob", "12,500"}, {"Alice", "12,500"}, {"Ann", "40"}, {"Dan", "10"}};
    for (std::size_t i = 0; i < board.size(); ++i) {
        EXPECT_TRUE(match->rankUser[i]->activeSelf());
        EXPECT_EQ(TextAt(match->rankUser[i].Get(), 1), board[i].first) << i;
        EXPECT_EQ(TextAt(match->rankUser[i].Get(), 2), board[i].second) << i;
    }

    // Bob and Alice tie and share; Alice is the local player: yellow, the win banner.
    ResponseDispatcher::Dispatch("phase_arena", Phase("Result", 0, {{{"displayname", "Bob"}, {"reward", 9500}},
                                                                    {{"displayname", "Alice"}, {"reward", 9500}}}));
    EXPECT_EQ(match->timePlay->text(), "Finished");
    ASSERT_TRUE(match->resultPanel->activeSelf());
    GameObject* frame = match->resultPanel->child(0);
    GameObject* rows = frame->child(1);
    ASSERT_EQ(rows->childCount(), 4u);
    const std::vector<std::pair<std::string, std::string>> result = {{"Bob", "+9,500"}, {"Alice", "+9,500"}, {"Ann", "0"}, {"Dan", "0"}};
    for (std::size_t i = 0; i < result.size(); ++i) {
        EXPECT_EQ(rows->child(i)->name(), result[i].first);
        EXPECT_EQ(TextAt(rows->child(i), 0), result[i].first);
        EXPECT_EQ(TextAt(rows->child(i), 1), result[i].second);
    }
    const auto yellow = TextOf(rows->child(1)->child(0))->color;
    EXPECT_NE(yellow, TextOf(rows->child(0)->child(0))->color);
    EXPECT_EQ(frame->child(0)->GetComponent<engine::ui::Image>()->sprite, match->winSprite);
    // As drawn: each place stands a space before its name, nothing over anything.
    engine::font::FontFiles fonts;
    if (fonts.available()) {
        Frames(30);
        EXPECT_EQ(LayoutFindings(app, fonts, {"resultPanel"}), std::vector<std::string>{});
    }

    // Play again: back to the menu with the replay flag.
    ASSERT_EQ(ui.Press("PlayAgainButton"), bot::PressResult::Tapped);
    Frames(2);
    EXPECT_EQ(app.scenes().ActiveSceneName(), GlobalData::sceneMenu);
    EXPECT_TRUE(NetworkManager::instance->replayArena);
    EXPECT_TRUE(NetworkManager::instance->backGame);
}

TEST_F(ArenaTest, ResultWithoutTheLocalPlayerShowsTheLoseBanner) {
    EnterMatch(3);
    ResponseDispatcher::Dispatch("phase_arena", Phase("Run", 5, {{{"displayname", "Alice"}, {"score", 10}},
                                                                 {{"displayname", "Bob"}, {"score", 30}}}));
    // Only Bob is named here. Alice's absence from the reward list is what makes this a loss for
    // her; her row still comes from the earlier scores.
    ResponseDispatcher::Dispatch("phase_arena", Phase("Result", 0, {{{"displayname", "Bob"}, {"reward", 9500}}}));
    GameObject* frame = match->resultPanel->child(0);
    EXPECT_EQ(frame->child(0)->GetComponent<engine::ui::Image>()->sprite, match->loseSprite);
    EXPECT_EQ(TextAt(frame->child(1)->child(1), 1), "0");  // Alice, second
    EXPECT_EQ(TextAt(frame->child(0), 0), "YOU LOSE");
}

}  // namespace
}  // namespace finshot::test
