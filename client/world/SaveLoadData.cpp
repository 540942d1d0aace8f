/*
 * Turns server replies into keyed tables, answers lookups from them and reports mission progress
 * back. The first live copy claims Instance and the ICatalogueStore slot in Awake and gives both
 * up in OnDestroy; the check-in reply finds its way back through Instance. Catalogue loaders
 * parse, log the problems and insert the rows, while missions join two sources: definitions from
 * GetQuestInfo and the player's standing from LoadUserMission, in either order. Progress counted
 * here is sent on pause, and on quit when logged in.
 */
#include "client/world/SaveLoadData.h"

#include "client/core/Global.h"
#include "client/net/Crypto.h"
#include "client/net/NetworkHttp.h"
#include "client/net/SFSManager.h"
#include "client/net/owners/ILobbyMenu.h"
#include "client/world/IMissionCompleteNotice.h"
#include "engine/object/GameObject.h"
#include "engine/settings/StoredSettings.h"
#include "model/catalogue/CatalogueParse.h"
#include "platform/log/Log.h"
#include "platform/typed/Array.h"
#include "platform/typed/JsonError.h"

#include <algorithm>

namespace finshot {
namespace {

// Problems do not stop a load: the callers log them and still store the rows that parsed.
template <class Row>
void LogProblems(const char* what, const model::Parsed<Row>& parsed) {
    for (const auto& p : parsed.problems) log::Debug("{} catalogue: {}", what, p);
}

// The "asyn" JSON text's integer "jackpot"; nothing when the text is unreadable.
bool JackpotOf(const platform::typed::Object& obj, std::int32_t& out) {
    try {
        // out is assigned last, so a JsonError leaves the caller's earlier jackpot value standing.
        out = platform::typed::Object::FromJson(obj.GetUtfString("asyn")).GetInt("jackpot");
        return true;
    } catch (const platform::typed::JsonError& e) {
        log::Debug("jackpot text unreadable: {}", e.what());
        return false;
    }
}

}  // namespace

void SaveLoadData::Awake() {
    // A spare copy must return before the registrations below, or it would take the store slot
    // from the copy already in use.
    if (Instance && Instance != this) {
        engine::Destroy(&gameObject());
        return;
    }
    Instance = this;
    ICatalogueStore::Instance.Set(this, gameObject());
    engine::DontDestroyOnLoad(&gameObject());
}

void SaveLoadData::OnDestroy() {
    // Keeps a spare copy dropped in Awake from clearing the registrations of the surviving one.
    if (Instance != this) return;
    Instance = nullptr;
    ICatalogueStore::Instance.Clear(this);
}

void SaveLoadData::OnApplicationPause(bool paused) {
    if (paused) SendUpdateMission();
}

void SaveLoadData::OnApplicationQuit() {
    log::Debug("application quit");
    // Settings are saved whether or not there is a login; mission progress goes out only with one.
    engine::StoredSettings::Shared().Save();
    if (SFSManager::instance && SFSManager::instance->isLogInSfs) SendUpdateMission();
}

void SaveLoadData::Bullet(const std::string& bullet) {
    auto parsed = model::ParseBulletCatalogue(bullet);
    LogProblems("bullet", parsed);
    // A repeated type, even within one reply, is dropped without a log line, whereas Path logs its
    // repeated keys.
    for (auto& row : parsed.rows) listBulletInfo.try_emplace(row.Type, std::move(row));
}

void SaveLoadData::Fish(const std::string& fish) {
    auto parsed = model::ParseFishCatalogue(fish);
    LogProblems("fish", parsed);
    for (auto& row : parsed.rows) listFishInfo.try_emplace(row.Type, std::move(row));
}

void SaveLoadData::Path(const std::string& path) {
    auto parsed = model::ParsePathCatalogue(path);
    LogProblems("path", parsed);
    for (auto& row : parsed.rows) {
        // Copied out so that neither the key nor the log line depends on row once it has been
        // handed over by move.
        const std::string id = row.id;
        if (!ListFishPath.try_emplace(id, std::move(row)).second) log::Debug("same key {}", id);
    }
}

void SaveLoadData::Quest(const std::string& quest) {
    auto parsed = model::ParseQuestCatalogue(quest);
    LogProblems("quest", parsed);
    GetQuestInfo(parsed.rows);
}

void SaveLoadData::Responsecode(const std::string& responsecode) { SaveResponseCode(responsecode); }

void SaveLoadData::SaveResponseCode(const std::string& text) {
    auto parsed = model::ParseResponseCodes(text);
    LogProblems("responsecode", parsed);
    for (auto& row : parsed.rows) {
        ResponseCodeRow fields(row.fields.begin(), row.fields.end());
        // A code already stored keeps its fields; the ones just built for a repeat are discarded.
        listResponseCode.try_emplace(row.code, std::move(fields));
    }
}

// Adds unknown missions and refreshes known ones without losing the standing. A mission held at 3
// of 10 whose new row says 0 of 20 stays at 3 of 10, while its content and requirement type come
// from the new row.
void SaveLoadData::GetQuestInfo(const std::vector<Mission>& arr) {
    for (const Mission& row : arr) {
        auto known = listMission.find(row.id);
        if (known == listMission.end()) {
            listMission.emplace(row.id, row);
            continue;
        }
        // The definition is new; the player's standing is what we already had.
        Mission merged = row;
        merged.progress = known->second.progress;
        merged.target = known->second.target;
        merged.status = known->second.status;
        known->second = std::move(merged);
    }
}

void SaveLoadData::SetGemNumber(const platform::typed::Object& obj) {
    // Unreadable text changes neither the stored number nor the menu; a readable one is stored
    // even when no lobby menu exists to show it.
    if (!JackpotOf(obj, jackpotNumberGem)) return;
    if (ILobbyMenu::Instance) ILobbyMenu::Instance->SetNumberPlayer("gem", jackpotNumberGem);
}

void SaveLoadData::SetGoldNumber(const platform::typed::Object& obj) {
    if (!JackpotOf(obj, jackpotNumberGold)) return;
    if (ILobbyMenu::Instance) ILobbyMenu::Instance->SetNumberPlayer("gold", jackpotNumberGold);
}

void SaveLoadData::DropUser(const platform::typed::Object& obj) {
    // A message without a reason leaves the previous text in place.
    if (obj.HasKey("reason")) reasonKick = obj.GetUtfString("reason");
}

void SaveLoadData::SaveCheckVersion(const std::string& /*_funtion*/, const platform::typed::Object& _data) {
    faceappid = _data.GetUtfString("faceappid");
    faceapplink = _data.GetUtfString("faceapplink");
    homepage = _data.GetUtfString("homepage");
    auto* promise = Network::PostToServer("BehindLogin", {{"method", "getreward7day"}});
    if (!promise) return;
    // The reply comes later, when this object may be gone, so the callback captures nothing and
    // looks Instance up again.
    promise->Then([](const ResponseBody& body) {
        if (Instance) Instance->HandleGetDailyRewardResponse(body.text);
    });
}

// Builds the whole cycle in a local list and moves it into LoginRewards last, so a reply that
// cannot be deciphered or parsed leaves the old cycle intact.
void SaveLoadData::HandleGetDailyRewardResponse(const std::string& handler) {
    auto plain = Crypto::Decrypt(handler);
    if (!plain) {
        log::Warn("check-in cycle reply does not decipher; the cycle is left as it was");
        return;
    }
    log::Debug("getreward7day: {}", *plain);
    platform::typed::Array days;
    try {
        days = platform::typed::Array::FromJson(*plain);
    } catch (const platform::typed::JsonError& e) {
        log::Warn("check-in cycle reply is not a JSON array: {}", e.what());
        return;
    }
    std::vector<LoginReward> rewards;
    rewards.reserve(days.Size());
    for (std::size_t i = 0; i < days.Size(); ++i) {
        const auto& day = days.GetObject(i);
        LoginReward r;
        r.ID = day.GetInt("id");
        r.Gem = day.GetInt("reward");
        r.Key = day.GetInt("keyKhoBau");
        const auto& skills = day.GetArray("skillData");
        for (std::size_t s = 0; s < skills.Size(); ++s) {
            const auto& skill = skills.GetObject(s);
            // A skill Id listed twice in one day keeps its last Quantity; the amounts are not
            // added up.
            r.Skills[skill.GetUtfString("Id")] = skill.GetInt("Quantity");
        }
        rewards.push_back(std::move(r));
    }
    // Days sharing an ID stay in reply order: IDs 2, 1, 2 become 1 followed by both 2s as they
    // were sent.
    std::stable_sort(rewards.begin(), rewards.end(),
                     [](const LoginReward& a, const LoginReward& b) { return a.ID < b.ID; });
    LoginRewards = std::move(rewards);
}

void SaveLoadData::LoadUserMission(const std::string& _questId, std::int32_t _pro, std::int32_t _tar,
                                   std::int32_t _sta) {
    // An unknown quest gets a record here, so a standing that arrives before its definition is
    // kept until GetQuestInfo fills in the rest.
    Mission& m = listMission[_questId];
    m.id = _questId;
    m.progress = _pro;
    m.target = _tar;
    m.status = _sta;
}

void SaveLoadData::CountOne_Mission(const std::string& missionID) {
    for (auto& [id, m] : listMission) {
        // Finished missions are skipped, so counting stops at the target and the notice shows
        // once: 9 of 10 becomes 10 and notifies, and the next call passes over it. Missions of
        // type "quest" are counted too, but without a notice.
        if (m.reqType != missionID || m.progress >= m.target) continue;
        m.progress += 1;
        if (m.progress == m.target && m.reqType != "quest" && IMissionCompleteNotice::Instance)
            IMissionCompleteNotice::Instance->ShowMissionComplete(m.content);
    }
}

void SaveLoadData::SendUpdateMission() {
    for (const auto& [id, m] : listMission) {
        // Sends missions that have progress and status 0, one request each. The figure is the
        // running total, not an increase, so sending again before anything changes repeats the
        // same number.
        if (m.progress == 0 || m.status != 0) continue;
        Network::PostToServer("BehindLogin", {{"method", "updatequest"},
                                              {"questid", m.id},
                                              {"progress", std::to_string(m.progress)}});
    }
}

std::string SaveLoadData::FormatMoney(std::int32_t coin) { return Global::CoinToString(coin); }

// The pointer leads into the map itself. Later loads do not invalidate it, because inserting into
// an unordered_map does not move its elements.
const FishInfo* SaveLoadData::FindFish(const std::string& type) const {
    auto it = listFishInfo.find(type);
    return it == listFishInfo.end() ? nullptr : &it->second;
}

const BulletInfo* SaveLoadData::FindBullet(const std::string& id) const {
    auto it = listBulletInfo.find(id);
    return it == listBulletInfo.end() ? nullptr : &it->second;
}

const FishPath* SaveLoadData::FindPath(const std::string& id) const {
    auto it = ListFishPath.find(id);
    return it == ListFishPath.end() ? nullptr : &it->second;
}

}  // namespace finshot
