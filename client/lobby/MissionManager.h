#pragma once
// The missions page: the list rebuilt from the catalogue store's missions each time it opens,
// the player's saved progress from the API, and the server's confirmation of a claim. The
// newest manager is `Instance` and fills the lobby's, the account's and the dispatcher's slots.
#include "client/account/AccountOwners.h"
#include "client/lobby/MenuFeatures.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "engine/object/Component.h"

namespace finshot {

class MissionManager : public engine::Component, public IMenuMissions, public IMissions, public IAccountMissions {
public:
    static inline MissionManager* Instance = nullptr;

    engine::GameObject* missionContainer = nullptr;
    engine::GameObject* missionItem = nullptr;  // the item template

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    // The "getuserquest" reply: each row of "list" sets one mission's saved progress.
    void LoadUserMission(const platform::typed::Object& _obj) override;
    void OpenMission() override;
    // "res_user_finish_quest" without a code: the claimed mission is marked, and a claim of
    // any mission but "quest" counts for the "quest" missions.
    void RefresfMission(const platform::typed::Object& _obj) override;
};

}  // namespace finshot
