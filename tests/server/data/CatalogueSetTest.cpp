#include "server/data/CatalogueSet.h"

#include "platform/typed/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <random>
#include <regex>
#include <set>

using finshot::server::CatalogueError;
using finshot::server::CatalogueSet;
namespace fs = std::filesystem;
namespace model = finshot::model;

namespace {

fs::path DataDir() {
    if (const char* src = std::getenv("FINSHOT_SOURCE_DIR")) return fs::path(src) / "server" / "data";
    return CatalogueSet::DefaultDir();
}

const CatalogueSet& Shipped() {
    static const auto set = CatalogueSet::Load(DataDir());
    return *set;
}

// A copy of the shipped folder that a test may break.
class ScratchData {
public:
    ScratchData() {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("finshot-data-" + std::to_string(rd()));
        fs::create_directories(dir_);
        for (const auto& entry : fs::directory_iterator(DataDir()))
            if (entry.path().extension() == ".json") fs::copy_file(entry.path(), dir_ / entry.path().filename());
        fs::copy(DataDir() / "pictures", dir_ / "pictures", fs::copy_options::recursive);  // the news refer to them
    }
    ~ScratchData() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    const fs::path& dir() const { return dir_; }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ / name);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir_ / name) << text; }
    // Replaces the first occurrence of `from`; fails the test when it is absent.
    void Replace(const std::string& name, const std::string& from, const std::string& to) const {
        std::string text = Read(name);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        Write(name, text.replace(at, from.size(), to));
    }

private:
    fs::path dir_;
};

}  // namespace

TEST(CatalogueSet, ShippedRepliesParseWithNoRowDropped) {
    const auto& set = Shipped();
    const auto fish = model::ParseFishCatalogue(set.FishJson());
    EXPECT_TRUE(fish.ok()) << fish.problems.front();
    EXPECT_EQ(fish.rows.size(), set.Fish().size());
    const auto bullets = model::ParseBulletCatalogue(set.BulletJson());
    EXPECT_TRUE(bullets.ok());
    EXPECT_EQ(bullets.rows.size(), set.Bullets().size());
    const auto paths = model::ParsePathCatalogue(set.PathJson());
    EXPECT_TRUE(paths.ok());
    EXPECT_EQ(paths.rows.size(), set.Paths().size());
    const auto codes = model::ParseResponseCodes(set.ResponseCodeJson());
    EXPECT_TRUE(codes.ok());
    EXPECT_EQ(codes.rows.size(), set.ResponseCodes().size());
    for (int date = 0; date <= 8; ++date) {
        const auto quests = model::ParseQuestCatalogue(set.QuestJson(date));
        EXPECT_TRUE(quests.ok()) << date;
        EXPECT_FALSE(quests.rows.empty()) << date;
    }
    // The client's own typed reader takes every text too, and no comment reaches it.
    for (const std::string* text : {&set.FishJson(), &set.BulletJson(), &set.PathJson(), &set.ResponseCodeJson()}) {
        EXPECT_NO_THROW(platform::typed::Object::FromJson(*text));
        EXPECT_EQ(text->find("_comment"), std::string::npos);
        EXPECT_LE(text->size(), 32767u) << "no longer fits one utf string";
    }
    // Server-only columns stay on the server.
    EXPECT_EQ(set.FishJson().find("spawnWeight"), std::string::npos);
    EXPECT_EQ(set.BulletJson().find("rooms"), std::string::npos);
}

TEST(CatalogueSet, EveryNamedFishKindIsPresent) {
    struct Kind {
        const char* type;
        const char* room;
    };
    // Kinds of the kill tables, the small-fish effect lists and the arena.
    const Kind kinds[] = {
        {"jackpot", "coin"},    {"tienca", "coin"},       {"brisca", "coin"},    {"bachtuoc", "coin"},
        {"casau", "coin"},      {"cachinh", "coin"},      {"rua", "coin"},       {"cavoi", "coin"},
        {"cua", "coin"},        {"cahe", "coin"},         {"casutu", "coin"},    {"cadenlong", "coin"},
        {"ech", "gem"},         {"casutuaura", "coin"},   {"cuavang", "gem"},    {"bachtuocvang", "gem"},
        {"casauvang", "gem"},   {"cavoivang", "gem"},     {"canho", "coin"},     {"cavangnho", "coin"},
        {"cachuon", "coin"},    {"canoc", "coin"},        {"caxanh", "arena"},   {"saobien", "arena"},
        {"canoc", "arena"},     {"cavangnho", "arena"},   {"camap", "arena"},    {"caduoi", "arena"},
        {"cacanhbuom", "arena"}, {"casutu", "arena"},     {"cadenlong", "arena"}, {"rua", "arena"},
    };
    for (const auto& k : kinds) {
        const auto* fish = Shipped().FindFish(k.type);
        ASSERT_NE(fish, nullptr) << k.type;
        EXPECT_FALSE(fish->info.Name.empty()) << k.type;
        EXPECT_GT(fish->info.Radius, 0.0f) << k.type;
        EXPECT_NE(std::find(fish->rooms.begin(), fish->rooms.end(), k.room), fish->rooms.end()) << k.type << " in " << k.room;
    }
    // Every multiplier of the coin-flight table has a fish, and some fish fly no coins.
    std::set<int> multipliers;
    for (const auto& f : Shipped().Fish()) multipliers.insert(f.info.Mutiplie);
    for (int m : {5, 6, 8, 10, 12, 15, 18, 20, 25, 30, 35, 40, 2, 50}) EXPECT_TRUE(multipliers.contains(m)) << m;
}

TEST(CatalogueSet, RoomBulletsInGunOrder) {
    const auto& set = Shipped();
    EXPECT_EQ(set.RoomBullets("coin"), (std::vector<std::string>{"bullet100", "bullet200", "bullet500", "bullet800"}));
    EXPECT_EQ(set.RoomBullets("gem"), (std::vector<std::string>{"bullet1000", "bullet2000", "bullet3000", "bullet5000",
                                                                "bullet8000", "bullet10000"}));
    EXPECT_EQ(set.RoomBullets("arena"), (std::vector<std::string>{"bullet5000", "bullet10000", "bullet15000"}));
    for (const auto& b : set.Bullets()) EXPECT_EQ("bullet" + std::to_string(b.info.Cost), b.info.Type);
}

TEST(CatalogueSet, ResponseCodesCarryTheirPlaceholders) {
    const auto& set = Shipped();
    // Codes the sign-in and registration replies carry.
    for (const char* code : {"lobby_failed_024", "lobby_ok_113", "lobby_failed_025", "lobby_failed_026",
                             "lobby_failed_027", "lobby_failed_028"})
        EXPECT_NE(set.FindResponseCode(code), nullptr) << code;
    const char* words[] = {"gold", "gem", "bet", "displayname", "room", "price", "operator"};
    std::set<std::string> used, types;
    for (const auto& row : set.ResponseCodes()) {
        const std::string& message = row.fields.at("message");
        EXPECT_FALSE(message.empty()) << row.code;
        if (row.fields.contains("type")) types.insert(row.fields.at("type"));
        for (const std::string word : words) {
            if (!row.fields.contains(word)) continue;
            used.insert(word);
            // The client replaces every occurrence of the bare word, so it may only stand
            // alone: "gems" would turn into "1.500s".
            std::size_t any = 0, alone = 0;
            for (auto at = message.find(word); at != std::string::npos; at = message.find(word, at + 1)) ++any;
            const std::regex whole("\\b" + word + "\\b");
            alone = std::distance(std::sregex_iterator(message.begin(), message.end(), whole), std::sregex_iterator());
            EXPECT_GE(alone, 1u) << row.code << " lacks " << word;
            EXPECT_EQ(any, alone) << row.code << " uses " << word << " inside another word";
        }
    }
    EXPECT_EQ(used.size(), std::size(words));
    EXPECT_EQ(types, (std::set<std::string>{"normal", "gift", "purchaser"}));
}

namespace {

// The client's movement step from the path's start: true when the fish reaches the inner
// field, takes at least one turn there and swims out past the drop edge.
bool CrossesTheField(const model::FishPath& path, float speed) {
    float x = path.initPosX, y = path.initPosY;
    int current = path.initAngel, next = path.initAngel;
    std::size_t index = 0;
    bool entered = false;
    for (int life = 1; life <= 6000; ++life) {
        if (index < path.Count() && life == path.GetX(index)) next = path.GetY(index++);
        current += current < next ? 1 : current > next ? -1 : 0;
        x += speed * std::cos(current * 0.017453292f);
        y += speed * std::sin(current * 0.017453292f);
        if (std::abs(x) < 6 && std::abs(y) < 3.5f) entered = true;
        if (std::abs(x) > 12 || std::abs(y) > 7) return entered && index >= 1;
    }
    return false;
}

}  // namespace

TEST(CatalogueSet, PathsEnterTurnAndLeaveAtEverySwimSpeed) {
    const auto& set = Shipped();
    std::set<float> speeds;
    for (const auto& f : set.Fish()) speeds.insert(f.swimSpeed);
    for (const auto& path : set.Paths()) {
        EXPECT_LE(std::abs(path.initPosX), 12.0f) << path.id;
        EXPECT_LE(std::abs(path.initPosY), 7.0f) << path.id;
        EXPECT_TRUE(std::abs(path.initPosX) > 10 || std::abs(path.initPosY) > 6) << path.id << " starts on screen";
        for (float speed : speeds) EXPECT_TRUE(CrossesTheField(path, speed)) << path.id << " at " << speed;
    }
}

TEST(CatalogueSet, QuestsByDayAndRequirements) {
    const auto& set = Shipped();
    std::set<std::string> everyDay;
    for (const auto& q : set.Quests()) {
        if (q.days.empty()) everyDay.insert(q.info.id);
        EXPECT_TRUE(q.info.reqType == "quest" || set.FindFish(q.info.reqType)) << q.info.id;
        EXPECT_EQ(q.info.target, q.info.reqValue);
    }
    ASSERT_NE(set.FindQuest("quest"), nullptr);
    EXPECT_EQ(set.FindQuest("quest")->info.reqType, "quest");
    for (int date = 1; date <= 7; ++date) {
        const auto quests = model::ParseQuestCatalogue(set.QuestJson(date));
        std::set<std::string> ids;
        for (const auto& q : quests.rows) ids.insert(q.id);
        for (const auto& id : everyDay) EXPECT_TRUE(ids.contains(id)) << id << " on " << date;
        EXPECT_GT(ids.size(), everyDay.size()) << "nothing special on day " << date;
    }
    EXPECT_EQ(model::ParseQuestCatalogue(set.QuestJson(0)).rows.size(), everyDay.size());
}

// The ledger keeps no gold: such a mission could be listed but never claimed.
TEST(CatalogueSet, MissionsPayingGoldAreNotOffered) {
    ScratchData data;
    data.Replace("quests.json", "\"requiment\": \"cua_20\", \"reward\": 3000, \"reward_type\": \"gem\"",
                 "\"requiment\": \"cua_20\", \"reward\": 3000, \"reward_type\": \"gold\"");
    const auto set = CatalogueSet::Load(data.dir());
    EXPECT_EQ(set->FindQuest("cua_1"), nullptr);
    EXPECT_NE(set->FindQuest("canho_1"), nullptr);
    for (int date = 0; date <= 7; ++date)
        for (const auto& q : model::ParseQuestCatalogue(set->QuestJson(date)).rows) EXPECT_NE(q.id, "cua_1") << date;
}

TEST(CatalogueSet, TablesForTheServers) {
    const auto& set = Shipped();
    ASSERT_FALSE(set.VipLevels().empty());
    const auto& second = set.VipLevels()[1];
    EXPECT_EQ(set.VipLevelFor(second.requirement), second.Level);
    EXPECT_EQ(set.VipLevelFor(second.requirement - 1), second.Level - 1);
    EXPECT_EQ(set.VipLevelFor(0), 0);
    EXPECT_EQ(set.DailyRewards().size(), 7u);
    for (const auto& day : set.DailyRewards())
        for (const auto& [skill, count] : day.skillData) EXPECT_NE(set.FindSkill(skill), nullptr) << skill;
    EXPECT_FALSE(set.Products().empty());
    for (const auto& p : set.Products()) EXPECT_EQ(set.FindProduct(p.key), &p);
    EXPECT_FALSE(set.Skills().empty());
    EXPECT_EQ(set.FindFish("nosuchfish"), nullptr);
    EXPECT_EQ(set.FindPath("nosuchpath"), nullptr);
}

TEST(CatalogueSet, BrokenFilesAreNamedInTheError) {
    struct Case {
        const char* file;
        const char* from;  // "" removes the file, nullptr writes "from" over it
        const char* to;
        const char* message;
    };
    const Case cases[] = {
        {"fish.json", "", "", "missing"},
        {"bullets.json", nullptr, "{\"list\": [", "not JSON"},
        {"paths.json", nullptr, "[]", "top level is not an object"},
        {"skills.json", nullptr, "{\"skills\": []}", "no array \"listData\""},
        {"fish.json", "\"type\": \"canho\"", "\"type\": \"cua\"", "\"cua\" seen before"},
        {"fish.json", "\"mutiplie\": 2,", "\"mutiplie\": \"two\",", "\"mutiplie\" is not a number"},
        {"fish.json", "\"rooms\": [\"coin\"", "\"rooms\": [\"pool\"", "unknown room kind"},
        {"quests.json", "\"requiment\": \"cua_20\"", "\"requiment\": \"shark_20\"", "neither a fish type nor quest"},
        {"dailyrewards.json", "\"Id\": \"freeze\"", "\"Id\": \"teleport\"", "unknown skill teleport"},
        {"paths.json", "\"1\": \"", "\"1\": \"-", "does not come after"},
        {"responsecodes.json", "\"type\": \"gift\"", "\"type\": \"present\"", "normal, gift or purchaser"},
        {"vip.json", "\"requirement\": 0", "\"requirement\": 5", "the first level must need 0"},
    };
    for (const auto& c : cases) {
        ScratchData data;
        if (c.from == nullptr) {
            data.Write(c.file, c.to);
        } else if (*c.from == '\0') {
            fs::remove(data.dir() / c.file);
        } else {
            data.Replace(c.file, c.from, c.to);
        }
        try {
            CatalogueSet::Load(data.dir());
            ADD_FAILURE() << c.file << ": " << c.message << " was loaded";
        } catch (const CatalogueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_EQ(fs::path(e.file()).filename(), c.file);
        }
    }
    try {
        CatalogueSet::Load(DataDir() / "nosuchfolder");
        ADD_FAILURE() << "a missing folder was loaded";
    } catch (const CatalogueError& e) {
        EXPECT_NE(std::string(e.what()).find("nosuchfolder: no such folder"), std::string::npos) << e.what();
    }
}
