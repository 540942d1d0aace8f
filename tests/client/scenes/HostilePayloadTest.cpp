// A hostile or broken server: every command of the dispatcher's table, in every scene that
// has owners for it, fed payloads with missing keys, wrong types, huge arrays, non-finite
// numbers and unknown fish, bullet and path ids. Each is dropped or taken without a crash or
// a hang, and the scene keeps running.
#include "tests/client/scenes/SceneFixture.h"
#include "tests/support/SourceTree.h"

#include "client/net/NetworkManager.h"
#include "client/net/ResponseDispatcher.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/IArenaLobby.h"
#include "client/net/owners/IArenaMatch.h"
#include "client/net/owners/IRoomController.h"
#include "client/net/owners/IRoomGuns.h"
#include "client/scenes/ArenaScene.h"
#include "client/scenes/Layout.h"
#include "client/scenes/PlayCoinScene.h"
#include "client/scenes/PlayGemScene.h"
#include "client/ui/Loading.h"
#include "client/ui/MessageBox.h"
#include "client/world/SaveLoadData.h"
#include "engine/scene/Scene.h"
#include "platform/log/Log.h"
#include "platform/typed/Array.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace finshot::test {
namespace {

using TypedObject = platform::typed::Object;

std::string ReadData(const std::string& file) {
    std::ifstream in(ServerData() / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keys the commands read, all of them; a payload sets each the same bad way.
const char* const kKeys[] = {
    "message_code", "message", "code", "users", "fishs", "fish", "list", "id", "type", "path", "frame", "init",
    "speed", "speedbonus", "map", "weather", "wave", "username", "displayname", "coin", "gem", "gold", "position",
    "bullettype", "bullet", "bulletid", "fishid", "angle", "x", "y", "win", "asyn", "jackpot", "time", "name",
    "result", "func", "reason", "notification", "data", "currentVipLevel", "vip", "avatar", "mail", "quest",
    "version", "room", "bet", "price", "content", "title", "skill", "target", "lag", "uid", "level", "khobau_key",
};

// JSON texts of the kinds the commands parse out of their string fields.
const char* const kTexts[] = {
    "", "null", "[]", "{}", "{\"list\":5}", "{\"list\":[null,1,\"x\",{}]}", "not json {",
    R"({"list":[{"username":"alice","position":99,"bullettype":-7,"coin":1e308},{"username":"alice","position":-1}]})",
    R"({"fishs":[{"id":"f1","type":"nosuchfish","path":"nosuchpath","frame":-5,"init":"nan_inf","speed":1e308},)"
    R"({"id":"f1","type":"canho","path":"p1","frame":1e18,"init":"1e999_-1e999","speed":-1}]})",
    R"({"id":"f9","type":"nosuchfish","bullet":"nosuchbullet","win":-1,"position":3,"angle":1e300})",
};

struct BadPayload {
    std::string what;
    TypedObject params;
};

std::vector<BadPayload> BadPayloads() {
    std::vector<BadPayload> out;
    out.push_back({"missing keys", TypedObject{}});
    auto every = [&](const std::string& what, auto put) {
        TypedObject o;
        for (const char* key : kKeys) put(o, key);
        out.push_back({what, std::move(o)});
    };
    every("strings where numbers go", [](TypedObject& o, const char* k) { o.PutUtfString(k, "garbage"); });
    every("extreme integers", [](TypedObject& o, const char* k) { o.PutInt(k, std::numeric_limits<std::int32_t>::min()); });
    every("extreme longs", [](TypedObject& o, const char* k) { o.PutLong(k, std::numeric_limits<std::int64_t>::max()); });
    every("NaN", [](TypedObject& o, const char* k) { o.PutDouble(k, std::nan("")); });
    every("infinity", [](TypedObject& o, const char* k) { o.PutFloat(k, std::numeric_limits<float>::infinity()); });
    every("objects where values go", [](TypedObject& o, const char* k) { o.PutObject(k, TypedObject{}.PutInt("x", 1)); });
    platform::typed::Array huge;
    for (int i = 0; i < 100000; ++i) huge.AddInt(i);
    every("huge arrays", [&](TypedObject& o, const char* k) { o.PutArray(k, huge); });
    every("huge text", [](TypedObject& o, const char* k) { o.PutText(k, std::string(1 << 20, '[')); });
    for (const char* text : kTexts)
        every(std::string("JSON text ") + std::string(text).substr(0, 30),
              [&](TypedObject& o, const char* k) { o.PutUtfString(k, text); });
    return out;
}

class HostilePayloadTest : public SceneTest, public ::testing::WithParamInterface<std::string> {
protected:
    HostilePayloadTest() {
        UserManager::UserName = "alice";
        auto* kept = scenes::layout::Canvas("Kept", 40);
        engine::DontDestroyOnLoad(kept);
        kept->AddComponent<SFSManager>();
        kept->AddComponent<NetworkManager>();
        kept->AddComponent<MessageBox>();
        kept->AddComponent<Loading>();
        auto* store = kept->AddComponent<SaveLoadData>();
        store->Fish(ReadData("fish.json"));
        store->Bullet(ReadData("bullets.json"));
        store->Path(ReadData("paths.json"));
        scenes::RegisterMenuScene(app);
        scenes::RegisterPlayCoinScene(app);
        scenes::RegisterPlayGemScene(app);
        scenes::RegisterArenaScene(app);
    }
    ~HostilePayloadTest() override {
        IRoomController::Coin.Reset();
        IRoomController::Gem.Reset();
        IRoomGuns::Coin.Reset();
        IRoomGuns::Gem.Reset();
        IArenaLobby::Instance.Reset();
        IArenaMatch::Instance.Reset();
    }
};

TEST_P(HostilePayloadTest, EveryCommandTakesBadPayloadsWithoutFault) {
    app.scenes().LoadScene(GetParam());
    Frames(3);
    const auto payloads = BadPayloads();
    const auto commands = ResponseDispatcher::RoutedCommands();
    ASSERT_GT(commands.size(), 30u);
    log::SetLevel("off");  // thousands of warnings are the point, not worth printing
    int left = 0;
    for (const std::string& cmd : commands) {
        // Drop_User leaves the scene; it is fed last and on its own.
        if (cmd == "Drop_User") continue;
        for (const BadPayload& bad : payloads) {
            SCOPED_TRACE(cmd + " with " + bad.what);
            ResponseDispatcher::Dispatch(cmd, bad.params);
            Frames(1);
            // A command that leaves the scene (out of the room, back to sign-in): back in,
            // so that every command meets this scene's owners.
            if (app.activeScene().name() != GetParam()) {
                ++left;
                app.scenes().LoadScene(GetParam());
                Frames(3);
            }
        }
    }
    log::SetLevel("info");
    ASSERT_EQ(app.activeScene().name(), GetParam());
    log::SetLevel("off");
    // Time runs on with whatever the garbage left behind: fish on no path, NaN positions.
    Frames(120);
    for (const BadPayload& bad : payloads) ResponseDispatcher::Dispatch("Drop_User", bad.params);
    Frames(60);
    log::SetLevel("info");
    RecordProperty("scene_reloads", left);
}

INSTANTIATE_TEST_SUITE_P(Scenes, HostilePayloadTest, ::testing::Values("Menu", "PlayCoin", "PlayGem", "Arena"));

}  // namespace
}  // namespace finshot::test
