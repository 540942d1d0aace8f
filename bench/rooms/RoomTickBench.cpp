// Cost of one client room tick through the coin-room controller: 150 fish moved and tested
// against 100 bullets, strikes drawing nets. Bullets that left or struck are topped up
// between ticks, outside the timing, so every tick does the same work.
#include "client/core/Game.h"
#include "client/core/UserManager.h"
#include "client/rooms/GunCoinManager.h"
#include "client/rooms/PlayCoinManager.h"
#include "client/shooting/ShootingScene.h"
#include "client/world/PoolingSystem.h"
#include "client/world/SaveLoadData.h"
#include "engine/app/App.h"
#include "engine/object/GameObject.h"

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <string>

namespace {

using namespace finshot;

// Builds a client coin room in memory, with no server, and times the room controller's FixedUpdate
// on it. Room registers the templates and loads the catalogue first, then creates the scene, pool,
// seats and managers, and lastly feeds in fish and bullets as the message objects the controller
// accepts. The benchmark then alternates a timed tick with an untimed TopUp that brings the
// bullets back to their number.
constexpr int kFish = 150;
constexpr int kBullets = 100;

// The scene and room pointers refer to components made in the constructor, and Room does not
// delete them. App is a member, so it lives as long as they are used.
struct Room {
    engine::App app;
    ShootingScene* scene = nullptr;
    PlayCoinManager* room = nullptr;
    int nextBullet = 0;

    Room() {
        // The same name is the key in scene->Users and the sender of the bullets, which makes the
        // shots the local player's own. The three must stay equal.
        UserManager::UserName = "alice";
        app.resources().RegisterTemplate("Prefabs/Fishes/cua", [] {
            auto t = engine::GameObject::CreateTemplate("cua");
            t->AddComponent<FishMovement>();
            engine::GameObject::Create("body", t.get());
            engine::GameObject::Create("death", t.get())->SetActive(false);
            return t;
        });
        app.resources().RegisterTemplate("Prefabs/Bullets/bulletGun1", [] {
            auto t = engine::GameObject::CreateTemplate("bulletGun1");
            t->AddComponent<BulletMovement>();
            return t;
        });
        app.resources().RegisterTemplate("Prefabs/Luoi/LuoibulletGun1",
                                          [] { return engine::GameObject::CreateTemplate("LuoibulletGun1"); });
        // The type "cua", the bullet "bullet100" and the path ids "a" and "b" are what the
        // messages further down refer to, so a rename here has to be made there too.
        auto* store = engine::GameObject::Create("SaveLoadData")->AddComponent<SaveLoadData>();
        store->Fish(R"({"list":[{"type":"cua","speed":0.04,"mutiplie":15,"radius":0.5,"name":"Crab"}]})");
        store->Bullet(R"({"list":[{"id":"bullet100","cost":100,"speed":0.3}]})");
        store->Path(R"({"paths":[
            {"id":"a","initPosition":"0_0","initAngel":"0","Frame":[{"0":"40_60"},{"1":"120_-60"},{"2":"400_30"},{"3":"100000_0"}]},
            {"id":"b","initPosition":"0_0","initAngel":"180","Frame":[{"0":"50_240"},{"1":"200_120"},{"2":"100000_180"}]}]})");
        scene = engine::GameObject::Create("room")->AddComponent<ShootingScene>();
        auto* poolObject = engine::GameObject::Create("PoolingSystem");
        auto* pool = poolObject->AddComponent<PoolingSystem>();
        pool->fishContainer = engine::GameObject::Create("fish");
        pool->bulletContainer = engine::GameObject::Create("bullets");
        pool->dicParentFish["cua"] = engine::GameObject::Create("cua");
        // The pool's children carry the same names as the bullet and net templates registered
        // above.
        engine::GameObject::Create("bulletGun1", poolObject);
        engine::GameObject::Create("LuoibulletGun1", poolObject);
        auto* managers = engine::GameObject::Create("managers");
        managers->AddComponent<GunCoinManager>();
        for (int s = 0; s < 4; ++s) scene->Guns.push_back(engine::GameObject::Create("seat")->AddComponent<ShootingGun>());
        room = managers->AddComponent<PlayCoinManager>();
        auto user = std::make_shared<UserInRoom>();
        user->UserName = "alice";
        user->Position = 3;
        scene->Users["alice"] = user;
        for (int i = 0; i < kFish; ++i) {
            // Spreads the fish from x = -6 to just under 6 while y cycles through nine rows from
            // -4 to 4. Fish 10 starts at (-5.2, -3). Odd fish follow path "a", even ones path "b".
            const float x = -6.0f + 12.0f * static_cast<float>(i) / kFish;
            const float y = -4.0f + static_cast<float>(i % 9);
            platform::typed::Object o;
            o.PutUtfString("type", "cua").PutUtfString("color", "none").PutUtfString("path", i % 2 ? "a" : "b")
                .PutFloat("speedbonus", 0).PutFloat("speed", 0.0005f)
                .PutUtfStringArray("id", {"f" + std::to_string(i)})
                .PutUtfStringArray("init", {std::to_string(x) + "_" + std::to_string(y)});
            room->AddFishSingle(o);
        }
        // Fills the room to 100 bullets and runs one whole frame, so that the first timed tick
        // starts from a room already in play.
        TopUp();
        app.Step(1.0 / 60);
    }

    void TopUp() {
        // Counts what the controller holds now, so just the missing bullets are added. The loop
        // ends because AddBullet makes that list grow; a message it did not take would keep it
        // running.
        while (room->bullets.size() < static_cast<std::size_t>(kBullets)) {
            // Never reset, so bullet ids do not repeat during a run. It also varies the shots:
            // number 4 gets angle 28 and starts at x = -4.
            const int i = nextBullet++;
            platform::typed::Object o;
            o.PutInt("message_code", 1).PutUtfString("user", "alice")
                .PutFloat("angle", static_cast<float>(20 + (i * 37) % 140)).PutInt("coin", 1000)
                .PutUtfString("bullettype", "bullet100")
                .PutUtfString("initposition", std::to_string(-8.0f + static_cast<float>(i % 16)) + "_-5.9")
                .PutUtfString("bulletid", "b" + std::to_string(i));
            room->AddBullet(o, i % 60);
        }
    }
};

void BM_CoinRoomControllerTick(benchmark::State& state) {
    Room r;
    for (auto _ : state) {
        // Calls the controller directly instead of stepping the App, which keeps the rest of a
        // frame, such as other components' updates, out of the figure.
        r.room->FixedUpdate();
        state.PauseTiming();
        r.TopUp();
        state.ResumeTiming();
    }
    // Read after the last tick, so it shows how many fish the scene holds at the end; the bullet
    // figure is the constant that TopUp restores.
    state.counters["fish"] = static_cast<double>(r.scene->Fishes.Count());
    state.counters["bullets"] = kBullets;
}
BENCHMARK(BM_CoinRoomControllerTick)->Unit(benchmark::kMicrosecond);

}  // namespace
