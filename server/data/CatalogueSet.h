#pragma once
// The game's catalogue data, loaded once from the data folder: the JSON texts of the five
// catalogue commands and the typed tables the API and game servers read.
#include "server/data/News.h"
#include "server/data/Pictures.h"
#include "model/catalogue/BulletInfo.h"
#include "model/catalogue/CatalogueParse.h"
#include "model/catalogue/FishInfo.h"
#include "model/catalogue/FishPath.h"
#include "model/catalogue/MissionInfo.h"
#include "model/progression/VipRules.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace finshot::server {

// A missing, unreadable or inconsistent data file. what() names the file and the fault.
class CatalogueError : public std::runtime_error {
public:
    CatalogueError(std::string file, const std::string& message)
        : std::runtime_error(file + ": " + message), file_(std::move(file)) {}
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

// A fish kind as the server sees it: the client's row plus where it swims.
struct FishKind {
    model::FishInfo info;
    std::string group;               // "small", "medium", "big", "boss", "card", "jackpot"
    std::vector<std::string> rooms;  // room kinds it spawns in: "coin", "gem", "arena"
    std::int32_t spawnWeight = 0;    // relative spawn frequency inside a room kind
    float swimSpeed = 0.0f;          // distance per step handed out with "add_fish" (the catalogue speed)
};

// A bullet of the room bullet list, in the order of the room's guns.
struct BulletKind {
    model::BulletInfo info;
    std::vector<std::string> rooms;  // "coin", "gem", "arena"
};

struct QuestDef {
    model::MissionInfo info;         // definition only: progress 0, target = reqValue
    std::vector<std::int32_t> days;  // days of the week it is offered (Sunday = 1 ... 7); empty = every day
};

struct VipLevelDef {
    std::int32_t Level = 0;
    std::int32_t requirement = 0;    // VIP gems needed
};

struct DailyRewardDef {
    std::int32_t id = 0;             // day of the seven-day cycle
    std::int32_t reward = 0;         // gems
    std::int32_t keyKhoBau = 0;      // treasure keys
    std::vector<std::pair<std::string, std::int32_t>> skillData;  // skill id, count
};

struct ProductDef {
    std::string key;                 // store product id
    std::int32_t gem = 0;            // gems granted
    std::string proid;               // price text ending in one currency character
};

struct SkillDef {
    std::string skillId;
    std::string skillName;
    std::string description;
    std::int64_t timeInSeconds = 0;
    std::int32_t startQuantity = 0;  // uses a new account starts with
    bool needsTarget = false;        // the user picks a fish ("chooseTarget")
    float fishSpeedMultiplier = 1.0f;  // fish speed factor while the skill runs
};

class CatalogueSet {
public:
    // Reads every file of `dir` (fish.json, bullets.json, paths.json, quests.json,
    // responsecodes.json, vip.json, dailyrewards.json, products.json, skills.json).
    // Throws CatalogueError naming the first file that is missing, not JSON, has a dropped
    // or unreadable row, or refers to something another file lacks. Keys starting with "_"
    // are comments and never reach the client.
    static std::shared_ptr<const CatalogueSet> Load(const std::filesystem::path& dir);
    // The source tree's server/data folder (set at build time).
    static std::filesystem::path DefaultDir();

    // Reply texts of the catalogue commands, each the JSON text under the reply's key.
    const std::string& BulletJson() const { return bulletJson_; }          // "version_bullet" / "bullet"
    const std::string& FishJson() const { return fishJson_; }              // "version_fish" / "fish"
    const std::string& ResponseCodeJson() const { return codeJson_; }      // "version_responsecode" / "responsecode"
    const std::string& PathJson() const { return pathJson_; }              // "version_path" / "path"
    // "version_quest" / "quest": the quests offered on `date` (Sunday = 1 ... Saturday = 7);
    // a date outside 1..7 gives the quests offered every day.
    std::string QuestJson(std::int32_t date) const;

    const std::vector<FishKind>& Fish() const { return fish_; }
    const FishKind* FindFish(std::string_view type) const;
    const std::vector<BulletKind>& Bullets() const { return bullets_; }
    const BulletKind* FindBullet(std::string_view id) const;
    // Bullet ids of a room kind ("coin", "gem", "arena") in gun order.
    std::vector<std::string> RoomBullets(std::string_view room) const;
    const std::vector<model::FishPath>& Paths() const { return paths_; }
    const model::FishPath* FindPath(std::string_view id) const;
    const std::vector<QuestDef>& Quests() const { return quests_; }
    const QuestDef* FindQuest(std::string_view id) const;
    const std::vector<model::ResponseCodeRow>& ResponseCodes() const { return codes_; }
    const model::ResponseCodeRow* FindResponseCode(std::string_view code) const;
    const std::vector<VipLevelDef>& VipLevels() const { return vip_; }  // by Level ascending
    // Largest level whose requirement is at most vipGems (0 when none is reached).
    std::int32_t VipLevelFor(std::int64_t vipGems) const;
    const std::vector<DailyRewardDef>& DailyRewards() const { return daily_; }  // by id ascending
    const std::vector<ProductDef>& Products() const { return products_; }
    const ProductDef* FindProduct(std::string_view key) const;
    const std::vector<SkillDef>& Skills() const { return skills_; }
    // The pictures served over HTTP (the "pictures" folder) and the news (news.json).
    const PictureSet& Pictures() const { return pictures_; }
    const std::vector<NewsItem>& News() const { return news_; }
    const SkillDef* FindSkill(std::string_view id) const;

private:
    std::vector<FishKind> fish_;
    std::vector<BulletKind> bullets_;
    std::vector<model::FishPath> paths_;
    std::vector<QuestDef> quests_;
    std::vector<model::ResponseCodeRow> codes_;
    std::vector<VipLevelDef> vip_;
    std::vector<model::VipRow> vipRows_;  // the same table, as the model's VIP rule reads it
    std::vector<DailyRewardDef> daily_;
    std::vector<ProductDef> products_;
    std::vector<SkillDef> skills_;
    PictureSet pictures_;
    std::vector<NewsItem> news_;
    std::string bulletJson_, fishJson_, codeJson_, pathJson_;
};

}  // namespace finshot::server
