#pragma once
// One day of the seven-day check-in cycle, as the "getreward7day" reply gives it.
#include <cstdint>
#include <map>
#include <string>

namespace finshot {

struct LoginReward {
    std::int32_t ID = 0;
    std::int32_t Gem = 0;
    std::int32_t Key = 0;                         // treasure keys
    std::map<std::string, std::int32_t> Skills;   // skill id -> count
};

}  // namespace finshot
