#pragma once
// The seven-day check-in: the day items from the cycle table and the player's state, the
// check-in the server grants, and the share button. The newest manager is `Instance`.
#include "client/account/AccountOwners.h"
#include "client/net/owners/ILobbyFeatures.h"
#include "engine/object/Component.h"
#include "platform/typed/Object.h"

#include <optional>

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace finshot {

class FreeManager : public engine::Component, public IDailyGifts, public IAccountCheckIn {
public:
    static inline FreeManager* Instance = nullptr;
    // The last successful "getuserreward7day" reply ("dailyreward", "Checked").
    static inline std::optional<platform::typed::Object> CheckInSFSData;
    static inline int CheckInReplies = 0;  // how many replies CheckInSFSData has taken

    engine::GameObject* giftContainer = nullptr;
    engine::GameObject* LoginRewardItem = nullptr;  // the day item template
    engine::ui::Text* checkInValueText = nullptr;
    engine::ui::Button* checkInBtn = nullptr;

    void Awake() override;
    void OnDestroy() override;
    void RemapReferences(const engine::CloneMap& map) override;

    void LoadUserCheckIn(const platform::typed::Object& _obj);
    void OpenPanel(const platform::typed::Object& sfsObj);
    void RefresfCheckIn(const platform::typed::Object& _obj) override;
    void ResetCheckIn() override;
    void ShareFB();

private:
    static bool CheckedToday();
};

}  // namespace finshot
