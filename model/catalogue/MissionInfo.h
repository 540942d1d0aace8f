#pragma once
// The data of one mission (quest): its definition and the player's saved progress.
#include <cstdint>
#include <string>

namespace finshot::model {

struct MissionInfo {
    std::string id;
    std::string content;
    std::string requiment;     // "type_value" after unescaping
    std::string reqType;       // before the first "_": a fish type or "quest"
    std::int32_t reqValue = 0; // after it
    std::int32_t reward = 0;
    std::string rewardType;    // "gold" or "gem"
    std::int32_t progress = 0;
    std::int32_t target = 0;
    std::int32_t status = 0;   // 0 = not claimed, 1 = claimed
};

}  // namespace finshot::model
