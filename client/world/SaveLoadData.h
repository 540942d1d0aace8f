#pragma once
// The client's long-lived store of what the server defines about the game world: fish,
// bullets, paths, missions, response codes, jackpot values and a few version-check values.
// One per run, kept across scene loads; a later copy removes itself when created. Catalogue
// rows are only ever added: a key seen before keeps its first row.
#include "client/core/OrderedMap.h"
#include "client/net/owners/ICatalogueStore.h"
#include "client/world/LoginReward.h"
#include "engine/object/Component.h"
#include "model/catalogue/BulletInfo.h"
#include "model/catalogue/FishInfo.h"
#include "model/catalogue/FishPath.h"
#include "model/catalogue/MissionInfo.h"
#include "platform/typed/Object.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace finshot {

using FishInfo = model::FishInfo;
using BulletInfo = model::BulletInfo;
using FishPath = model::FishPath;
// The mission record; the missions screen draws its items from it.
using Mission = model::MissionInfo;

class SaveLoadData : public engine::Component, public ICatalogueStore {
public:
    static inline SaveLoadData* Instance = nullptr;
    // Daily check-ins reached, from the server's "dailyreward".
    static inline std::int32_t CheckInValue = 0;
    // The check-in cycle, ordered by ID; replaced by each "getreward7day" reply.
    static inline std::vector<LoginReward> LoginRewards;

    std::unordered_map<std::string, FishInfo> listFishInfo;
    std::unordered_map<std::string, BulletInfo> listBulletInfo;
    std::unordered_map<std::string, FishPath> ListFishPath;
    OrderedMap<std::string, Mission> listMission;  // enumerated in the order missions came
    std::string faceappid, faceapplink, homepage;

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Catalogue loaders: each takes the JSON text of one reply.
    void Bullet(const std::string& bullet) override;
    void Fish(const std::string& fish) override;
    void Path(const std::string& path) override;
    void Quest(const std::string& quest) override;
    void Responsecode(const std::string& responsecode) override;
    void SaveResponseCode(const std::string& text);
    void GetQuestInfo(const std::vector<Mission>& arr);

    void SetGemNumber(const platform::typed::Object& obj) override;
    void SetGoldNumber(const platform::typed::Object& obj) override;
    void DropUser(const platform::typed::Object& obj) override;

    // The version-check reply: keeps the social and homepage texts, then asks for the
    // check-in cycle.
    void SaveCheckVersion(const std::string& _funtion, const platform::typed::Object& _data) override;
    // The "getreward7day" reply, still enciphered.
    void HandleGetDailyRewardResponse(const std::string& handler);

    // Missions.
    void LoadUserMission(const std::string& _questId, std::int32_t _pro, std::int32_t _tar, std::int32_t _sta);
    // One progress point for every unfinished mission of this requirement type.
    void CountOne_Mission(const std::string& missionID);
    void SendUpdateMission() override;

    // Grouped with "." and no decimals: 1234567 -> "1.234.567".
    static std::string FormatMoney(std::int32_t coin);

    // Lookups that tell a missing row apart.
    const FishInfo* FindFish(const std::string& type) const;
    const BulletInfo* FindBullet(const std::string& id) const;
    const FishPath* FindPath(const std::string& id) const;
};

}  // namespace finshot
