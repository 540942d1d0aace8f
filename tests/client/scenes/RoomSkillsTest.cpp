// Skills and chat in the "PlayCoin" scene as the game builds it, fed the server's commands
// through the session: the list and its buttons, a lock picked and shown, other players'
// uses, the target lost, the end; the chat box and the lines over the seats.
#include "tests/client/scenes/FieldCatalogues.h"
#include "tests/client/scenes/LayoutFindings.h"
#include "tests/support/SourceTree.h"
#include "tests/client/core/ClientTest.h"

#include "client/bot/BotObserver.h"
#include "client/bot/UiActions.h"
#include "client/core/Session.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/IRoomController.h"
#include "client/net/owners/IRoomGuns.h"
#include "client/scenes/PlayCoinScene.h"
#include "client/core/Game.h"
#include "client/shooting/MessageController.h"
#include "engine/font/FontFiles.h"
#include "engine/render/LayoutCheck.h"
#include "engine/render/Renderer.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/SkillCommandListeners.h"
#include "client/rooms/PlayCoinManager.h"
#include "client/shooting/SkillDisplayGroup.h"
#include "client/shooting/SkillEffects.h"
#include "client/shooting/SkillTrigger.h"
#include "model/motion/FishMotion.h"
#include "model/motion/SpeedSchedule.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/world/FishMovement.h"
#include "client/world/SaveLoadData.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"
#include "platform/typed/Array.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <sstream>

namespace finshot::test {
namespace {

using engine::GameObject;
using TypedObject = platform::typed::Object;

class RoomSkillsTest : public ClientTest {
protected:
    // Puts the session, the skill list handler and the shared boxes on one object, and fills the
    // catalogues before the scene is registered. Server() goes through SFSManager::instance, so
    // List can already be called before any scene is loaded.
    RoomSkillsTest() {
        engine::render::Renderer::Of(app).SetScreenSize({1280, 720});
        UserManager::UserName = "alice";
        auto* kept = GameObject::Create("kept");
        // EnterRoom loads a scene, which would otherwise take this object and the session on it
        // away.
        engine::DontDestroyOnLoad(kept);
        kept->AddComponent<SFSManager>();
        kept->AddComponent<UpdateSkillList>();
        kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        auto* store = kept->AddComponent<SaveLoadData>();
        LoadFieldCatalogues(*store);
        scenes::RegisterPlayCoinScene(app);
    }
    // These are statics and outlive the fixture. The speed tests end with a multiplier of 0.5 or
    // 2, which would carry over into the next test's fish without the reset.
    ~RoomSkillsTest() override {
        IRoomController::Coin.Reset();
        IRoomGuns::Coin.Reset();
        FishMovement::ResetSpeed();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Step(1.0 / 64);
    }
    static void Server(const std::string& cmd, const TypedObject& params) { SFSManager::instance->OnExtensionRespone(cmd, params); }
    std::vector<std::string> Sent(const std::string& cmd) const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.rfind("debug", 0) == 0 && line.find("-> " + cmd + " ") != std::string::npos) out.push_back(line);
        return out;
    }
    static void List(std::initializer_list<std::pair<const char*, int>> uses) {
        platform::typed::Array rows;
        for (const auto& [id, n] : uses) {
            TypedObject row;
            row.PutUtfString("skillId", id).PutUtfString("skillName", std::string("Skill ") + id).PutInt("quantity", n)
                .PutUtfString("description", "d").PutLong("timeInSeconds", 10);
            rows.AddObject(std::move(row));
        }
        TypedObject list;
        list.PutArray("listData", std::move(rows));
        Server("res_listSkill", list);
    }
    static TypedObject Skill(const std::string& id, const std::string& user, std::int64_t speedTick = -1, float speed = 1) {
        TypedObject o;
        o.PutUtfString("skillID", id).PutUtfString("username", user).PutLong("timeInSeconds", 10);
        if (speedTick >= 0) o.PutLong("speedTick", speedTick).PutFloat("speed", speed);
        return o;
    }
    // Alice in seat 3, Bob in seat 1, three fish in the middle of the field.
    void EnterRoom() {
        app.scenes().LoadScene("PlayCoin");
        Frames(2);
        nlohmann::json list = nlohmann::json::array();
        list.push_back({{"username", "alice"}, {"displayname", "Alice"}, {"coin", 50000}, {"position", 3}, {"bullettype", 0}, {"avatar", ""}, {"vip", 0}});
        list.push_back({{"username", "bob"}, {"displayname", "Bob"}, {"coin", 32000}, {"position", 1}, {"bullettype", 0}, {"avatar", ""}, {"vip", 0}});
        TypedObject players;
        players.PutUtfString("users", nlohmann::json{{"list", list}}.dump());
        Server("res_get_all_user_room_gold", players);
        const std::string path = nlohmann::json::parse(ServerDataText("paths.json")).at("paths")[0].at("id");
        nlohmann::json fish = nlohmann::json::array();
        for (int i = 0; i < 3; ++i)
            fish.push_back({{"id", "f" + std::to_string(i)}, {"type", "canho"}, {"path", path}, {"frame", 0},
                            {"init", std::to_string(-2 + 2 * i) + ".000_0,000"}, {"speedbonus", 0}, {"speed", 0.0001}, {"born", 0}});
        TypedObject snapshot;
        snapshot.PutUtfString("fishs", nlohmann::json{{"fishs", fish}}.dump()).PutInt("map", 1).PutUtfString("weather", "day");
        Server("res_get_all_fish", snapshot);
        Frames(2);
    }
    static GameObject* Named(GameObject* go, const std::string& name) {
        if (go->name() == name) return go;
        for (std::size_t i = 0; i < go->childCount(); ++i)
            if (GameObject* found = Named(go->child(i), name)) return found;
        return nullptr;
    }
    static GameObject* Named(const std::string& name) {
        engine::Scene& scene = engine::App::Current().activeScene();
        for (std::size_t i = 0; i < scene.rootCount(); ++i)
            if (GameObject* found = Named(scene.root(i), name)) return found;
        return nullptr;
    }
    static engine::ui::Button* ButtonOf(const std::string& name) {
        GameObject* go = Named(name);
        return go ? go->GetComponent<engine::ui::Button>() : nullptr;
    }
    static engine::Color TintOf(const std::string& fish) {
        return Game::Shooting->Fish(fish)->ske->skeleton().color;
    }

    // As a member it starts capturing before the constructor's body runs, so Sent sees everything
    // logged from there on.
    log::Capture log;
};

TEST_F(RoomSkillsTest, ALockIsUsedPickedShownLostAndEnded) {
    List({{"lightning", 2}, {"freeze", 0}});
    const SkillPtr lightning = Session::Skills.at("lightning");
    EnterRoom();
    ShootingScene* scene = Game::Shooting.Get();
    ASSERT_NE(scene, nullptr);

    // One button per listed skill; none for a skill without uses.
    engine::ui::Button* lock = ButtonOf("Skill_lightning");
    engine::ui::Button* freeze = ButtonOf("Skill_freeze");
    ASSERT_TRUE(lock && freeze);
    EXPECT_TRUE(lock->interactable);
    EXPECT_FALSE(freeze->interactable);
    auto* uses = lock->gameObject().Find("uses")->GetComponent<engine::ui::Text>();
    EXPECT_EQ(uses->text(), "2");
    // A use's duration in the other corner.
    EXPECT_EQ(lock->gameObject().Find("duration")->GetComponent<engine::ui::Text>()->text(), "10s");
    List({{"lightning", 1}});  // updated in place: the same record, the label follows
    EXPECT_EQ(Session::Skills.at("lightning"), lightning);
    EXPECT_EQ(uses->text(), "1");

    EXPECT_TRUE(lock->Click());
    ASSERT_EQ(Sent("request_skill").size(), 1u);
    EXPECT_NE(Sent("request_skill")[0].find("lightning"), std::string::npos);
    EXPECT_FALSE(scene->PickingTarget) << "nothing changes before the server answers";

    Server("res_StartSkill", Skill("lightning", "alice"));
    Frames(1);
    EXPECT_FALSE(lock->interactable);
    EXPECT_TRUE(scene->PickingTarget);
    for (const char* f : {"f0", "f1", "f2"}) EXPECT_EQ(TintOf(f), scene->DarkenedFishColor) << f;

    // Another player's use of a skill leaves the local buttons alone.
    Server("res_StartSkill", Skill("freeze", "bob"));
    EXPECT_FALSE(freeze->interactable);
    EXPECT_FALSE(lock->interactable);

    scene->Fish("f1")->SendTarget();
    EXPECT_EQ(Sent("chooseTarget").size(), 1u);
    EXPECT_FALSE(scene->PickingTarget);
    EXPECT_EQ(scene->CurrentUserTargetID, "f1");
    EXPECT_EQ(TintOf("f1"), scene->NormalFishColor());
    EXPECT_EQ(TintOf("f0"), scene->DarkenedFishColor);

    // A refused pick (the fish went, say) is no use wasted: the picking starts again.
    TypedObject refused;
    refused.PutInt("message_code", 0).PutText("code", "skill_failed_904").PutUtfString("user", "alice").PutUtfString("fishId", "f1");
    Server("res_chooseTarget", refused);
    EXPECT_TRUE(scene->PickingTarget);
    EXPECT_EQ(scene->CurrentUserTargetID, "");
    scene->Fish("f1")->SendTarget();
    EXPECT_EQ(Sent("chooseTarget").size(), 2u);
    EXPECT_FALSE(scene->PickingTarget);

    TypedObject chosen;
    chosen.PutInt("message_code", 1).PutUtfString("user", "alice").PutUtfString("fishId", "f1");
    Server("res_chooseTarget", chosen);
    ShootingGun* mine = scene->GunOfSeat(3);
    ShootingGun* bobs = scene->GunOfSeat(1);
    EXPECT_EQ(mine->LockedFishID(), "f1");
    EXPECT_EQ(bobs->LockedFishID(), "") << "only that seat's bolt";
    Frames(3);
    const engine::Vec3 tip = mine->SkillLightning->startPoint();
    EXPECT_LT(engine::Vec3::Distance(mine->SkillLightning->endPoint(), scene->Fish("f1")->transform().position()), 1e-4f);
    EXPECT_GT(engine::Vec3::Distance(tip, mine->transform().position()), 0.2f) << "the bolt starts at the gun's tip";

    // Another fish's death is nothing to the lock; the target's restarts the picking.
    TypedObject die;
    die.PutUtfString("id", "f0").PutUtfString("user", "bob").PutInt("bulletcost", 100).PutInt("money", 100);
    Server("fish_die", die);
    EXPECT_FALSE(scene->PickingTarget);
    die.PutUtfString("id", "f1");
    Server("fish_die", die);
    EXPECT_TRUE(scene->PickingTarget);
    Frames(80);  // the death animation takes the fish out of play
    EXPECT_EQ(mine->LockedFishID(), "") << "the bolt to a fish out of play hides";

    // The own use can end early: "End" beside the button asks, then the request goes.
    engine::GameObject* end = lock->gameObject().Find("SkillCancel");
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->activeInHierarchy());
    EXPECT_FALSE(freeze->gameObject().Find("SkillCancel")->activeSelf()) << "only beside a skill of the player's that runs";
    EXPECT_TRUE(end->GetComponent<engine::ui::Button>()->Click());
    Frames(30);
    ASSERT_TRUE(MessageBox::instance->IsShowing());
    EXPECT_EQ(Sent("request_cancel_skill").size(), 0u) << "not before the player says so";
    ASSERT_NE(MessageBox::instance->ok, nullptr);
    MessageBox::instance->ok->Click();
    ASSERT_EQ(Sent("request_cancel_skill").size(), 1u);
    EXPECT_NE(Sent("request_cancel_skill")[0].find("lightning"), std::string::npos);

    Server("res_EndSkill", Skill("lightning", "alice"));
    EXPECT_TRUE(lock->interactable);
    EXPECT_FALSE(scene->PickingTarget);
    EXPECT_EQ(TintOf("f2"), scene->NormalFishColor());
    EXPECT_FALSE(end->activeSelf());
}

// The room's dialogs lie over everything else of the room: while one is open, the skills
// and the side menu are dimmed with the field and a tap on them reaches the dim instead.
TEST_F(RoomSkillsTest, ARoomDialogDimsTheSkillsAndTheSideMenu) {
    List({{"lightning", 2}});
    EnterRoom();
    bot::UiActions ui(app);
    for (const char* dialog : {"gunVipPanel", "resultPanel"}) {
        Named(dialog)->SetActive(true);
        Frames(2);
        for (const char* control : {"Skill_lightning", "ArrowButton"}) {
            GameObject* cover = ui.CoveredBy(control);
            EXPECT_TRUE(cover && (cover == Named(dialog) || cover->IsChildOf(Named(dialog))))
                << control << " under " << dialog << " is reached: covered by " << (cover ? cover->name() : "nothing");
        }
        Named(dialog)->SetActive(false);
    }
}

TEST_F(RoomSkillsTest, FishArrivingDuringTheLockAreDarkAndTheGunFollowsItsTargetOrKeepsItsAim) {
    List({{"lightning", 1}});
    EnterRoom();
    ShootingScene* scene = Game::Shooting.Get();
    Server("res_StartSkill", Skill("lightning", "bob"));
    TypedObject group;
    group.PutUtfString("type", "canho").PutUtfString("color", "none").PutUtfString("path", scene->Fish("f0")->path)
        .PutFloat("speedbonus", 0).PutFloat("speed", 0.0001f).PutUtfStringArray("id", {"n1"}).PutUtfStringArray("init", {"1,000_-1,000"})
        .PutLong("tick", 3);
    Server("add_fish", group);
    ASSERT_NE(scene->Fish("n1"), nullptr);
    EXPECT_EQ(TintOf("n1"), scene->DarkenedFishColor);

    // Bob's gun turns to his target while it swims, and keeps its aim once it is gone.
    TypedObject chosen;
    chosen.PutInt("message_code", 1).PutUtfString("user", "bob").PutUtfString("fishId", "n1");
    Server("res_chooseTarget", chosen);
    Frames(4);
    ShootingGun* bobs = scene->GunOfSeat(1);
    GameObject* barrel = bobs->gameObject().Find("Gun")->child(0)->child(0);
    const engine::Vec3 to = scene->Fish("n1")->transform().position() - bobs->transform().position();
    const engine::Vec2 up = barrel->transform().up();
    // Within a degree: the seat may still be sliding in between the tick and now.
    const float length = std::hypot(to.x, to.y);
    EXPECT_NEAR((up.x * to.y - up.y * to.x) / length, 0.0f, 0.02f) << "the barrel points at the fish";
    EXPECT_GT(up.x * to.x + up.y * to.y, 0.0f);
    const float aim = barrel->transform().rotation();
    bobs->FollowTargetID = "gone";
    Frames(4);
    EXPECT_EQ(barrel->transform().rotation(), aim);

    Server("res_EndSkill", Skill("lightning", "bob"));
    EXPECT_EQ(TintOf("n1"), scene->NormalFishColor());
    EXPECT_EQ(bobs->LockedFishID(), "");
}

// Runs the same speed changes through the shared movement model and demands the same position as
// the fish on screen. Client and server can only agree on hits if both take each step with the
// same multiplier.
TEST_F(RoomSkillsTest, TheRoomsFishTakeTheAnnouncedSpeedFromItsTickAsTheRuleSteps) {
    List({{"freeze", 1}});
    EnterRoom();
    ShootingScene* scene = Game::Shooting.Get();
    FishMovement* fish = scene->Fish("f1");
    ASSERT_NE(fish, nullptr);
    // The replay below passes 0 as the birth tick, so the fish's count of steps can serve as the
    // room's tick.
    ASSERT_EQ(fish->bornTick, 0);
    const int now = fish->frameLife();
    // Announced ahead, as the server does: from the step at tick now + 5 the fish are slowed,
    // another player's use on top makes it slower, and the ends bring it back.
    Server("res_StartSkill", Skill("freeze", "alice", now + 5, 0.3f));
    Server("res_StartSkill", Skill("frenzy", "bob", now + 9, 0.6f));
    Server("res_EndSkill", Skill("frenzy", "bob", now + 30, 0.3f));
    Server("res_EndSkill", Skill("freeze", "alice", now + 60, 1.0f));
    // 160 frames of 1/64 s are 2.5 s, which at 50 ticks a second makes 125, well past the last
    // announced change.
    Frames(160);  // 125 ticks
    // One heard four steps late: those steps are made again.
    const int late = fish->frameLife() - 4;
    Server("res_StartSkill", Skill("freeze", "bob", late, 0.5f));
    Frames(20);

    model::SpeedSchedule rule;
    rule.Set(now + 5, 0.3f);
    rule.Set(now + 9, 0.6f);
    rule.Set(now + 30, 0.3f);
    rule.Set(now + 60, 1.0f);
    rule.Set(late, 0.5f);
    // Starts from the fish's own path, offsets and base speed and steps to the same count, asking
    // the schedule for the multiplier of each coming step.
    model::FishMotion server;
    model::PlaceFish(server, fish->fishPath, fish->posX, fish->posY, fish->speed(), 0.0f);
    while (server.frameLife < fish->frameLife()) model::StepFish(server, fish->fishPath, rule.At(model::NextStepTick(0, server.frameLife)));
    // Makes sure the run went beyond now + 60; a fish that stood still would otherwise match the
    // replay without testing the changes.
    EXPECT_GT(fish->frameLife(), now + 100);
    EXPECT_EQ(fish->transform().localPosition().x, server.posX);  // bit for bit
    EXPECT_EQ(fish->transform().localPosition().y, server.posY);
    EXPECT_EQ(FishMovement::SpeedMultiplier, 0.5f);
}

// The bot's skill_end lists the fish as the room has them once it took the end's speed: an
// end heard after its tick reports the fish stepped again, where the rule has them.
TEST_F(RoomSkillsTest, TheBotReportsTheFishOfALateEndOnceTheyWereSteppedAgain) {
    std::vector<nlohmann::json> lines;
    auto* watcher = GameObject::Create("watcher");
    engine::DontDestroyOnLoad(watcher);
    watcher->AddComponent<bot::BotObserver>()->sink = [&](const std::string& line) { lines.push_back(nlohmann::json::parse(line)); };
    List({{"freeze", 1}});
    EnterRoom();
    FishMovement* fish = Game::Shooting->Fish("f1");
    ASSERT_NE(fish, nullptr);
    const int now = fish->frameLife();
    Server("res_StartSkill", Skill("freeze", "alice", now + 5, 0.3f));
    Frames(60);
    const int late = fish->frameLife() - 6;  // the end's tick passed six steps ago here
    Server("res_EndSkill", Skill("freeze", "alice", late, 1.0f));

    const nlohmann::json* end = nullptr;
    for (const auto& l : lines)
        if (l["event"] == "skill_end") end = &l;
    ASSERT_NE(end, nullptr);
    const nlohmann::json* line = nullptr;
    for (const auto& f : (*end)["fish"])
        if (f["id"] == "f1") line = &f;
    ASSERT_NE(line, nullptr);
    model::SpeedSchedule rule;
    rule.Set(now + 5, 0.3f);
    rule.Set(late, 1.0f);
    model::FishMotion m;
    model::PlaceFish(m, fish->fishPath, fish->posX, fish->posY, fish->speed(), 0.0f);
    while (m.frameLife < (*line)["frame"].get<int>()) model::StepFish(m, fish->fishPath, rule.At(model::NextStepTick(0, m.frameLife)));
    EXPECT_FLOAT_EQ((*line)["x"].get<float>(), m.posX);
    EXPECT_FLOAT_EQ((*line)["y"].get<float>(), m.posY);
    engine::Destroy(watcher);
}

TEST_F(RoomSkillsTest, WithoutAnAnnouncedSpeedASecondStartRemembersTheChangedSpeed) {
    // An end restores what the start found: after two starts of one skill that is the
    // skill's own value, not the speed from before the first.
    ChangeSpeedMultiplierDuringSkill change;
    change.AffectedSkillID = "frenzy";
    change.ValueDuringSkill = 2.0f;
    SkillTrigger t;
    t.Skill = SessionSkill("frenzy");
    t.TriggeringUser = "bob";
    auto& a = change;
    a.OnSkillStart(t);
    a.OnSkillStart(t);
    EXPECT_EQ(FishMovement::SpeedMultiplier, 2.0f);
    a.OnSkillEnd(t);
    EXPECT_EQ(FishMovement::SpeedMultiplier, 2.0f);
    SkillTrigger other = t;
    other.Skill = SessionSkill("freeze");
    a.OnSkillStart(other);  // another skill's trigger is not this component's
    EXPECT_EQ(FishMovement::SpeedMultiplier, 2.0f);
}

TEST_F(RoomSkillsTest, TheChatBoxSendsPhrasesEmojiAndTypedLinesAndShowsLinesOverTheSeat) {
    EnterRoom();
    MessageController* chat = MessageController::instance.Get();
    ASSERT_NE(chat, nullptr);
    PlayCoinManager::Instance->Button_CHAT();
    Frames(1);
    EXPECT_TRUE(chat->chatBox->activeSelf());

    chat->SendButton();  // nothing typed: nothing sent, the box stays
    EXPECT_TRUE(Sent("public_chat").empty());
    EXPECT_TRUE(chat->chatBox->activeSelf());

    // The pickers take turns.
    chat->QuickChatButton();
    EXPECT_TRUE(chat->quickChatPanel->activeSelf());
    chat->EmoButton();
    EXPECT_TRUE(chat->emoPanel->activeSelf());
    EXPECT_FALSE(chat->quickChatPanel->activeSelf());
    chat->QuickChatButton();
    EXPECT_FALSE(chat->emoPanel->activeSelf());

    ASSERT_TRUE(ButtonOf("quickChat3")->Click());
    ASSERT_EQ(Sent("public_chat").size(), 1u);
    EXPECT_NE(Sent("public_chat")[0].find(R"("content":"Hello darlings, hee hee hee","displayname":"false","uname":"alice")"), std::string::npos)
        << Sent("public_chat")[0];
    EXPECT_FALSE(chat->quickChatPanel->activeSelf());

    chat->EmoButton();
    ASSERT_TRUE(ButtonOf("emo_wink")->Click());
    ASSERT_EQ(Sent("public_chat").size(), 2u);
    EXPECT_NE(Sent("public_chat")[1].find(R"("content":"<sprite name=\"emo_wink\">","displayname":"true")"), std::string::npos)
        << Sent("public_chat")[1];

    chat->inputField->SetText("gg <b>all</b>");
    chat->SendButton();
    ASSERT_EQ(Sent("public_chat").size(), 3u);
    EXPECT_EQ(chat->inputField->text(), "");

    // A line heard: over the speaker's seat for two seconds, and in the box with its markup
    // shown as typed.
    TypedObject line;
    line.PutInt("message_code", 1).PutUtfString("uname", "bob").PutUtfString("content", "gg <b>all</b>").PutUtfString("displayname", "false");
    Server("res_public_chat", line);
    GameObject* bubble = Named("ChatBubble1");
    ASSERT_NE(bubble, nullptr);
    Frames(2);
    EXPECT_TRUE(bubble->activeSelf());
    EXPECT_EQ(bubble->child(0)->GetComponent<engine::ui::Text>()->text(), "gg <b>all</b>");
    EXPECT_FALSE(bubble->child(0)->GetComponent<engine::ui::Text>()->richText);
    GameObject* lines = chat->textArea.Get();
    ASSERT_EQ(lines->childCount(), 1u);
    const std::string shown = lines->child(0)->GetComponent<engine::ui::Text>()->text();
    EXPECT_EQ(shown.find("<b>"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<color=#3399FF>bob:</color>"), std::string::npos) << shown;
    Frames(64 * 2 + 8);
    EXPECT_FALSE(bubble->activeSelf());
    Server("res_public_chat", line);  // a second line of the seat shows too
    Frames(2);
    EXPECT_TRUE(bubble->activeSelf());

    // An emoji stands in a small bubble of its own, and a line after it widens it again.
    const auto width = [&] { return bubble->GetComponent<engine::ui::RectTransform>()->sizeDelta().x; };
    const float lineWidth = width();
    TypedObject wink;
    wink.PutInt("message_code", 1).PutUtfString("uname", "bob").PutUtfString("content", "<sprite name=\"emo_wink\">").PutUtfString("displayname", "true");
    Server("res_public_chat", wink);
    Frames(2);
    EXPECT_LT(width(), lineWidth / 2);
    EXPECT_TRUE(bubble->child(0)->GetComponent<engine::ui::Text>()->richText);
    Server("res_public_chat", line);
    Frames(2);
    EXPECT_EQ(width(), lineWidth);
}

// What the chat puts on the screen, judged as drawn: captions on the phrases, the emoji
// inside their picker, full-length lines from a long name that fit and do not overlap, a
// bubble's text over its background.
TEST_F(RoomSkillsTest, TheChatAsDrawnShowsEveryCaptionAndLineInItsPlace) {
    engine::font::FontFiles fonts;
    if (!fonts.available()) GTEST_SKIP() << "no DejaVu fonts to measure texts with";
    EnterRoom();
    MessageController* chat = MessageController::instance.Get();
    ASSERT_NE(chat, nullptr);
    auto findings = [&] {
        Frames(2);
        return LayoutFindings(engine::App::Current(), fonts, {"chatBox", "ChatBubble"});
    };
    PlayCoinManager::Instance->Button_CHAT();
    chat->QuickChatButton();
    EXPECT_EQ(findings(), std::vector<std::string>{});
    chat->EmoButton();
    EXPECT_EQ(findings(), std::vector<std::string>{});
    chat->EmoButton();

    std::string name, phrase;
    for (int i = 0; i < 24; ++i) name += "\u00c6";    // wide letters
    while (phrase.size() < 80) phrase += "Wide words, mostly ";
    phrase.resize(80);
    // Lines from a long name; the last one from a seated player, over the seat too.
    for (const std::string& content : {phrase, phrase, std::string("<sprite name=\"emo_wink\">"), std::string("gg all")}) {
        TypedObject line;
        line.PutInt("message_code", 1).PutUtfString("uname", content == "gg all" ? "bob" : name).PutUtfString("content", content)
            .PutUtfString("displayname", content[0] == '<' ? "true" : "false");
        Server("res_public_chat", line);
    }
    EXPECT_EQ(findings(), std::vector<std::string>{});
    PlayCoinManager::Instance->Button_CHAT();  // the box closed, the bubble alone
    chat->CloseButton();
    EXPECT_TRUE(Named("ChatBubble1")->activeSelf());
    EXPECT_EQ(findings(), std::vector<std::string>{});
}

}  // namespace
}  // namespace finshot::test
