#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace finshot {

// A reward for minutes played; -1 marks a field not set yet.
struct OnlineTimeMilestone {
    std::int64_t Minutes = -1;
    std::int32_t GemReward = -1;
    std::int32_t KeyReward = -1;
    std::map<std::string, std::int32_t> SkillRewards;  // skill id -> count
};

}  // namespace finshot
