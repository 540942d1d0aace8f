#pragma once
// The gifts panel's lists: the day items of the seven-day check-in and the online-time
// milestone items. Registers itself with the menu scene (MainMenuScene::Gifts).
#include "client/core/OnlineTimeMilestone.h"
#include "engine/object/Component.h"

#include <vector>

namespace finshot {

class LoginRewardItem;
class OnlineTimeMilestoneItem;

class Gifts : public engine::Component {
public:
    // Milestones offered for minutes played; nothing in this client fills them yet.
    static inline std::vector<OnlineTimeMilestone> OnlineTimeMilestones;

    std::vector<engine::Ref<LoginRewardItem>> LoginRewardItems;
    std::vector<engine::Ref<OnlineTimeMilestoneItem>> OnlineTimeMilestoneItems;

    void Awake() override;
    void ClearCheckInItems();
    void ClearOnlineTimeMilestoneItems();
};

}  // namespace finshot
