// The catalogue store: shipped catalogues loaded whole, first rows kept, jackpots, kick
// reason, check-in cycle, mission counting and upload.
#include "tests/support/SourceTree.h"
#include "tests/client/world/WorldFixture.h"

#include "client/core/Texts.h"
#include "client/net/Crypto.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/world/IMissionCompleteNotice.h"
#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"
#include "engine/scene/Scene.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace finshot::test {
namespace {

std::filesystem::path DataDir() { return ServerData(); }

// A file that cannot be opened gives an empty string, not an error, so a caller has to check for
// that before trusting the counts.
std::string ReadData(const std::string& file) {
    std::ifstream in(DataDir() / file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts the rows in the raw text, independent of the loader. Since the store keeps one entry per
// key, equal sizes mean that no row was dropped and that no key appears twice.
std::size_t RowsIn(const std::string& text, const char* key) { return nlohmann::json::parse(text).at(key).size(); }

// Stands in for the mission notice and records what it is told. Awake registers it as the
// interface's instance, so the store reaches it without being handed a pointer.
class Notices : public engine::Component, public IMissionCompleteNotice {
public:
    void Awake() override { IMissionCompleteNotice::Instance.Set(this, gameObject()); }
    void ShowMissionComplete(const std::string& content) override { shown.push_back(content); }
    std::vector<std::string> shown;
};

// Stands in for the lobby menu. It records only the jackpot numbers, in the order they arrive; the
// other calls do nothing.
class Menu : public engine::Component, public ILobbyMenu {
public:
    void Awake() override { ILobbyMenu::Instance.Set(this, gameObject()); }
    void UpdateVip() override {}
    void GetJackPot(const platform::typed::Object&) override {}
    void LogInSuccess() override {}
    void LogOutSuccess() override {}
    bool IsLoggedIn() const override { return true; }
    void SetNumberPlayer(const std::string& kind, int value) override { shown.emplace_back(kind, value); }
    std::vector<std::pair<std::string, int>> shown;
};

class SaveLoadDataTest : public WorldFixture {
protected:
    // The response codes and login rewards are static and outlive a test, so they are emptied
    // before the store is created. Without this, rows from an earlier test would win over new
    // ones, as the first row for a key is kept.
    SaveLoadDataTest() {
        SaveLoadData::listResponseCode.clear();
        SaveLoadData::LoginRewards.clear();
        store = engine::GameObject::Create("SaveLoadData")->AddComponent<SaveLoadData>();
    }
    ~SaveLoadDataTest() override { SaveLoadData::listResponseCode.clear(); }

    // Writes the mission straight into the store, bypassing the loaders, so a test can start from
    // any progress. The content is built from the id, which lets a notice be traced back to its
    // mission.
    Mission& AddMission(const std::string& id, const std::string& reqType, int progress, int target) {
        Mission& m = store->listMission[id];
        m.id = id;
        m.reqType = reqType;
        m.content = "content of " + id;
        m.progress = progress;
        m.target = target;
        return m;
    }

    SaveLoadData* store = nullptr;
};

// Dots in Vietnamese; in English the groups take commas (the one amount formatter).
TEST_F(SaveLoadDataTest, FormatMoneyGroupsWithDotsInVietnamese) {
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int. It also
    // checks that the sign is handled without negating the value, which would overflow.
    struct Case {
        int value;
        const char* text;
    } cases[] = {{0, "0"},           {999, "999"},          {1000, "1.000"},
                 {1234567, "1.234.567"}, {-5000, "-5.000"}, {-2147483647 - 1, "-2.147.483.648"}};
    ASSERT_TRUE(texts::Use("vi"));
    for (const auto& c : cases) EXPECT_EQ(SaveLoadData::FormatMoney(c.value), c.text) << c.value;
    // The language is shared by the whole process, so the test also leaves English set for
    // whatever runs next.
    texts::Use("en");
    EXPECT_EQ(SaveLoadData::FormatMoney(1234567), "1,234,567");
}

TEST_F(SaveLoadDataTest, ShippedCataloguesLoadWithNoRowDropped) {
    const std::string fish = ReadData("fish.json"), bullets = ReadData("bullets.json"), paths = ReadData("paths.json"),
                      quests = ReadData("quests.json"), codes = ReadData("responsecodes.json");
    // Stops early with the directory in the message when the data is not found; otherwise the
    // parse in RowsIn would throw on an empty text.
    ASSERT_FALSE(fish.empty()) << DataDir();
    store->Fish(fish);
    store->Bullet(bullets);
    store->Path(paths);
    store->Quest(quests);
    store->Responsecode(codes);
    // The list key differs by file: fish, bullets and quests use "list", paths use "paths" and
    // response codes use "codes".
    EXPECT_EQ(store->listFishInfo.size(), RowsIn(fish, "list"));
    EXPECT_EQ(store->listBulletInfo.size(), RowsIn(bullets, "list"));
    EXPECT_EQ(store->ListFishPath.size(), RowsIn(paths, "paths"));
    EXPECT_EQ(store->listMission.size(), RowsIn(quests, "list"));
    EXPECT_EQ(SaveLoadData::listResponseCode.size(), RowsIn(codes, "codes"));

    // Spot checks of typed values against the files.
    const auto fishJson = nlohmann::json::parse(fish).at("list").at(0);
    const FishInfo* first = store->FindFish(fishJson.at("type").get<std::string>());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Mutiplie, fishJson.at("mutiplie").get<int>());
    EXPECT_FLOAT_EQ(first->Radius, fishJson.at("radius").get<float>());
    const BulletInfo* b = store->FindBullet("bullet100");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Cost, 100);
    // Every path's turn points read as numbers, in the order the text gives them.
    const auto pathDoc = nlohmann::json::parse(paths);  // kept: the loop reads into it
    for (const auto& p : pathDoc.at("paths")) {
        const FishPath* loaded = store->FindPath(p.at("id").get<std::string>());
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->Count(), p.at("Frame").size());
        // Each turn point is an object whose key is its own index, such as {"0":"40_90"}, so i is
        // used both as array position and as key.
        for (std::size_t i = 0; i < loaded->Count(); ++i) {
            const std::string text = p.at("Frame").at(i).at(std::to_string(i)).get<std::string>();
            // The part before the underscore is x. It is read as a decimal and cut to an int, so
            // "120.7_-45" gives 120.
            EXPECT_EQ(loaded->GetX(i), static_cast<int>(std::stod(text.substr(0, text.find('_')))));
        }
    }
    const Mission& m = store->listMission.begin()->second;
    EXPECT_FALSE(m.reqType.empty());
    EXPECT_GT(m.reqValue, 0);
    EXPECT_FALSE(SaveLoadData::listResponseCode.begin()->second.at("message").empty());
}

TEST_F(SaveLoadDataTest, TurnPointsParseAsTruncatedNumbers) {
    store->Path(R"({"paths":[{"id":"7","initPosition":"-11.5_1.6","initAngel":"-12",
                  "Frame":[{"0":"40_90"},{"1":"120.7_-45"}]}]})");
    const FishPath* p = store->FindPath("7");
    ASSERT_NE(p, nullptr);
    // The angle arrives as text and is stored as a number, sign included.
    EXPECT_EQ(p->initAngel, -12);
    EXPECT_EQ(p->GetX(0), 40);
    EXPECT_EQ(p->GetY(0), 90);
    EXPECT_EQ(p->GetX(1), 120);
    EXPECT_EQ(p->GetY(1), -45);
}

TEST_F(SaveLoadDataTest, ASecondReplyAddsOnlyNewKeys) {
    store->Fish(R"({"list":[{"type":"canho","speed":0.05,"mutiplie":2,"radius":0.3,"name":"A"}]})");
    // The "canho" row repeats a known key with other values and must be ignored, while "cua" is
    // new and must be added from the same reply.
    store->Fish(R"({"list":[{"type":"canho","speed":0.9,"mutiplie":9,"radius":0.3,"name":"B"},
                            {"type":"cua","speed":0.04,"mutiplie":15,"radius":0.5,"name":"Crab"}]})");
    ASSERT_EQ(store->listFishInfo.size(), 2u);
    EXPECT_FLOAT_EQ(store->FindFish("canho")->Speed, 0.05f);
    EXPECT_EQ(store->FindFish("canho")->Name, "A");
    EXPECT_EQ(store->FindFish("cua")->Mutiplie, 15);
    // Within one reply too, the first row stays.
    store->Bullet(R"({"list":[{"id":"b1","cost":1,"speed":0.3},{"id":"b1","cost":2,"speed":0.4}]})");
    EXPECT_EQ(store->FindBullet("b1")->Cost, 1);
    store->Responsecode(R"({"codes":[{"code":"c1","message":"first","gold":"1"},{"code":"c1","message":"second"}]})");
    EXPECT_EQ(SaveLoadData::listResponseCode.at("c1").at("message"), "first");
    // Rows are kept whole and not merged: the second "c1" row has no "gold", and the first row's
    // value remains.
    EXPECT_EQ(SaveLoadData::listResponseCode.at("c1").at("gold"), "1");
}

TEST_F(SaveLoadDataTest, MalformedTextLeavesTheCatalogueAsItWas) {
    store->Fish(R"({"list":[{"type":"canho","speed":0.05,"mutiplie":2,"radius":0.3,"name":"A"}]})");
    // One text does not parse and the next is valid JSON without the "list" key. Neither may throw
    // or empty the catalogue.
    store->Fish("{not json");
    store->Fish(R"({"other":[]})");
    EXPECT_EQ(store->listFishInfo.size(), 1u);
}

TEST_F(SaveLoadDataTest, QuestRowsTakeOverKnownProgress) {
    // Saved progress can arrive before the quest list, so this call creates the mission with
    // progress 7 and target 50, and the later row has to fill it in without resetting either.
    store->LoadUserMission("canho_1", 7, 50, 0);  // saved progress before the definitions
    store->Quest(R"({"list":[{"id":"canho_1","content":"Catch 50","requiment":"canho_50","reward":2000,"reward_type":"gem"},
                            {"id":"q2","content":"Finish","requiment":"quest\\_3","reward":10,"reward_type":"gold"}]})");
    ASSERT_EQ(store->listMission.size(), 2u);
    const Mission& m = store->listMission.at("canho_1");
    EXPECT_EQ(m.content, "Catch 50");
    // The requirement "canho_50" is split at the underscore into the type "canho" and the value
    // 50.
    EXPECT_EQ(m.reqType, "canho");
    EXPECT_EQ(m.reqValue, 50);
    EXPECT_EQ(m.progress, 7);
    EXPECT_EQ(m.target, 50);
    EXPECT_EQ(store->listMission.at("q2").reqType, "quest");
    // The raw literal holds two backslashes, JSON reads them as one, and the loader drops that
    // one: quest\_3 becomes quest_3. Left in, it would end up in the type before the underscore.
    EXPECT_EQ(store->listMission.at("q2").requiment, "quest_3");
    // The order missions came in is the order they are listed.
    EXPECT_EQ(store->listMission.begin()->first, "canho_1");
}

TEST_F(SaveLoadDataTest, CountingStopsAtTheTargetAndNoticesOnce) {
    auto* notices = engine::GameObject::Create("notice")->AddComponent<Notices>();
    AddMission("full", "cua", 5, 5);
    AddMission("almost", "cua", 4, 5);
    AddMission("other", "canho", 0, 5);
    AddMission("daily", "quest", 2, 3);
    // One call counts for every unfinished mission of the type. "almost" goes from 4 to 5 and
    // triggers the notice; "full" is already at 5, so it neither grows nor notifies.
    store->CountOne_Mission("cua");
    EXPECT_EQ(store->listMission.at("full").progress, 5);
    EXPECT_EQ(store->listMission.at("almost").progress, 5);
    EXPECT_EQ(store->listMission.at("other").progress, 0);
    // A further catch must not push the progress past the target or show the notice a second time.
    store->CountOne_Mission("cua");
    EXPECT_EQ(store->listMission.at("almost").progress, 5);
    EXPECT_EQ(notices->shown, std::vector<std::string>{"content of almost"});
    // A quest-type mission reaches its target silently.
    store->CountOne_Mission("quest");
    EXPECT_EQ(store->listMission.at("daily").progress, 3);
    EXPECT_EQ(notices->shown.size(), 1u);
}

TEST_F(SaveLoadDataTest, KickReasonAndJackpots) {
    auto* menu = engine::GameObject::Create("menu")->AddComponent<Menu>();
    EXPECT_EQ(store->reasonKick, "Disconnected. Please try again!");
    platform::typed::Object drop;
    drop.PutUtfString("reason", "Signed in elsewhere");
    store->DropUser(drop);
    // A drop message without a reason keeps the one already stored.
    store->DropUser(platform::typed::Object{});
    EXPECT_EQ(store->reasonKick, "Signed in elsewhere");

    // The jackpot comes as JSON text inside the "asyn" string, so a message can arrive intact and
    // still hold unreadable content.
    platform::typed::Object gold, gem, bad;
    gold.PutUtfString("asyn", R"({"jackpot":123456})");
    gem.PutUtfString("asyn", R"({"jackpot":99})");
    bad.PutUtfString("asyn", "garbage");
    store->SetGoldNumber(gold);
    store->SetGemNumber(gem);
    store->SetGemNumber(bad);
    EXPECT_EQ(store->jackpotNumberGold, 123456);
    EXPECT_EQ(store->jackpotNumberGem, 99);
    // Two entries for three calls: the garbage message changes no number and does not reach the
    // menu.
    ASSERT_EQ(menu->shown.size(), 2u);
    EXPECT_EQ(menu->shown[0], (std::pair<std::string, int>{"gold", 123456}));
    EXPECT_EQ(menu->shown[1], (std::pair<std::string, int>{"gem", 99}));
}

TEST_F(SaveLoadDataTest, CheckInCycleIsOrderedById) {
    // Id 2 comes first in the text, so index 0 holding id 1 proves the sorting. The fields change
    // name on the way: "reward" becomes Gem, "keyKhoBau" becomes Key, and the skillData pairs
    // become a map from Id to Quantity.
    const std::string plain = R"([{"id":2,"reward":200,"keyKhoBau":1,"skillData":[{"Id":"freeze","Quantity":2}]},
                                  {"id":1,"reward":100,"keyKhoBau":0,"skillData":[]}])";
    store->HandleGetDailyRewardResponse(Crypto::Encrypt(plain));
    ASSERT_EQ(SaveLoadData::LoginRewards.size(), 2u);
    EXPECT_EQ(SaveLoadData::LoginRewards[0].ID, 1);
    EXPECT_EQ(SaveLoadData::LoginRewards[1].Gem, 200);
    EXPECT_EQ(SaveLoadData::LoginRewards[1].Key, 1);
    EXPECT_EQ(SaveLoadData::LoginRewards[1].Skills.at("freeze"), 2);
    // A reply that does not decipher or parse keeps the cycle.
    store->HandleGetDailyRewardResponse("not a cipher text");
    // This text deciphers and parses, but it is an object and not a list, so it must be refused as
    // well.
    store->HandleGetDailyRewardResponse(Crypto::Encrypt("{}"));
    EXPECT_EQ(SaveLoadData::LoginRewards.size(), 2u);
}

// Here the first store wins, the opposite of PoolingSystem, so loaded catalogues survive a second
// one being created. The later store removes its whole game object, not just the component, and a
// frame is run before the check. Both the static instance and the interface's instance must still
// point to the first.
TEST_F(SaveLoadDataTest, FirstStoreStaysAndALaterOneRemovesItself) {
    Frame();
    engine::GameObject::Create("second")->AddComponent<SaveLoadData>();
    Frame();
    EXPECT_EQ(SaveLoadData::Instance, store);
    EXPECT_EQ(ICatalogueStore::Instance.Get(), store);
    EXPECT_EQ(app.activeScene().FindRoot("second"), nullptr);
}

}  // namespace
}  // namespace finshot::test
