#pragma once
// One item of the missions list, holding its mission. Its children by name: "progress/fill"
// the bar (filled by amount) with "progressText"; "content"; "ClaimButton"; "rewardIcon"
// with the amount "reward".
#include "client/world/SaveLoadData.h"
#include "engine/core/Sprite.h"
#include "engine/object/Component.h"

#include <string>

namespace finshot {

class MissionItem : public engine::Component {
public:
    Mission data;
    engine::SpritePtr goldSprite, gemSprite;
    engine::SpritePtr getSprite, completeSprite;  // claim button: claimable, claimed

    void Awake() override;

    // Takes every field of the mission, then draws.
    void LoadData(const Mission& _mission);
    void Init();
    void SwitchRewardType(const std::string& _rewardType);
    static std::string SwitchRewardTypeText(const std::string& _type);
    // Claimed: the button shows done and no longer presses; the player is told the reward.
    void CompleteMission();
    // The claim button: asks the server, which alone marks the mission claimed.
    void Claim();
};

}  // namespace finshot
