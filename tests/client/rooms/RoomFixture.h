/*
 * Builds the coin or gem room that the rooms tests run against. The constructor registers prefab
 * templates, fills the stores with small catalogues and then assembles the scene, so components
 * find both when they start. Tests feed server messages through helpers such as Players and
 * AddOne, step time with the world fixture, and read outgoing commands back with Sent or
 * SentNames. The room kind picks the pair of managers; the rest of the scene is the same for both.
 * The rooms register themselves in static owner slots, which the destructor clears.
 */
#pragma once
// A coin or gem room scene built in code, fed by a fake server: the test calls the owner
// interfaces the dispatcher would call, with typed objects, and reads what the room sent
// from the session's debug log. Frames last exactly 1/64 s.
#include "tests/client/world/WorldFixture.h"

#include "client/core/Session.h"
#include "client/core/UserManager.h"
#include "client/net/SFSManager.h"
#include "client/rooms/GunCoinManager.h"
#include "client/rooms/GunGemManager.h"
#include "client/rooms/PlayCoinManager.h"
#include "client/rooms/PlayGemManager.h"
#include "client/shooting/ShootingScene.h"
#include "client/shooting/ShootingSceneEvents.h"
#include "client/shooting/UpdateUserCoinInRoomGem.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/world/AnimationFishDie.h"
#include "client/world/PoinTextController.h"
#include "client/world/PoolingSystem.h"
#include "client/world/SaveLoadData.h"
#include "engine/ui/Text.h"
#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace finshot::test {

// Types here must match kFishTypes, because a fish needs its catalogue entry as well as the
// template and pool container made from that list. The multipliers run from 2 to 500, so tests can
// pick small and large wins.
inline constexpr const char* kFishCatalogue = R"({"list":[
    {"type":"cua","speed":0.04,"mutiplie":15,"radius":0.5,"name":"Crab"},
    {"type":"canho","speed":0.04,"mutiplie":2,"radius":0.3,"name":"Minnow"},
    {"type":"cuavang","speed":0.04,"mutiplie":100,"radius":0.5,"name":"Gold crab"},
    {"type":"caxanh","speed":0.04,"mutiplie":6,"radius":0.5,"name":"Blue"},
    {"type":"jackpot","speed":0.04,"mutiplie":500,"radius":0.5,"name":"Jackpot"}]})";
// Holds the first two bets of the coin room and the first of the gem room. Bet index 1 in the coin
// room is therefore bullet200 with cost 200.
inline constexpr const char* kBulletCatalogue = R"({"list":[
    {"id":"bullet100","cost":100,"speed":0.3},{"id":"bullet200","cost":200,"speed":0.3},
    {"id":"bullet1000","cost":1000,"speed":0.3}]})";
// The one path in the store, and the one AddOne names. A fish on it can still drift, which is why
// ShootingTest puts its fish back before every frame.
inline constexpr const char* kPathCatalogue = R"({"paths":[
    {"id":"still","initPosition":"0_0","initAngel":"0","Frame":[{"0":"100000_0"}]}]})";
// Drives both the fish templates and the pool's fish containers. A type added to the catalogue but
// not here would have neither.
inline const std::vector<std::string> kFishTypes = {"cua", "canho", "cuavang", "caxanh", "jackpot"};

class RoomFixture : public WorldFixture {
protected:
    // The kind is stored before the body runs, since BuildScene reads it to choose the managers.
    // The user name makes the seat listed as "alice" the local player's own; any other name in a
    // player list is an opponent.
    explicit RoomFixture(ShootingSceneType kind = ShootingSceneType::COIN) : kind_(kind) {
        UserManager::UserName = "alice";
        UserManager::DisplayName = "Alice";
        RegisterTemplates();
        auto* kept = engine::GameObject::Create("kept");
        sfs = kept->AddComponent<SFSManager>();
        messageBox = kept->AddComponent<MessageBox>();
        loading = kept->AddComponent<Loading>();
        store = kept->AddComponent<SaveLoadData>();
        store->Fish(kFishCatalogue);
        store->Bullet(kBulletCatalogue);
        store->Path(kPathCatalogue);
        BuildScene();
    }
    // The slots are static and outlive the fixture, so a leftover owner would reach the next test.
    // All four are cleared whatever the kind, and this runs before the base fixture is torn down.
    ~RoomFixture() override {
        IRoomController::Coin.Reset();
        IRoomController::Gem.Reset();
        IRoomGuns::Coin.Reset();
        IRoomGuns::Gem.Reset();
    }

    void RegisterTemplates() {
        // Each fish gets "body" as child 0 and "death" as child 1, with the death part switched
        // off until something turns it on.
        for (const auto& type : kFishTypes)
            Template("Prefabs/Fishes/" + type, type, [](engine::GameObject& t) {
                t.AddComponent<FishMovement>();
                engine::GameObject::Create("body", &t);
                engine::GameObject::Create("death", &t)->SetActive(false);
            });
        for (const char* b : {"bulletGun1", "bulletGun2", "bulletGun7"})
            Template(std::string("Prefabs/Bullets/") + b, b, [](engine::GameObject& t) { t.AddComponent<BulletMovement>(); });
        // For prefabs that need to exist under a name but carry no components of their own.
        auto plain = [this](const std::string& path, const std::string& name) { Template(path, name); };
        for (const char* e : {"KillTom", "Effect1", "Effect2", "Effect3", "Effect4", "Effect5", "Effect6", "Effect7",
                              "Effect8", "KillJackpot", "KillThe10k", "EffectJackpot", "KillJackpotGold"})
            plain(std::string("Prefabs/EffectFishDie/") + e, e);
        plain("Prefabs/Luoi/LuoibulletGun1", "LuoibulletGun1");
        plain("Prefabs/Others/RotatingCoin", "RotatingCoin");
        plain("Prefabs/Others/RotatingGem", "RotatingGem");
        plain("Prefabs/Others/Card10", "Card10");
        Template("Prefabs/Others/PointText", "PointText", [](engine::GameObject& t) {
            t.AddComponent<engine::ui::Text>();
            t.AddComponent<PoinTextController>();
        });
        // A banner: "body" holds the texts and the picture the prizes fill in, named as the
        // room's own banners name them.
        auto banner = [this](const std::string& path, const std::string& name, std::vector<std::string> texts) {
            // The texts are captured by value, so the builder stays valid after this call has
            // returned and its parameter is gone.
            Template(path, name, [texts](engine::GameObject& t) {
                auto* body = engine::GameObject::Create("body", &t);
                for (const std::string& text : texts) engine::GameObject::Create(text, body)->AddComponent<engine::ui::Text>();
                engine::GameObject::Create("avatar", engine::GameObject::Create("avatarFrame", body))
                    ->AddComponent<engine::ui::Image>();
                // This "name" sits inside nameFrame. Banners that also list "name" among their
                // texts get a second one directly under body, so the two differ only by their
                // parent.
                engine::GameObject::Create("name", engine::GameObject::Create("nameFrame", body))
                    ->AddComponent<engine::ui::Text>();
            });
        };
        banner("Prefabs/EffectFishDie/KillBox", "KillBox", {"name", "reward"});
        banner("Prefabs/Others/KillCaThe", "KillCaThe", {"title", "name"});
        banner("Prefabs/Others/PointTextJackpot", "PointTextJackpot", {"title", "amount"});
        banner("Prefabs/Others/WinPlate", "WinPlate", {"title", "name", "amount"});
    }

    void BuildScene() {
        auto* root = engine::GameObject::Create("room");
        scene = root->AddComponent<ShootingScene>();
        scene->RoomType = kind_;
        events = root->AddComponent<ShootingSceneEvents>();
        // Fish are grouped under one container per type through dicParentFish, while other pooled
        // objects go by the named children of this object.
        auto* poolObject = engine::GameObject::Create("PoolingSystem");
        pool = poolObject->AddComponent<PoolingSystem>();
        pool->fishContainer = engine::GameObject::Create("fish");
        pool->bulletContainer = engine::GameObject::Create("bullets");
        pool->coinCanvas = engine::GameObject::Create("coinCanvas");
        for (const auto& type : kFishTypes) pool->dicParentFish[type] = engine::GameObject::Create(type);
        // These are the names of the templates registered above, apart from the fish. Keep the two
        // lists in step when adding a prefab.
        for (const char* h : {"bulletGun1", "bulletGun2", "bulletGun7", "LuoibulletGun1", "PointText", "KillTom",
                              "RotatingCoin", "RotatingGem", "KillBox", "Card10", "KillCaThe", "PointTextJackpot",
                              "KillJackpot", "KillThe10k", "EffectJackpot", "KillJackpotGold", "Effect1", "Effect2",
                              "Effect3", "Effect4", "Effect5", "Effect6", "Effect7", "Effect8", "WinPlate"})
            engine::GameObject::Create(h, poolObject);
        anim = engine::GameObject::Create("AnimationFishDie")->AddComponent<AnimationFishDie>();
        // Resting places in seat order: 1 and 2 along the top, 3 and 4 along the bottom. Index s
        // holds position s + 1, so position 3 is Guns[2] and UserSlots[2].
        const engine::Vec3 seats[] = {{-2.8f, 4.8f, 0}, {2.8f, 4.8f, 0}, {2.8f, -4.8f, 0}, {-2.8f, -4.8f, 0}};
        auto* managers = engine::GameObject::Create("managers");
        // The cast gives both branches the base pointer type, which the conditional needs to have
        // a single result type.
        RoomGunManager* g = kind_ == ShootingSceneType::COIN ? static_cast<RoomGunManager*>(managers->AddComponent<GunCoinManager>())
                                                             : managers->AddComponent<GunGemManager>();
        guns = g;
        for (int s = 0; s < 4; ++s) {
            auto* seat = engine::GameObject::Create("seat" + std::to_string(s + 1));
            auto* gun = seat->AddComponent<ShootingGun>();
            gun->ScreenEdge = s < 2 ? GunScreenEdge::TOP : GunScreenEdge::BOTTOM;
            seat->transform().SetPosition(seats[s]);
            // The order of a seat's children matters, because they are reached by index: Gun is 0,
            // c1 is 1, bet is 2, c3 is 3 and flash is 4. SeatsTest reads the bet label as
            // child(2)->child(0), so dropping c1 would break it.
            auto* models = engine::GameObject::Create("Gun", seat);
            // Model indices go up to 15, which SeatsTest reaches with a VIP gun, so fewer than 16
            // children would leave that index without a model.
            for (int k = 0; k < 16; ++k) engine::GameObject::Create("model" + std::to_string(k), models)->SetActive(false);
            engine::GameObject::Create("c1", seat);
            auto* bet = engine::GameObject::Create("bet", seat);
            engine::GameObject::Create("label", bet)->AddComponent<engine::ui::Text>();
            engine::GameObject::Create("c3", seat);
            engine::GameObject::Create("flash", seat);
            scene->Guns.push_back(gun);
            auto* panelObject = engine::GameObject::Create("panel" + std::to_string(s + 1));
            auto* panel = panelObject->AddComponent<ShootingUserPanel>();
            panel->NormalAvatar = engine::GameObject::Create("avatar", panelObject)->AddComponent<engine::ui::Image>();
            auto* name = engine::GameObject::Create("name", panelObject);
            name->AddComponent<engine::ui::Text>();
            panel->DisplayNameText = name->AddComponent<BoundedTextString>();
            auto* gem = engine::GameObject::Create("gem", panelObject);
            gem->AddComponent<engine::ui::Text>();
            panel->UserGemText = gem->AddComponent<BoundedTextInt>();
            // Panels start hidden, as nobody is seated until a player list arrives.
            panelObject->SetActive(false);
            g->UserSlots.push_back(panel);
        }
        g->jackpotText = engine::GameObject::Create("jackpot")->AddComponent<engine::ui::Text>();
        resultPanel = engine::GameObject::Create("result");
        auto* body = engine::GameObject::Create("body", resultPanel);
        engine::GameObject::Create("fishValue", body)->AddComponent<engine::ui::Text>();
        engine::GameObject::Create("coinValue", body)->AddComponent<engine::ui::Text>();
        engine::GameObject::Create("BackHomeButton", body)->AddComponent<engine::ui::Button>();
        resultPanel->SetActive(false);
        if (kind_ == ShootingSceneType::COIN) {
            room = managers->AddComponent<PlayCoinManager>();
        } else {
            room = managers->AddComponent<PlayGemManager>();
        }
        room->resultPanel = resultPanel;
    }

    // The payloads of every command of that name the room sent, oldest first.
    std::vector<nlohmann::json> Sent(const std::string& cmd) const {
        std::vector<nlohmann::json> out;
        // The trailing space ends the command name, so asking for "user_shoot" does not also match
        // a longer name that begins the same way.
        const std::string mark = "-> " + cmd + " ";
        for (const auto& line : log.Lines()) {
            const auto at = line.find(mark);
            // With exceptions off, a malformed payload becomes a discarded value instead of
            // throwing. It still takes its place in the result, so counts stay right.
            if (at != std::string::npos) out.push_back(nlohmann::json::parse(line.substr(at + mark.size()), nullptr, false));
        }
        return out;
    }
    // Names of the commands sent, oldest first, taken from lines that start with "debug". In
    // "debug -> user_shoot {}" the arrow is at 6, so the name starts at 9 and runs to the space at
    // 19. With no space after the name, the rest of the line is taken.
    std::vector<std::string> SentNames() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (const auto at = line.find("-> "); at != std::string::npos && line.rfind("debug", 0) == 0)
                out.push_back(line.substr(at + 3, line.find(' ', at + 3) - at - 3));
        return out;
    }

    // One entry of the player list. Position counts from 1, and bullet is a bet index, not a cost.
    // The display name gets a "!" so a test can tell it from the user name. Optional keys such as
    // guntype are put on the result by the test.
    static platform::typed::Object Seat(const std::string& name, int position, int coin, int bullet = 0, int vip = 0) {
        platform::typed::Object o;
        o.PutUtfString("username", name).PutText("displayname", name + "!").PutInt("coin", coin).PutInt("position", position)
            .PutInt("bullettype", bullet).PutUtfString("avatar", "").PutInt("vip", vip);
        return o;
    }
    // The server's player list.
    void Players(const std::vector<platform::typed::Object>& seats) {
        // The list travels as JSON text inside one string field. Each seat is parsed back first,
        // so that it nests as an object; adding its text directly would leave a quoted string in
        // the list.
        nlohmann::json list = nlohmann::json::array();
        for (const auto& s : seats) list.push_back(nlohmann::json::parse(s.ToJson()));
        platform::typed::Object o;
        o.PutUtfString("users", nlohmann::json{{"list", list}}.dump());
        guns->LoadGunUser(o);
    }
    // Adds a fish through the room's own handler, then looks it up by id, so the pointer returned
    // is the one the scene holds.
    FishMovement* AddOne(const std::string& id, const std::string& type, const std::string& init) {
        platform::typed::Object o;
        // The id and init arrays run in parallel, one element each here. The tiny speed keeps the
        // fish close to where it was put.
        o.PutUtfString("type", type).PutUtfString("color", "none").PutUtfString("path", "still")
            .PutFloat("speedbonus", 0).PutFloat("speed", 0.0001f).PutUtfStringArray("id", {id}).PutUtfStringArray("init", {init});
        room->AddFishSingle(o);
        return scene->Fish(id);
    }
    static platform::typed::Object Kill(const std::string& user, const std::string& id, int cost, int money = 0) {
        platform::typed::Object o;
        o.PutInt("bulletcost", cost).PutUtfString("id", id).PutUtfString("user", user).PutInt("money", money);
        return o;
    }
    // The message code is fixed at 1. A test that needs another code puts it again on the returned
    // object, which replaces the value.
    static platform::typed::Object Shot(const std::string& user, float angle, int coin, const std::string& init,
                                        const std::string& id, const std::string& type = "bullet100") {
        platform::typed::Object o;
        o.PutInt("message_code", 1).PutUtfString("user", user).PutFloat("angle", angle).PutInt("coin", coin)
            .PutUtfString("bullettype", type).PutUtfString("initposition", init).PutUtfString("bulletid", id);
        return o;
    }

    // Declared first and built before the constructor body runs, so commands sent while the scene
    // is being assembled are captured too.
    log::Capture log;
    ShootingSceneType kind_;
    // These pointers are borrowed from the engine's objects; the fixture does not delete them.
    SFSManager* sfs = nullptr;
    MessageBox* messageBox = nullptr;
    Loading* loading = nullptr;
    SaveLoadData* store = nullptr;
    ShootingScene* scene = nullptr;
    ShootingSceneEvents* events = nullptr;
    PoolingSystem* pool = nullptr;
    AnimationFishDie* anim = nullptr;
    RoomGunManager* guns = nullptr;
    PlayRoomManager* room = nullptr;
    engine::GameObject* resultPanel = nullptr;
};

// The same scene with GunGemManager and PlayGemManager in place of the coin pair.
class GemRoomFixture : public RoomFixture {
protected:
    GemRoomFixture() : RoomFixture(ShootingSceneType::GEM) {}
};

}  // namespace finshot::test
