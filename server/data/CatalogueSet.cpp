/*
 * Loads the data folder into one set of tables and answers lookups on it. Fish, bullets, paths and
 * response codes are cut down to what the client may see, dumped as the text it will receive, and
 * parsed back from that very text, so the typed rows and the reply agree. Server-only fields are
 * then read from the raw rows at the same index. Blocks in Load build on earlier ones: quests look
 * up fish, daily rewards look up skills, and news takes the pictures. A fault found by the checks
 * here ends the load with a CatalogueError that names the file.
 */
#include "server/data/CatalogueSet.h"

#include "platform/log/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#ifndef FINSHOT_SERVER_DATA_DIR
// Used when the build sets no folder. Being relative, it is resolved against the working directory
// of the process.
#define FINSHOT_SERVER_DATA_DIR "server/data"
#endif

namespace finshot::server {
namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Room names in the data files are checked against this set, and Load also demands at least one
// spawning fish and one bullet for each entry. Adding a kind here therefore makes existing data
// fail until both files serve it.
const std::set<std::string, std::less<>> kRoomKinds = {"coin", "gem", "arena"};

// One data file being read: every fault names it.
struct File {
    std::string name;  // shown in errors
    Json doc;

    [[noreturn]] void Fail(const std::string& message) const { throw CatalogueError(name, message); }

    // Returns a reference into `doc`, valid only while this File lives and its document is
    // unchanged. Callers need no null check, since a missing key or a value of another type
    // throws.
    const Json& Array(const char* key) const {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_array()) Fail(std::string("no array \"") + key + "\"");
        return *it;
    }
};

// The name is filled in before the first check because Fail reports it. The error_code overload
// keeps a file system error from escaping as another exception type; it ends up as "missing".
File Read(const fs::path& dir, const char* fileName) {
    File file{(dir / fileName).string(), {}};
    std::error_code ec;
    if (!fs::is_regular_file(file.name, ec)) file.Fail("missing");
    std::ifstream in(file.name, std::ios::binary);
    if (!in) file.Fail("cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    // The parser's own exception is turned into a CatalogueError, so the message carries the file
    // name as well as the position of the fault.
    try {
        file.doc = Json::parse(text.str());
    } catch (const Json::parse_error& e) {
        file.Fail(std::string("not JSON: ") + e.what());
    }
    if (!file.doc.is_object()) file.Fail("the top level is not an object");
    return file;
}

// A row without its comment keys and, when `keep` is given, with only those keys.
Json Strip(const Json& row, std::initializer_list<const char*> keep = {}) {
    // With `keep`, an absent key stays absent instead of becoming null, which leaves it to the
    // client's parser to judge the gap. Output keys follow the order of `keep`, as the JSON type
    // is an ordered one.
    Json out = Json::object();
    if (keep.size() != 0) {
        for (const char* key : keep)
            if (row.contains(key)) out[key] = row.at(key);
        return out;
    }
    // Only the row's own keys are looked at; a "_" key inside a nested object or array is kept.
    // The empty() test must come first, because front() on an empty key is undefined.
    for (auto it = row.begin(); it != row.end(); ++it)
        if (it.key().empty() || it.key().front() != '_') out[it.key()] = it.value();
    return out;
}

// The client's parser must take every row as it is.
template <class Row>
std::vector<Row> Strict(const File& file, model::Parsed<Row> parsed) {
    // Load pairs parsed rows with raw rows by index, so a single dropped row would give later ones
    // a neighbour's fields. Any reported problem therefore ends the load. At most five are spelled
    // out: seven problems give five texts and "; and 2 more".
    if (!parsed.ok()) {
        std::string message;
        for (std::size_t i = 0; i < parsed.problems.size() && i < 5; ++i)
            message += (i ? "; " : "") + parsed.problems[i];
        if (parsed.problems.size() > 5) message += "; and " + std::to_string(parsed.problems.size() - 5) + " more";
        file.Fail(message);
    }
    return std::move(parsed.rows);
}

// An empty list is refused just like a missing one, so a loaded fish or bullet belongs to at least
// one room kind. The string test precedes get, which would throw its own type error on a number.
std::vector<std::string> Rooms(const File& file, const Json& row, const std::string& what) {
    auto it = row.find("rooms");
    if (it == row.end() || !it->is_array() || it->empty()) file.Fail(what + ": no \"rooms\"");
    std::vector<std::string> rooms;
    for (const auto& room : *it) {
        if (!room.is_string() || !kRoomKinds.contains(room.get<std::string>()))
            file.Fail(what + ": unknown room kind " + room.dump());
        rooms.push_back(room.get<std::string>());
    }
    return rooms;
}

// The value is read as 64 bits and checked before narrowing, so 3000000000 is refused instead of
// wrapping to a negative number. 5.0 is refused too, since it is not stored as an integer. Zero
// passes; callers that need more check for it themselves.
std::int32_t Int(const File& file, const Json& row, const char* key, const std::string& what) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_number_integer()) file.Fail(what + ": \"" + key + "\" is not an integer");
    const auto v = it->get<std::int64_t>();
    if (v < 0 || v > INT32_MAX) file.Fail(what + ": \"" + key + "\" is out of range");
    return static_cast<std::int32_t>(v);
}

// An empty text counts as missing, so ids and names read through here are never empty. If `row` is
// not an object, find yields end() and the same error results.
std::string Text(const File& file, const Json& row, const char* key, const std::string& what) {
    auto it = row.find(key);
    if (it == row.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        file.Fail(what + ": \"" + key + "\" is not a text");
    return it->get<std::string>();
}

// A linear scan that returns the first match, or null. The pointer leads into the vector, so
// during Load it must not be kept across a push_back; afterwards it lasts as long as the set.
template <class T, class Key>
const T* FindBy(const std::vector<T>& rows, std::string_view key, Key get) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const T& row) { return get(row) == key; });
    return it == rows.end() ? nullptr : &*it;
}

}  // namespace

fs::path CatalogueSet::DefaultDir() { return fs::path(FINSHOT_SERVER_DATA_DIR); }

std::shared_ptr<const CatalogueSet> CatalogueSet::Load(const fs::path& dir) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) throw CatalogueError(dir.string(), "no such folder");
    // Filled while still private to this call and handed out as a pointer to const. If any check
    // throws, the half-built set is simply dropped and the caller gets nothing partial.
    auto set = std::make_shared<CatalogueSet>();

    // Skills first: daily rewards refer to them.
    {
        File file = Read(dir, "skills.json");
        std::set<std::string> seen;
        for (const auto& row : file.Array("listData")) {
            if (!row.is_object()) file.Fail("a skill row is not an object");
            SkillDef s;
            s.skillId = Text(file, row, "skillId", "skill");
            const std::string what = "skill " + s.skillId;
            // insert reports false for an id already present. Without this check FindSkill would
            // quietly answer with the first of the two rows.
            if (!seen.insert(s.skillId).second) file.Fail(what + " is listed twice");
            s.skillName = Text(file, row, "skillName", what);
            s.description = Text(file, row, "description", what);
            s.timeInSeconds = Int(file, row, "timeInSeconds", what);
            s.startQuantity = Int(file, row, "startQuantity", what);
            // These two keys may be left out: the skill then needs no target and leaves the fish
            // speed unchanged.
            s.needsTarget = row.value("needsTarget", false);
            s.fishSpeedMultiplier = row.value("fishSpeedMultiplier", 1.0f);
            if (s.timeInSeconds <= 0) file.Fail(what + ": \"timeInSeconds\" must be above 0");
            if (!(s.fishSpeedMultiplier > 0.0f)) file.Fail(what + ": \"fishSpeedMultiplier\" must be above 0");
            set->skills_.push_back(std::move(s));
        }
    }

    {
        File file = Read(dir, "fish.json");
        Json list = Json::array();
        // A row that is not an object is passed on untouched, so the client's parser meets it as
        // it stands and positions in the list do not shift. The key list decides what the client
        // sees; group, rooms and spawnWeight stay on the server.
        for (const auto& row : file.Array("list"))
            list.push_back(row.is_object() ? Strip(row, {"type", "speed", "mutiplie", "radius", "name"}) : row);
        set->fishJson_ = Json{{"list", list}}.dump();
        auto rows = Strict(file, model::ParseFishCatalogue(set->fishJson_));
        // The document still holds the unstripped rows, in the same order as `rows`, which is what
        // lets index i join the two.
        const auto& raw = file.Array("list");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            FishKind kind;
            kind.info = rows[i];
            const std::string what = "fish " + kind.info.Type;
            // The float tests are written as negations so that a NaN would fail them as well;
            // `Radius <= 0` would let it through.
            if (kind.info.Mutiplie <= 0 || !(kind.info.Radius > 0.0f) || !(kind.info.Speed > 0.0f))
                file.Fail(what + ": mutiplie, radius and speed must be above 0");
            if (kind.info.Name.empty()) file.Fail(what + ": no \"name\"");
            kind.group = Text(file, raw[i], "group", what);
            kind.rooms = Rooms(file, raw[i], what);
            kind.spawnWeight = Int(file, raw[i], "spawnWeight", what);
            kind.swimSpeed = kind.info.Speed;
            set->fish_.push_back(std::move(kind));
        }
        // A weight of 0 is allowed for a single fish but does not count here: if the only arena
        // fish has weight 0, loading stops because nothing could ever spawn there.
        for (const auto& room : kRoomKinds)
            if (std::none_of(set->fish_.begin(), set->fish_.end(), [&](const FishKind& f) {
                    return f.spawnWeight > 0 && std::find(f.rooms.begin(), f.rooms.end(), room) != f.rooms.end();
                }))
                file.Fail("no fish swims in " + room + " rooms");
    }

    {
        File file = Read(dir, "bullets.json");
        Json list = Json::array();
        for (const auto& row : file.Array("list"))
            list.push_back(row.is_object() ? Strip(row, {"id", "cost", "speed"}) : row);
        set->bulletJson_ = Json{{"list", list}}.dump();
        auto rows = Strict(file, model::ParseBulletCatalogue(set->bulletJson_));
        const auto& raw = file.Array("list");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            BulletKind kind{rows[i], {}};
            const std::string what = "bullet " + kind.info.Type;
            if (kind.info.Cost <= 0 || !(kind.info.Speed > 0.0f)) file.Fail(what + ": cost and speed must be above 0");
            kind.rooms = Rooms(file, raw[i], what);
            set->bullets_.push_back(std::move(kind));
        }
        // RoomBullets reads the table being built, so this must stay after the loop that fills it.
        for (const auto& room : kRoomKinds)
            if (set->RoomBullets(room).empty()) file.Fail("no bullet for " + room + " rooms");
    }

    {
        File file = Read(dir, "paths.json");
        Json list = Json::array();
        // No key list is given, so apart from "_" keys whatever a path row contains reaches the
        // client.
        for (const auto& row : file.Array("paths")) list.push_back(row.is_object() ? Strip(row) : row);
        set->pathJson_ = Json{{"paths", list}}.dump();
        set->paths_ = Strict(file, model::ParsePathCatalogue(set->pathJson_));
        for (const auto& path : set->paths_) {
            // Turn points are taken only when the step counter equals them, so their steps
            // must rise; a step below 1 is never reached.
            std::int32_t last = 0;
            // `last` starts at 0, so the first step must be at least 1. Steps 1, 40, 75 pass; 1,
            // 40, 40 fails at turn point 2, counted from 0.
            for (std::size_t i = 0; i < path.Count(); ++i) {
                if (path.GetX(i) <= last)
                    file.Fail("path " + path.id + ": turn point " + std::to_string(i) + " does not come after the one before");
                last = path.GetX(i);
            }
            if (path.Count() == 0) file.Fail("path " + path.id + ": no turn points");
        }
        if (set->paths_.empty()) file.Fail("no paths");
    }

    {
        File file = Read(dir, "quests.json");
        Json list = Json::array();
        for (const auto& row : file.Array("list"))
            list.push_back(row.is_object() ? Strip(row, {"id", "content", "requiment", "reward", "reward_type"}) : row);
        // The parsed text is not kept, unlike the other catalogues, because the quest reply
        // depends on the day and QuestJson builds it on request.
        auto rows = Strict(file, model::ParseQuestCatalogue(Json{{"list", list}}.dump()));
        const auto& raw = file.Array("list");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            QuestDef quest{rows[i], {}};
            const std::string what = "quest " + quest.info.id;
            // Needs fish_ to be filled already; with the blocks swapped, any quest that asks for a
            // fish type would be refused.
            if (quest.info.reqType != "quest" && !set->FindFish(quest.info.reqType))
                file.Fail(what + ": \"" + quest.info.reqType + "\" is neither a fish type nor quest");
            if (quest.info.reqValue <= 0) file.Fail(what + ": the required count must be above 0");
            if (quest.info.rewardType != "gold" && quest.info.rewardType != "gem")
                file.Fail(what + ": \"reward_type\" must be gold or gem");
            if (quest.info.reward <= 0 || quest.info.content.empty()) file.Fail(what + ": no reward or content");
            // The checks above have already run, so a faulty gold quest still stops the load,
            // while a sound one is left out with a warning. FindQuest then returns null for its
            // id. Because `i` counts rows and not kept quests, skipping one does not disturb the
            // pairing with `raw`.
            if (quest.info.rewardType != "gem") {
                // The ledger keeps no gold: a mission the server could never pay is not offered.
                log::Warn("catalogues: {}: pays \"{}\", which this server cannot pay; not offered", what,
                          quest.info.rewardType);
                continue;
            }
            quest.info.target = quest.info.reqValue;
            // Without "days", or with an empty array, the list stays empty, and QuestJson takes
            // that as offered every day.
            if (auto days = raw[i].find("days"); days != raw[i].end()) {
                if (!days->is_array()) file.Fail(what + ": \"days\" is not an array");
                for (const auto& day : *days) {
                    if (!day.is_number_integer() || day.get<int>() < 1 || day.get<int>() > 7)
                        file.Fail(what + ": a day is not 1 to 7");
                    quest.days.push_back(day.get<std::int32_t>());
                }
            }
            set->quests_.push_back(std::move(quest));
        }
    }

    {
        File file = Read(dir, "responsecodes.json");
        Json list = Json::array();
        for (const auto& row : file.Array("codes")) list.push_back(row.is_object() ? Strip(row) : row);
        set->codeJson_ = Json{{"codes", list}}.dump();
        set->codes_ = Strict(file, model::ParseResponseCodes(set->codeJson_));
        // The type is optional, but one that is present must be among the three known values, so a
        // misspelt type is caught at start-up and not when a player enters the code.
        for (const auto& row : set->codes_) {
            auto type = row.fields.find("type");
            if (type != row.fields.end() && type->second != "normal" && type->second != "gift" && type->second != "purchaser")
                file.Fail("code " + row.code + ": \"type\" must be normal, gift or purchaser");
        }
    }

    {
        File file = Read(dir, "vip.json");
        for (const auto& row : file.Array("lstData")) {
            if (!row.is_object()) file.Fail("a level row is not an object");
            // The level's number is not known until this read succeeds, hence the bare "level" in
            // its error; the next read can already name it.
            VipLevelDef level{Int(file, row, "Level", "level"), 0};
            level.requirement = Int(file, row, "requirement", "level " + std::to_string(level.Level));
            set->vip_.push_back(level);
        }
        // Sorting lets the file list levels in any order and makes it enough to compare
        // neighbours. Requirements 0, 100, 100 for levels 0, 1, 2 fail at level 2, which could
        // never be told apart from level 1.
        std::sort(set->vip_.begin(), set->vip_.end(), [](auto& a, auto& b) { return a.Level < b.Level; });
        for (std::size_t i = 0; i < set->vip_.size(); ++i) {
            if (i && set->vip_[i].Level == set->vip_[i - 1].Level)
                file.Fail("level " + std::to_string(set->vip_[i].Level) + " is listed twice");
            if (i && set->vip_[i].requirement <= set->vip_[i - 1].requirement)
                file.Fail("level " + std::to_string(set->vip_[i].Level) + " does not need more than the one below");
        }
        if (set->vip_.empty() || set->vip_.front().requirement != 0) file.Fail("the first level must need 0");
        // Copied only after sorting and checking, so both tables hold the same levels in the same
        // ascending order.
        for (const auto& level : set->vip_) set->vipRows_.push_back({level.Level, level.requirement});
    }

    {
        File file = Read(dir, "dailyrewards.json");
        for (const auto& row : file.Array("list")) {
            if (!row.is_object()) file.Fail("a day row is not an object");
            DailyRewardDef day;
            day.id = Int(file, row, "id", "day");
            const std::string what = "day " + std::to_string(day.id);
            day.reward = Int(file, row, "reward", what);
            day.keyKhoBau = Int(file, row, "keyKhoBau", what);
            auto skills = row.find("skillData");
            if (skills == row.end() || !skills->is_array()) file.Fail(what + ": no array \"skillData\"");
            for (const auto& s : *skills) {
                const std::string id = Text(file, s, "Id", what);
                // Relies on skills_ being complete. The check means a skill id found in a loaded
                // daily reward can be looked up with FindSkill without getting null.
                if (!set->FindSkill(id)) file.Fail(what + ": unknown skill " + id);
                day.skillData.emplace_back(id, Int(file, s, "Quantity", what));
            }
            set->daily_.push_back(std::move(day));
        }
        // Once sorted, each id must equal its position plus one. That single comparison catches a
        // gap (1, 3 fails at the second row), a duplicate (1, 2, 2 fails at the third) and a list
        // that does not start at 1.
        std::sort(set->daily_.begin(), set->daily_.end(), [](auto& a, auto& b) { return a.id < b.id; });
        for (std::size_t i = 0; i < set->daily_.size(); ++i)
            if (set->daily_[i].id != static_cast<std::int32_t>(i + 1)) file.Fail("the days must be 1, 2, 3 ... without gaps");
    }

    {
        File file = Read(dir, "products.json");
        for (const auto& row : file.Array("items")) {
            if (!row.is_object()) file.Fail("a product row is not an object");
            ProductDef p;
            p.key = Text(file, row, "key", "product");
            const std::string what = "product " + p.key;
            // Looked up before the row is added, so a product can only collide with an earlier
            // one.
            if (set->FindProduct(p.key)) file.Fail(what + " is listed twice");
            p.gem = Int(file, row, "gem", what);
            p.proid = Text(file, row, "proid", what);
            // The price text ends in a currency character, so anything shorter than two bytes
            // cannot hold an amount as well.
            if (p.gem <= 0 || p.proid.size() < 2) file.Fail(what + ": no diamonds or no price");
            set->products_.push_back(std::move(p));
        }
    }

    // Pictures come first because LoadNews is given them along with the folder.
    set->pictures_ = PictureSet::Load(dir / "pictures");
    set->news_ = LoadNews(dir, set->pictures_);

    // The quest figure counts those on offer; gold quests skipped above are not in it.
    log::Info("catalogues loaded from {}: {} fish, {} bullets, {} paths, {} quests, {} response codes",
              dir.string(), set->fish_.size(), set->bullets_.size(), set->paths_.size(), set->quests_.size(),
              set->codes_.size());
    return set;
}

// Builds the reply anew on each call. With quests for days [1, 7] and for no particular day, date
// 7 lists both, while 3 or 9 lists just the second. Progress and status are sent as 0 because the
// catalogue knows nothing of a player's state. If nothing is offered, the list is an empty array.
std::string CatalogueSet::QuestJson(std::int32_t date) const {
    const bool known = date >= 1 && date <= 7;
    Json list = Json::array();
    for (const auto& quest : quests_) {
        const auto& days = quest.days;
        const bool offered = days.empty() || (known && std::find(days.begin(), days.end(), date) != days.end());
        if (!offered) continue;
        list.push_back(Json{{"id", quest.info.id},
                            {"content", quest.info.content},
                            {"requiment", quest.info.requiment},
                            {"reward", quest.info.reward},
                            {"reward_type", quest.info.rewardType},
                            {"progress", 0},
                            {"target", quest.info.target},
                            {"status", 0}});
    }
    return Json{{"list", list}}.dump();
}

// Names its return type as a reference, as the lambdas below do; a plain lambda would copy a
// string for every row compared.
const FishKind* CatalogueSet::FindFish(std::string_view type) const {
    return FindBy(fish_, type, [](const FishKind& f) -> const std::string& { return f.info.Type; });
}
const BulletKind* CatalogueSet::FindBullet(std::string_view id) const {
    return FindBy(bullets_, id, [](const BulletKind& b) -> const std::string& { return b.info.Type; });
}
// Ids come out in table order, which is the order of bullets.json and so the order of the guns:
// reordering that file changes the guns. An unknown room gives an empty list.
std::vector<std::string> CatalogueSet::RoomBullets(std::string_view room) const {
    std::vector<std::string> out;
    for (const auto& b : bullets_)
        if (std::find(b.rooms.begin(), b.rooms.end(), room) != b.rooms.end()) out.push_back(b.info.Type);
    return out;
}
const model::FishPath* CatalogueSet::FindPath(std::string_view id) const {
    return FindBy(paths_, id, [](const model::FishPath& p) -> const std::string& { return p.id; });
}
const QuestDef* CatalogueSet::FindQuest(std::string_view id) const {
    return FindBy(quests_, id, [](const QuestDef& q) -> const std::string& { return q.info.id; });
}
const model::ResponseCodeRow* CatalogueSet::FindResponseCode(std::string_view code) const {
    return FindBy(codes_, code, [](const model::ResponseCodeRow& r) -> const std::string& { return r.code; });
}
// The rule reads vipRows_, not vip_, and its empty result becomes level 0.
std::int32_t CatalogueSet::VipLevelFor(std::int64_t vipGems) const {
    return model::VipLevelFor(vipGems, vipRows_).value_or(0);
}
const ProductDef* CatalogueSet::FindProduct(std::string_view key) const {
    return FindBy(products_, key, [](const ProductDef& p) -> const std::string& { return p.key; });
}
const SkillDef* CatalogueSet::FindSkill(std::string_view id) const {
    return FindBy(skills_, id, [](const SkillDef& s) -> const std::string& { return s.skillId; });
}

}  // namespace finshot::server
