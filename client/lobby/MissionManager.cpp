/*
 * Puts the mission catalogue on screen and keeps it in step with the server. LoadUserMission
 * writes saved progress into SaveLoadData, OpenMission draws one row for each mission found there,
 * and RefresfMission updates both the visible rows and the store after a claim. The store is the
 * source for the rows, so it has to be filled before OpenMission for the progress to show.
 */
#include "client/lobby/MissionManager.h"

#include "client/lobby/MissionItem.h"
#include "client/world/SaveLoadData.h"
#include "engine/object/GameObject.h"
#include "platform/log/Log.h"

namespace finshot {

void MissionManager::Awake() {
    Instance = this;
    IMenuMissions::Instance.Set(this, gameObject());
    IMissions::Instance.Set(this, gameObject());
    IAccountMissions::Instance.Set(this, gameObject());
}

void MissionManager::OnDestroy() {
    // A newer manager may already have taken Instance; clearing it unconditionally would drop that
    // one.
    if (Instance == this) Instance = nullptr;
    IMenuMissions::Instance.Clear(this);
    IMissions::Instance.Clear(this);
    IAccountMissions::Instance.Clear(this);
}

void MissionManager::RemapReferences(const engine::CloneMap& map) {
    map.Remap(missionContainer);
    map.Remap(missionItem);
}

void MissionManager::LoadUserMission(const platform::typed::Object& _obj) {
    // A reply without rows leaves the stored progress untouched.
    if (!_obj.HasKey("list")) return;
    SaveLoadData* store = SaveLoadData::Instance;
    if (!store) {
        log::Warn("mission progress arrived without a catalogue store");
        return;
    }
    for (const auto& row : _obj.GetObjectArray("list"))
        store->LoadUserMission(row.GetUtfString("questid"), row.GetInt("progress"), row.GetInt("target"),
                               row.GetInt("status"));
}

void MissionManager::OpenMission() {
    if (!missionContainer || !missionItem) return;
    for (std::size_t i = 0; i < missionContainer->childCount(); ++i) engine::Destroy(missionContainer->child(i));
    SaveLoadData* store = SaveLoadData::Instance;
    if (!store) return;
    for (const auto& [id, mission] : store->listMission) {
        engine::GameObject* copy = engine::Instantiate(*missionItem, missionContainer);
        copy->transform().SetLocalScale({1, 1, 1});
        copy->SetActive(true);
        if (auto* item = copy->GetComponent<MissionItem>()) item->LoadData(mission);
    }
}

void MissionManager::RefresfMission(const platform::typed::Object& _obj) {
    const std::string questid = _obj.GetUtfString("questid");
    if (missionContainer)
        for (std::size_t i = 0; i < missionContainer->childCount(); ++i) {
            engine::GameObject* child = missionContainer->child(i);
            // Rows that OpenMission has just replaced can still be in the container while they
            // await destruction.
            if (child->IsDestroying()) continue;
            auto* item = child->GetComponent<MissionItem>();
            if (item && item->data.id == questid) item->CompleteMission();
        }
    SaveLoadData* store = SaveLoadData::Instance;
    if (!store) return;
    // OpenMission rebuilds the rows from the store, so the claim has to be recorded here too to
    // survive reopening the page.
    if (auto it = store->listMission.find(questid); it != store->listMission.end()) it->second.status = 1;
    // A claim of "quest" itself is left out, or it would count towards its own progress.
    if (questid != "quest") store->CountOne_Mission("quest");
}

}  // namespace finshot
