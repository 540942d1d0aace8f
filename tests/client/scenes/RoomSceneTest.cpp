// The "PlayCoin" and "PlayGem" scenes as the game builds them: every object the room
// components reach, every template their pool asks for, and a room fed through the
// dispatcher that swims its fish on the fixed tick and draws them as pictures.
#include "tests/client/scenes/FieldCatalogues.h"
#include "tests/client/scenes/LayoutFindings.h"
#include "tests/support/SourceTree.h"
#include "tests/client/core/ClientTest.h"

#include "client/bot/UiActions.h"
#include "client/art/AnimatedSprite.h"
#include "client/core/GlobalData.h"
#include "client/core/Session.h"
#include "client/net/ResponseDispatcher.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/IRoomController.h"
#include "client/net/owners/IRoomGuns.h"
#include "client/rooms/GunCoinManager.h"
#include "client/rooms/GunGemManager.h"
#include "client/rooms/PlayCoinManager.h"
#include "client/rooms/PlayGemManager.h"
#include "client/scenes/PlayCoinScene.h"
#include "client/scenes/PlayGemScene.h"
#include "client/scenes/RoomScene.h"
#include "client/scenes/RoomTemplates.h"
#include "client/shooting/ShootGunAtClosestFish.h"
#include "client/shooting/ShootGunAtPointerPosition.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/world/AnimationFishDie.h"
#include "client/world/BGManager.h"
#include "client/world/FishMovement.h"
#include "client/world/PoinTextController.h"
#include "client/world/PoolingSystem.h"
#include "client/world/SaveLoadData.h"
#include "engine/anim/SkeletonComponent.h"
#include "engine/font/FontFiles.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/sdl/GameWindow.h"
#include "tests/support/ShotColours.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <fstream>
#include <set>
#include <sstream>

namespace finshot::test {
namespace {

using engine::GameObject;
using TypedObject = platform::typed::Object;

// Reads one field from each row of a catalogue's "list" array, in file order. An empty list is
// reported as a failure here, because a test that only loops over the result would otherwise pass
// without checking anything. A row without the key makes at() throw.
std::vector<std::string> CatalogueIds(const std::string& file, const char* key) {
    std::vector<std::string> out;
    const nlohmann::json doc = nlohmann::json::parse(ServerDataText(file));
    for (const auto& row : doc.at("list")) out.push_back(row.at(key));
    if (out.empty()) ADD_FAILURE() << "no rows in " << file;
    return out;
}

// Compares names with the scene's root objects only and doesn't look at their children. The first
// match wins, and nullptr means there is none, so callers assert on the result before using it.
GameObject* Root(engine::App& app, const std::string& name) {
    for (std::size_t i = 0; i < app.activeScene().rootCount(); ++i)
        if (app.activeScene().root(i)->name() == name) return app.activeScene().root(i);
    return nullptr;
}

class RoomSceneTest : public ClientTest {
protected:
    RoomSceneTest() {
        // The seat test measures drawn boxes against this same 1280 x 720 area, so the two sizes
        // have to change together.
        engine::render::Renderer::Of(app).SetScreenSize({1280, 720});
        // This name decides which row of a player list is the local player. FeedRoom and the seat
        // test both send a row with username "alice" to match it.
        UserManager::UserName = "alice";
        auto* kept = GameObject::Create("kept");
        // Enter loads a scene, and the seat test does so four times in one run. The services and
        // catalogues on this object have to outlive each of those loads.
        engine::DontDestroyOnLoad(kept);
        kept->AddComponent<SFSManager>();
        kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        store = kept->AddComponent<SaveLoadData>();
        // The catalogues are filled in before any scene is loaded, so room components find their
        // data when they open. They come from the same server data that CatalogueIds reads, which
        // keeps the ids fed to the room in step with it.
        LoadFieldCatalogues(*store);
        scenes::RegisterPlayCoinScene(app);
        scenes::RegisterPlayGemScene(app);
    }
    // These four slots are static and outlive the test, while the room managers they refer to
    // belong to its scene. Clearing them keeps the next test from starting with this one's
    // managers. A destructor body runs before the members and the ClientTest base are torn down,
    // so the slots are emptied first.
    ~RoomSceneTest() override {
        IRoomController::Coin.Reset();
        IRoomController::Gem.Reset();
        IRoomGuns::Coin.Reset();
        IRoomGuns::Gem.Reset();
    }

    // A step of 1/64 s is exact in binary floating point, so the steps add up without rounding
    // drift: Frames(64) is exactly one second. The fixed-tick test counts on this to get exactly
    // 50 ticks.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Step(1.0 / 64);
    }
    // Loads the scene and then steps twice, so that callers can look at the opened room straight
    // away. The layout test reads the room's objects and its first requests right after this
    // returns.
    void Enter(const std::string& scene) {
        app.scenes().LoadScene(scene);
        Frames(2);
    }
    // Recovers the commands sent to the server from the captured log, in sending order. It takes
    // lines that begin with "debug" and hold "-> ", and keeps the word after the arrow: "->
    // get_all_fish {...}" gives "get_all_fish". If no space follows the word, the length passed to
    // substr is too large and substr stops at the end of the line.
    std::vector<std::string> Sent() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (const auto at = line.find("-> "); at != std::string::npos && line.rfind("debug", 0) == 0)
                out.push_back(line.substr(at + 3, line.find(' ', at + 3) - at - 3));
        return out;
    }

    // The room's player list with the local player in seat 3 (or ownSeat, Bob across the
    // field), then a snapshot of fish on the catalogue paths, as the server sends them.
    void FeedRoom(const char* playersCmd, int fishCount, const std::string& weather = "day", int map = 1, int ownSeat = 3) {
        nlohmann::json list = nlohmann::json::array();
        list.push_back({{"username", "alice"}, {"displayname", "Alice"}, {"coin", 50000}, {"position", ownSeat},
                        {"bullettype", 1}, {"avatar", ""}, {"vip", 0}});
        list.push_back({{"username", "bob"}, {"displayname", "Bob"}, {"coin", 32000}, {"position", ownSeat == 1 ? 3 : 1},
                        {"bullettype", 0}, {"avatar", ""}, {"vip", 2}});
        TypedObject players;
        players.PutUtfString("users", nlohmann::json{{"list", list}}.dump());
        ResponseDispatcher::Dispatch(playersCmd, players);

        const auto kinds = CatalogueIds("fish.json", "type");
        const nlohmann::json pathDoc = nlohmann::json::parse(ServerDataText("paths.json"));
        const nlohmann::json& paths = pathDoc.at("paths");
        nlohmann::json fish = nlohmann::json::array();
        for (int i = 0; i < fishCount; ++i) {
            const float x = -7.0f + 14.0f * static_cast<float>(i % 9) / 8;
            const float y = -3.0f + 6.0f * static_cast<float>(i / 9 % 4) / 3;
            fish.push_back({{"id", "f" + std::to_string(i)}, {"type", kinds[static_cast<std::size_t>(i) % kinds.size()]},
                            {"path", paths[static_cast<std::size_t>(i) % paths.size()]["id"]}, {"frame", 10 * i},
                            {"init", std::to_string(x) + "_" + std::to_string(y)}, {"speedbonus", 0}, {"speed", 0.02}});
        }
        TypedObject snapshot;
        snapshot.PutUtfString("fishs", nlohmann::json{{"fishs", fish}}.dump()).PutInt("map", map).PutUtfString("weather", weather);
        ResponseDispatcher::Dispatch("res_get_all_fish", snapshot);
    }

    // The payloads of every command of that name the room sent, oldest first.
    std::vector<nlohmann::json> SentPayloads(const std::string& cmd) const {
        std::vector<nlohmann::json> out;
        const std::string mark = "-> " + cmd + " ";
        for (const auto& line : log.Lines())
            if (const auto at = line.find(mark); at != std::string::npos)
                out.push_back(nlohmann::json::parse(line.substr(at + mark.size()), nullptr, false));
        return out;
    }

    // As a member it starts capturing before the constructor body runs, so it is already listening
    // when a test opens a room. Sent reads from it.
    log::Capture log;
    // Not owned here: the component belongs to the "kept" object.
    SaveLoadData* store = nullptr;
};

// The centre of everything drawn for an object and its children, in screen pixels.
std::optional<engine::Vec2> DrawnCentre(const engine::render::DrawList& list, const GameObject* root) {
    std::optional<engine::ui::Rect> box;
    for (const auto& item : list.items)
        for (const GameObject* g = item.object.Get(); g; g = g->parent())
            if (g == root) {
                const engine::ui::Rect b = item.bounds();
                box = box ? engine::ui::Rect::MinMax({std::min(box->xMin(), b.xMin()), std::min(box->yMin(), b.yMin())},
                                                     {std::max(box->xMax(), b.xMax()), std::max(box->yMax(), b.yMax())})
                          : b;
                break;
            }
    if (!box) return std::nullopt;
    return box->center();
}

// One room for the layout test. The scene name is also used as the test's name suffix, and
// GoogleTest accepts only letters, digits and underscores there.
struct RoomCase {
    std::string scene;
    ShootingSceneType kind;
    std::vector<std::string> asks;  // what the seats and the room send when it opens
};

// Adds a RoomCase parameter to the shared fixture, so that one test body runs against both rooms.
class RoomLayoutTest : public RoomSceneTest, public ::testing::WithParamInterface<RoomCase> {};

// Checks the built scene by the same child indexes and names that room code uses, so reordering
// children in a scene builder shows up here. ASSERT guards pointers and counts that later lines
// depend on; EXPECT is used elsewhere so one run can report several gaps.
TEST_P(RoomLayoutTest, HoldsEveryObjectTheRoomComponentsReach) {
    const RoomCase& c = GetParam();
    Enter(c.scene);
    ASSERT_EQ(app.scenes().ActiveSceneName(), c.scene);

    ShootingScene* scene = Game::Shooting.Get();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->RoomType, c.kind);
    EXPECT_NE(scene->Events.Get(), nullptr);
    ASSERT_NE(engine::render::Camera::Main(), nullptr);
    EXPECT_EQ(engine::render::Camera::Main()->gameObject().tag(), "MainCamera");

    const bool gem = c.kind == ShootingSceneType::GEM;
    // The coin and gem managers are different types, and a conditional expression needs one type
    // for both arms. Casting the gem arm to the base lets the coin arm convert to it, and the
    // checks below can then treat both rooms alike.
    RoomGunManager* guns = gem ? static_cast<RoomGunManager*>(GunGemManager::Instance) : GunCoinManager::Instance;
    PlayRoomManager* room = gem ? static_cast<PlayRoomManager*>(PlayGemManager::Instance) : PlayCoinManager::Instance;
    ASSERT_NE(guns, nullptr);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ((gem ? IRoomController::Gem : IRoomController::Coin).Get(), room);
    EXPECT_EQ((gem ? IRoomGuns::Gem : IRoomGuns::Coin).Get(), guns);
    if (gem) {
        EXPECT_EQ(PlayGemManager::Instance->gunGemManager.Get(), guns);
        EXPECT_TRUE(GunGemManager::Instance->playerNor && GunGemManager::Instance->playerVip);
    } else {
        EXPECT_EQ(PlayCoinManager::Instance->gunCoinManager.Get(), guns);
        EXPECT_EQ(PlayCoinManager::Instance->shootingScene.Get(), scene);
        EXPECT_EQ(PlayCoinManager::Instance->poolingSystem.Get(), PoolingSystem::instance);
    }
    // The room asked for its fish and players on opening.
    EXPECT_EQ(Sent(), c.asks);

    // Four seats, out of sight until their players come, each with its models, bet label,
    // muzzle and flash, and a panel with every display reference.
    ASSERT_EQ(scene->Guns.size(), 4u);
    ASSERT_EQ(guns->UserSlots.size(), 4u);
    for (std::size_t s = 0; s < 4; ++s) {
        // Seats 0 and 1 sit at the top edge and 2 and 3 at the bottom. With no player list fed
        // yet, each gun has to be at its outPositions entry and its panel inactive.
        ShootingGun* gun = scene->Guns[s].Get();
        ASSERT_NE(gun, nullptr);
        EXPECT_EQ(gun->transform().position(), guns->outPositions[s]);
        EXPECT_EQ(gun->ScreenEdge, s < 2 ? GunScreenEdge::TOP : GunScreenEdge::BOTTOM);
        GameObject& seat = gun->gameObject();
        ASSERT_GE(seat.childCount(), 5u);
        GameObject* models = seat.Find("Gun");
        ASSERT_NE(models, nullptr);
        ASSERT_EQ(models->childCount(), 16u);
        // Each of the 16 models keeps its skeleton on its first child, not on the model object
        // itself. The index is printed to show which one is wrong.
        for (std::size_t k = 0; k < 16; ++k)
            EXPECT_NE(models->child(k)->child(0)->GetComponent<engine::anim::SkeletonComponent>(), nullptr) << k;
        // The bet label is reached by position, the first child of the seat's third child, so
        // inserting a child ahead of it would break this lookup.
        EXPECT_NE(seat.child(2)->child(0)->GetComponent<engine::ui::Text>(), nullptr);
        EXPECT_NE(gun->GunTransform.Get(), nullptr);
        ShootingUserPanel* panel = guns->UserSlots[s].Get();
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->gameObject().activeSelf());
        EXPECT_TRUE(panel->NormalAvatar && panel->VIPAvatar && panel->DisplayNameText && panel->UserGemText && panel->PanelImage);
        // The gem banners take the winner's picture from panel child 0 -> 3 -> 0.
        EXPECT_EQ(panel->gameObject().child(0)->child(3)->child(0), &panel->NormalAvatar->gameObject());
    }
    EXPECT_NE(guns->jackpotText.Get(), nullptr);
    ASSERT_NE(guns->gunVipPanel.Get(), nullptr);
    EXPECT_EQ(guns->listGunVip.size(), 4u);
    for (auto& b : guns->listGunVip) EXPECT_GE(b->gameObject().childCount(), 1u);

    // The summary, option strip, sound and music buttons, chat box.
    ASSERT_NE(room->resultPanel.Get(), nullptr);
    GameObject* body = room->resultPanel->child(0);
    // Indexes 5 to 7 are read next, so at least eight children have to be there first.
    ASSERT_GE(body->childCount(), 8u);
    EXPECT_NE(body->child(5)->GetComponent<engine::ui::Text>(), nullptr);
    EXPECT_NE(body->child(6)->GetComponent<engine::ui::Text>(), nullptr);
    EXPECT_NE(body->child(7)->GetComponent<engine::ui::Button>(), nullptr);
    ASSERT_NE(room->optionButtons.Get(), nullptr);
    EXPECT_GE(room->optionButtons->childCount(), 2u);
    EXPECT_TRUE(room->soundButton && room->musicButton && room->chatBox);
    EXPECT_TRUE(room->sound[0] && room->sound[1] && room->music[0] && room->music[1]);

    // The sea floor under the world, with two images, night and the wave.
    ASSERT_NE(BGManager::instance, nullptr);
    BGManager* bg = BGManager::instance;
    EXPECT_TRUE(bg->gameObject().GetComponent<engine::ui::Canvas>()->behindWorld);
    // The map number in a snapshot picks from these by index: the snapshot test sends map 2 and
    // expects bgSprites[2].
    EXPECT_EQ(bg->bgSprites.size(), 4u);
    for (auto& s : bg->bgSprites) EXPECT_TRUE(s);
    ASSERT_NE(bg->bgContainer.Get(), nullptr);
    EXPECT_NE(bg->FrontImage(), nullptr);
    EXPECT_NE(bg->BackImage(), nullptr);
    EXPECT_TRUE(bg->FrontImage()->sprite);
    EXPECT_TRUE(bg->black && bg->wave);
    EXPECT_FALSE(bg->wave->activeSelf());

    // The pool and the animator, and both ways to fire: automatic fire starts switched off.
    ASSERT_NE(PoolingSystem::instance, nullptr);
    EXPECT_TRUE(PoolingSystem::instance->fishContainer && PoolingSystem::instance->bulletContainer &&
                PoolingSystem::instance->coinCanvas);
    EXPECT_NE(AnimationFishDie::Instance, nullptr);
    GameObject* pointer = bg->gameObject().Find("playArea");
    ASSERT_NE(pointer, nullptr);
    EXPECT_NE(pointer->GetComponent<ShootGunAtPointerPosition>(), nullptr);
    // Automatic fire has a root object of its own, unlike the pointer area, which is found under
    // the background. The component has to be attached but disabled, so a missing one and an
    // enabled one are both wrong.
    GameObject* autoFire = Root(app, "AutoFire");
    ASSERT_NE(autoFire, nullptr);
    EXPECT_FALSE(autoFire->GetComponent<ShootGunAtClosestFish>()->enabled());
}

// Both rooms open with the same two requests and differ only in the third, which asks for players'
// gold or gems. The lambda names each case after its scene, so a failure reads "PlayCoin" or
// "PlayGem" instead of a number.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomLayoutTest,
                         ::testing::Values(RoomCase{"PlayCoin", ShootingSceneType::COIN, {"update_jackpot_value", "get_all_fish", "get_all_user_room_gold"}},
                                           RoomCase{"PlayGem", ShootingSceneType::GEM, {"update_jackpot_value", "get_all_fish", "get_all_user_room_gem"}}),
                         [](const auto& info) { return info.param.scene; });

// Takes fish and bullet names from the server catalogues, so a new row without a matching template
// or holder fails here before it can fail in a room. The pool is the one built by the coin scene.
TEST_F(RoomSceneTest, EveryTemplateThePoolAsksForExists) {
    Enter("PlayCoin");
    PoolingSystem* pool = PoolingSystem::instance;
    ASSERT_NE(pool, nullptr);
    auto& res = app.resources();
    for (const auto& kind : CatalogueIds("fish.json", "type")) {
        SCOPED_TRACE(kind);
        // Asks whether the template exists before loading it. A failed ASSERT ends the whole test,
        // and the trace above names the kind that stopped it.
        ASSERT_TRUE(res.HasTemplate("Prefabs/Fishes/" + kind));
        GameObject* t = res.LoadTemplate("Prefabs/Fishes/" + kind);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->GetComponent<FishMovement>(), nullptr);
        EXPECT_NE(t->GetComponent<engine::anim::SkeletonComponent>(), nullptr);
        EXPECT_GE(t->childCount(), 2u);  // child 1: the death decoration
        // contains is tested first, so the [] lookup runs only for a key that is present.
        EXPECT_TRUE(pool->dicParentFish.contains(kind) && pool->dicParentFish[kind]);
    }
    for (const auto& bullet : CatalogueIds("bullets.json", "id")) {
        SCOPED_TRACE(bullet);
        // Bullet ids aren't template names; SearchBullt turns an id into the kind. That one kind
        // then names four things: the bullet template, the "Luoi" template, and a holder for each.
        const std::string kind = PoolingSystem::SearchBullt(bullet);
        GameObject* t = res.LoadTemplate("Prefabs/Bullets/" + kind);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(t->GetComponent<BulletMovement>(), nullptr);
        EXPECT_NE(res.LoadTemplate("Prefabs/Luoi/Luoi" + kind), nullptr);
        EXPECT_NE(pool->Holder(kind), nullptr);
        EXPECT_NE(pool->Holder("Luoi" + kind), nullptr);
    }
    // Everything the kill tables, the coin flights and the prizes take, by the name the
    // room uses, with a holder to come back to.
    const std::vector<std::pair<std::string, std::string>> named = {
        {"EffectFishDie", "KillTom"},        {"EffectFishDie", "EffectCaChep"},  {"EffectFishDie", "EffectCaMap"},
        {"EffectFishDie", "KillJackpot"},    {"EffectFishDie", "KillJackpotGold"}, {"EffectFishDie", "EffectJackpot"},
        {"EffectFishDie", "KillTienCa"},     {"EffectFishDie", "KillTienCaGold"}, {"EffectFishDie", "KillCaSuTuAura"},
        {"EffectFishDie", "KillThe10k"},     {"EffectFishDie", "KillThe20k"},    {"EffectFishDie", "KillThe50k"},
        {"EffectFishDie", "KillThe100k"},    {"EffectFishDie", "KillBox"},       {"Others", "RotatingCoin"},
        {"Others", "RotatingGem"},           {"Others", "Card10"},               {"Others", "Card20"},
        {"Others", "Card50"},                {"Others", "Card100"},              {"Others", "KillCaThe"},
        {"Others", "PointText"},             {"Others", "PointTextJackpot"}};
    std::vector<std::pair<std::string, std::string>> all = named;
    // Adds Effect1 to Effect8 to the 23 names above, which makes 31 pairs to check.
    for (int e = 1; e <= 8; ++e) all.emplace_back("EffectFishDie", "Effect" + std::to_string(e));
    // The folder matters only for the template path, while holders are found by bare name. The
    // pair EffectFishDie and Effect3 loads "Prefabs/EffectFishDie/Effect3" but uses the holder
    // "Effect3", so a name can't be shared between folders without sharing a holder.
    for (const auto& [folder, name] : all) {
        SCOPED_TRACE(name);
        EXPECT_NE(res.LoadTemplate("Prefabs/" + folder + "/" + name), nullptr);
        EXPECT_NE(pool->Holder(name), nullptr);
    }
    // The parts the prizes fill in.
    auto* score = res.LoadTemplate("Prefabs/Others/PointText");
    EXPECT_NE(score->GetComponent<PoinTextController>(), nullptr);
    EXPECT_NE(score->GetComponentInChildren<engine::ui::Text>(true), nullptr);
    // The prize parts below are reached by child index from the template's first child, so their
    // order is part of the contract between the templates and the code that fills them in.
    GameObject* box = res.LoadTemplate("Prefabs/EffectFishDie/KillBox")->child(0);
    EXPECT_NE(box->child(1)->GetComponent<engine::ui::Text>(), nullptr);
    EXPECT_NE(box->child(3)->GetComponent<engine::ui::Text>(), nullptr);
    GameObject* card = res.LoadTemplate("Prefabs/Others/KillCaThe")->child(0);
    EXPECT_NE(card->child(1)->child(0)->GetComponent<engine::ui::Image>(), nullptr);
    EXPECT_NE(card->child(3)->GetComponent<engine::ui::Text>(), nullptr);
    GameObject* jackpot = res.LoadTemplate("Prefabs/Others/PointTextJackpot")->child(0);
    EXPECT_NE(jackpot->child(1)->child(0)->GetComponent<engine::ui::Text>(), nullptr);
    EXPECT_NE(jackpot->child(2)->child(0)->GetComponent<engine::ui::Image>(), nullptr);
    EXPECT_NE(jackpot->child(4)->GetComponent<engine::ui::Text>(), nullptr);
    // Every holder the scene lays out leads to a template.
    for (const auto& holder : scenes::RoomPoolHolders()) EXPECT_TRUE(res.HasTemplate(scenes::TemplatePathOf(holder))) << holder;
}

TEST_F(RoomSceneTest, BannersDrawTheWinnersNameAsTyped) {
    // A player's name with markup in it shows as those very characters, at the label's size.
    Enter("PlayCoin");
    auto& res = app.resources();
    for (const char* path : {"Prefabs/EffectFishDie/KillBox", "Prefabs/Others/KillCaThe", "Prefabs/Others/WinPlate",
                             "Prefabs/Others/PointTextJackpot"}) {
        GameObject* t = res.LoadTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        std::vector<engine::ui::Text*> names;
        for (auto* text : t->GetComponentsInChildren<engine::ui::Text>(true))
            if (text->gameObject().name() == "name") names.push_back(text);
        ASSERT_EQ(names.size(), 1u) << path;
        EXPECT_FALSE(names[0]->richText) << path;
        EXPECT_TRUE(names[0]->fitOneLine) << path;
    }
}

// The lucky-box and phone-card notices leave the field's middle free, and their parts stay
// inside them.
TEST_F(RoomSceneTest, TheLuckyBoxAndPhoneCardNoticesStandClearOfTheFieldsMiddle) {
    Enter("PlayCoin");
    const std::vector<std::pair<const char*, std::vector<const char*>>> notices = {
        {"Prefabs/EffectFishDie/KillBox", {"name", "box", "reward"}},
        {"Prefabs/Others/KillCaThe", {"avatarFrame", "title", "name"}}};
    bot::UiActions ui(app);
    for (const auto& [path, parts] : notices) {
        GameObject* t = app.resources().LoadTemplate(path);
        ASSERT_NE(t, nullptr) << path;
        GameObject* shown = engine::Instantiate(*t, nullptr);
        shown->SetName("notice");
        Frames(1);
        const std::vector<float> body = ui.ScreenRect("notice/body");
        ASSERT_EQ(body.size(), 4u) << path;
        EXPECT_FALSE(body[0] <= 640 && 640 <= body[2] && body[1] <= 360 && 360 <= body[3])
            << path << " covers the middle: " << body[0] << "," << body[1] << " to " << body[2] << "," << body[3];
        for (const char* part : parts) {
            const std::vector<float> r = ui.ScreenRect(std::string("notice/body/") + part);
            ASSERT_EQ(r.size(), 4u) << path << " " << part;
            EXPECT_TRUE(r[0] >= body[0] && r[1] >= body[1] && r[2] <= body[2] && r[3] <= body[3]) << path << " " << part;
        }
        engine::Destroy(shown);
        Frames(1);
    }
}

// A win's banner still showing as the player leaves lies under the result, not over it.
TEST_F(RoomSceneTest, TheResultOfLeavingStandsOverABannerStillShowing) {
    Enter("PlayCoin");
    GameObject* t = app.resources().LoadTemplate("Prefabs/EffectFishDie/KillBox");
    ASSERT_NE(t, nullptr);
    engine::Instantiate(*t, nullptr)->SetName("luckyNotice");
    ASSERT_NE(PlayCoinManager::Instance, nullptr);
    GameObject* result = PlayCoinManager::Instance->resultPanel.Get();
    ASSERT_NE(result, nullptr);
    result->SetActive(true);
    Frames(1);
    engine::font::FontFiles fonts;
    if (!fonts.available()) GTEST_SKIP() << "no font files";
    EXPECT_EQ(LayoutFindings(app, fonts, {"resultPanel"}), std::vector<std::string>{});
}

TEST_F(RoomSceneTest, SnapshotThroughTheDispatcherSwimsOnTheFixedTick) {
    Enter("PlayCoin");
    // The 27 fish fill three full rows of FeedRoom's grid. Night and map 2 differ from its
    // defaults, so the background checks below can't pass on the default arguments.
    FeedRoom("res_get_all_user_room_gold", 27, "night", 2);
    ShootingScene* scene = Game::Shooting.Get();
    ASSERT_EQ(scene->Fishes.Count(), 27u);
    ASSERT_NE(scene->CurrentUser(), nullptr);
    // The "coin" amount in the local player's row arrives in Session::Gem, in the coin room too.
    EXPECT_EQ(Session::Gem->Value(), 50000);
    EXPECT_TRUE(GunCoinManager::Instance->UserSlots[2]->gameObject().activeSelf());
    // Map 2 at night at once.
    EXPECT_EQ(BGManager::instance->FrontImage()->sprite, BGManager::instance->bgSprites[2]);
    EXPECT_FLOAT_EQ(BGManager::instance->black->color.a, BGManager::kNightAlpha);

    // Keyed by id, so each fish is compared with itself after the second has passed, whatever
    // order the collection is walked in.
    std::map<std::string, std::pair<engine::Vec3, int>> before;
    for (const auto& [id, f] : scene->Fishes) before[id] = {f->transform().position(), f->frameLife()};
    Frames(64);  // one second: 50 ticks of 20 ms
    int moved = 0;
    for (const auto& [id, f] : scene->Fishes) {
        EXPECT_EQ(f->frameLife() - before[id].second, 50) << id;
        // Measures the straight distance between start and end, so a fish that only jitters in
        // place doesn't count as moved. The check after the loop requires every fish to pass the
        // half-unit mark.
        if (engine::Vec3::Distance(f->transform().position(), before[id].first) > 0.5f) ++moved;
        EXPECT_TRUE(f->gameObject().activeInHierarchy());
    }
    EXPECT_EQ(moved, static_cast<int>(scene->Fishes.Count()));
}

// Every seat's gun (turned any way its shots go, recoil included), bet label, bet buttons
// and panel lie wholly on the 1280 x 720 screen and clear of each other and of the jackpot
// plate, whichever seat is the local player's.
TEST_F(RoomSceneTest, SeatsGunsBetRowsAndPanelsStayOnScreenAndApart) {
    using engine::ui::Rect;
    for (int own = 1; own <= 4; ++own) {
        SCOPED_TRACE("own seat " + std::to_string(own));
        Enter("PlayCoin");
        nlohmann::json list = nlohmann::json::array();
        for (int p = 1; p <= 4; ++p) {
            const std::string name = p == own ? "alice" : "p" + std::to_string(p);
            list.push_back({{"username", name}, {"displayname", "Player" + std::to_string(p)}, {"coin", 1234567},
                            {"position", p}, {"bullettype", 3}, {"avatar", ""}, {"vip", 1}});
        }
        TypedObject players;
        players.PutUtfString("users", nlohmann::json{{"list", list}}.dump());
        ResponseDispatcher::Dispatch("res_get_all_user_room_gold", players);
        Frames(64);  // the guns have slid in
        ShootingScene* scene = Game::Shooting.Get();
        ASSERT_EQ(scene->Guns.size(), 4u);

        // Boxes by what they belong to: "gunN", "betN", "panelN", "buttons", "jackpot".
        std::map<std::string, std::vector<Rect>> boxes;
        auto owner = [&](const engine::render::DrawItem& item) -> std::string {
            for (const GameObject* g = item.object.Get(); g; g = g->parent()) {
                const std::string& n = g->name();
                if (n.rfind("Seat", 0) == 0 && n.size() == 5) {
                    for (const GameObject* h = item.object.Get(); h != g; h = h->parent())
                        if (h->name() == "bet") return "bet" + n.substr(4);
                    if (item.object->name() == "flash") return "";  // the brief change-gun burst
                    return "gun" + n.substr(4);
                }
                if (n.rfind("UserPanel", 0) == 0) return "panel" + n.substr(9);
                if (n == "BetButtons") return "buttons";
                if (n == "JackpotPanel") return "jackpot";
            }
            return "";
        };
        // Guns turn from flat one way to flat the other; "shot" pushes the barrel back.
        for (float angle : {0.0f, 30.0f, 60.0f, 90.0f, 120.0f, 150.0f, 180.0f}) {
            for (std::size_t s = 0; s < 4; ++s) {
                TypedObject shot;
                const float a = s < 2 ? -angle : angle;
                shot.PutInt("message_code", 1).PutUtfString("user", list[s]["username"].get<std::string>()).PutFloat("angle", a)
                    .PutInt("coin", 1234000).PutUtfString("bullettype", "bullet800").PutUtfString("initposition", "0_0")
                    .PutUtfString("bulletid", "b" + std::to_string(s) + "_" + std::to_string(static_cast<int>(angle)));
                ResponseDispatcher::Dispatch("res_user_shoot", shot);
            }
            for (int f = 0; f < 8; ++f) {
                Frames(1);
                for (const auto& item : engine::render::Renderer::Of(app).Build().items) {
                    if (const std::string who = owner(item); !who.empty()) boxes[who].push_back(item.bounds());
                    // Shots alone win nothing: no prize banner comes up.
                    for (const GameObject* g = item.object.Get(); g; g = g->parent())
                        EXPECT_TRUE(g->name() != "KillBox" && g->name() != "KillCaThe" && g->name() != "PointTextJackpot") << g->name();
                }
            }
        }
        std::vector<std::string> expected = {"buttons", "jackpot"};
        for (int p = 1; p <= 4; ++p)
            for (const char* part : {"gun", "bet", "panel"}) expected.push_back(part + std::to_string(p));
        for (const std::string& who : expected) EXPECT_TRUE(boxes.contains(who)) << who << " not drawn";

        const Rect screen{0, 0, 1280, 720};
        for (const auto& [who, rects] : boxes)
            for (const Rect& r : rects)
                EXPECT_TRUE(screen.Contains(r.min()) && screen.Contains(r.max()))
                    << who << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
        auto overlap = [](const Rect& a, const Rect& b) {
            return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f && b.yMin() < a.yMax() - 0.5f;
        };
        auto anyOverlap = [&](const std::vector<Rect>& as, const std::vector<Rect>& bs) {
            for (const Rect& ra : as)
                for (const Rect& rb : bs)
                    if (overlap(ra, rb)) return true;
            return false;
        };
        for (auto a = boxes.begin(); a != boxes.end(); ++a)
            for (auto b = std::next(a); b != boxes.end(); ++b) EXPECT_FALSE(anyOverlap(a->second, b->second)) << a->first << " overlaps " << b->first;

        // The own bet stands between "-" and "+", close to both, and stands out in colour.
        bot::UiActions ui(app);
        const std::vector<float> minus = ui.ScreenRect("PreGunButton"), plus = ui.ScreenRect("NextGunButton");
        ASSERT_EQ(minus.size(), 4u);
        ASSERT_EQ(plus.size(), 4u);
        const Rect& bet = boxes["bet" + std::to_string(own)].back();
        EXPECT_TRUE(minus[2] <= bet.xMin() && bet.xMin() - minus[2] < 12) << "- ends at " << minus[2] << ", the bet starts at " << bet.xMin();
        EXPECT_TRUE(bet.xMax() <= plus[0] && plus[0] - bet.xMax() < 12) << "the bet ends at " << bet.xMax() << ", + starts at " << plus[0];
        for (int p = 1; p <= 4; ++p) {
            auto* label = engine::FindComponent<engine::ui::Text>(scene->Guns[static_cast<std::size_t>(p - 1)]->gameObject().Find("bet"), "label");
            ASSERT_NE(label, nullptr);
            if (p == own) continue;
            EXPECT_NE(label->color, engine::FindComponent<engine::ui::Text>(scene->Guns[static_cast<std::size_t>(own - 1)]->gameObject().Find("bet"), "label")->color) << p;
        }
    }
}

// A player in a top seat sees the field turned half round: their gun drawn at the bottom,
// the other player's at the top, each seat's plate by its gun as drawn and upright, and a
// tap on a drawn fish aims at that fish in the field's own coordinates, which is what the
// server hears. A bottom seat sees the field as it is.
TEST_F(RoomSceneTest, ATopSeatSeesTheFieldTurnedWithItsOwnGunAtTheBottom) {
    for (const int own : {1, 3}) {
        SCOPED_TRACE("own seat " + std::to_string(own));
        Enter("PlayCoin");
        FeedRoom("res_get_all_user_room_gold", 27, "day", 1, own);
        Frames(64);  // the guns have slid in
        ShootingScene* scene = Game::Shooting.Get();
        ASSERT_NE(scene, nullptr);
        const int other = own == 1 ? 3 : 1;
        const engine::render::DrawList list = engine::render::Renderer::Of(app).Build();
        GameObject* ownSeat = &scene->GunOfSeat(own)->gameObject();
        const auto ownGun = DrawnCentre(list, ownSeat->Find("Gun"));
        const auto otherGun = DrawnCentre(list, scene->GunOfSeat(other)->gameObject().Find("Gun"));
        ASSERT_TRUE(ownGun && otherGun);
        EXPECT_LT(ownGun->y, 360) << "the own gun is drawn at the bottom";
        EXPECT_GT(otherGun->y, 360) << "the other player's gun is drawn at the top";
        // Seat 3 stands bottom right in the field; seat 1, top left there, is drawn in its place.
        EXPECT_NEAR(ownGun->x, 640 + scenes::kRoomSeatX * 72, 2);
        EXPECT_NEAR(ownSeat->transform().position().y, own == 1 ? scenes::kRoomSeatY : -scenes::kRoomSeatY, 1e-4)
            << "the field itself is not turned";

        // Names read upright, on screen, beside their own gun as drawn.
        const engine::ui::Rect screen{0, 0, 1280, 720};
        for (const auto& [name, gun] : {std::pair{"Alice", *ownGun}, std::pair{"Bob", *otherGun}}) {
            const engine::render::DrawItem* plate = list.FindText(name);
            ASSERT_NE(plate, nullptr) << name;
            const engine::ui::Rect b = plate->bounds();
            EXPECT_TRUE(screen.Contains(b.min()) && screen.Contains(b.max())) << name;
            EXPECT_EQ(b.center().y < 360, gun.y < 360) << name << "'s plate is on the other edge from their gun";
            EXPECT_EQ(b.center().x < 640, gun.x < 640) << name << "'s plate is on the other side from their gun";
        }
        // Every text, the bets and the figures in the field included: bottom-left corner
        // lowest and leftmost, top-right highest and rightmost.
        const engine::render::DrawItem* bet = nullptr;
        for (const auto& item : list.items) {
            if (item.kind != engine::render::DrawItem::Kind::Text) continue;
            EXPECT_TRUE(item.corners[0].x < item.corners[2].x && item.corners[0].y < item.corners[2].y)
                << "\"" << item.text << "\" is drawn turned";
            if (item.object && item.object->IsChildOf(ownSeat)) bet = &item;
        }
        ASSERT_NE(bet, nullptr);
        EXPECT_LT(bet->bounds().center().y, 360) << "the own bet stands in the bottom row";
        // No fish swims upside down as seen: a fish's picture keeps its top up on screen.
        int fishDrawn = 0;
        for (const auto& item : list.items) {
            auto* look = item.object ? item.object->GetComponent<art::AnimatedSprite>() : nullptr;
            if (!look || !look->uprightWhenTurned) continue;
            ++fishDrawn;
            EXPECT_GE(item.corners[1].y - item.corners[0].y, -0.01f) << item.name << " is drawn upside down";
        }
        EXPECT_GT(fishDrawn, 0);

        // A tap on a fish as drawn: the shot heads for that fish in the field.
        const FishMovement* target = nullptr;
        engine::Vec2 drawn;
        for (const auto& [id, fish] : scene->Fishes) {
            const auto at = fish ? DrawnCentre(list, &fish->gameObject()) : std::nullopt;
            if (at && at->x > 200 && at->x < 1080 && at->y > 200 && at->y < 520 && std::abs(at->x - ownGun->x) > 150) {
                target = fish;
                drawn = *at;
                break;
            }
        }
        ASSERT_NE(target, nullptr) << "no fish drawn in the middle of the field";
        const engine::Vec3 fishAt = target->transform().position();
        const engine::Vec3 muzzle = scene->CurrentUserGun()->Muzzle().transform().position();
        const float expected = engine::Vec2::SignedAngle({1, 0}, {fishAt.x - muzzle.x, fishAt.y - muzzle.y});
        const std::size_t before = SentPayloads("user_shoot").size();
        engine::input::Input::Of(app).QueueTap(drawn);
        Frames(2);
        const auto shots = SentPayloads("user_shoot");
        ASSERT_EQ(shots.size(), before + 1);
        EXPECT_NEAR(shots.back()["angle"].get<float>(), expected, 2) << "aimed at the fish drawn at " << drawn.x << "," << drawn.y;
    }
}

// A new player's gems can last seconds under automatic fire at a dear bet: switching it on
// then asks first (once a visit); with gems for longer, or switching it off, it never asks.
TEST_F(RoomSceneTest, AutomaticFireAsksFirstWhenTheGemsLastOnlySecondsAndOnceAVisit) {
    Enter("PlayCoin");
    FeedRoom("res_get_all_user_room_gold", 3);
    bot::UiActions ui(app);
    auto* button = ui.Find("AutoFireButton")->GetComponent<engine::ui::Button>();
    auto* fire = ui.Find("AutoFire")->GetComponent<ShootGunAtClosestFish>();
    ASSERT_TRUE(button && fire);

    // 50,000 gems at 200 a shot: a minute of fire, on at once.
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(fire->enabled());
    EXPECT_FALSE(MessageBox::instance->IsShowing());
    ASSERT_TRUE(button->Click());
    EXPECT_FALSE(fire->enabled());

    // 1,000 gems: five shots, about a second. Cancel keeps it off; OK switches it on.
    Session::Gem->SetValue(1000);
    ASSERT_TRUE(button->Click());
    EXPECT_FALSE(fire->enabled());
    ASSERT_TRUE(MessageBox::instance->IsShowing());
    EXPECT_TRUE(ui.IsTextShown("your 1,000 gems last about 1 seconds")) << "the question names the gems and the time";
    MessageBox::instance->cancel->Click();
    Frames(2);
    EXPECT_FALSE(fire->enabled());
    ASSERT_TRUE(button->Click());
    ASSERT_TRUE(MessageBox::instance->IsShowing());
    MessageBox::instance->ok->Click();
    Frames(2);
    EXPECT_TRUE(fire->enabled());
    // Asked once this visit: off and on again goes straight on.
    ASSERT_TRUE(button->Click());
    ASSERT_TRUE(button->Click());
    EXPECT_TRUE(fire->enabled());
    EXPECT_FALSE(MessageBox::instance->IsShowing());
}

// Off-screen picture of a coin room in play: fish of every kind on their paths, seats and
// balances, bullets in flight. FINSHOT_SHOT_DIR keeps it as coin_room_scene.png.
TEST_F(RoomSceneTest, CoinRoomLooksLikeAGame) {
    Enter("PlayCoin");
    // 36 fish fill all four rows of the grid.
    FeedRoom("res_get_all_user_room_gold", 36);
    Frames(40);
    for (int i = 0; i < 6; ++i) {
        TypedObject shot;
        // Even shots come from alice at the bottom, at 60, 80 and 100 degrees; odd ones from bob
        // at the top, at -78, -94 and -110. Only four frames pass between shots, which leaves the
        // bullets strung out along their way when the picture is taken.
        shot.PutInt("message_code", 1).PutUtfString("user", i % 2 ? "bob" : "alice").PutFloat("angle", i % 2 ? -70.0f - 8 * i : 60.0f + 10 * i)
            .PutInt("coin", 49000).PutUtfString("bullettype", "bullet200")
            .PutUtfString("initposition", i % 2 ? "-2.8_3.8" : "2.8_-3.8").PutUtfString("bulletid", "b" + std::to_string(i));
        ResponseDispatcher::Dispatch("res_user_shoot", shot);
        Frames(4);
    }
    // The draw list can be built without a window, so the contents are checked before one is
    // opened.
    const auto list = engine::render::Renderer::Of(app).Build();
    int fishItems = 0;
    for (const auto& item : list.items)
        if (item.world && item.sprite && item.sprite->name.rfind("Fishes/", 0) == 0) ++fishItems;
    // Counts drawn world sprites whose names start with "Fishes/", not fish objects, so this says
    // that fish reach the picture and not how many are alive.
    EXPECT_GE(fishItems, 20);
    EXPECT_NE(list.FindText("Alice"), nullptr);

    std::string why;
    // Headless, so no visible window is needed. On failure the reason is left in why, which the
    // assertions print.
    auto window = engine::sdl::GameWindow::Open(app, {.headless = true}, why);
    ASSERT_TRUE(window) << why;
    window->Run(3, false);
    // Many distinct colours: a picture, not boxes on a flat fill.
    const auto colours = finshot::test::SaveShotAndCountColours(*window, "coin_room_scene.png", why);
    ASSERT_TRUE(colours) << why;
    EXPECT_GT(*colours, 500u);
}

}  // namespace
}  // namespace finshot::test
