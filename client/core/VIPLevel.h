#pragma once
#include <cstdint>

namespace finshot {

// One row of the server's VIP level table.
struct VIPLevel {
    std::int32_t Level = 0;
    std::int32_t Requirement = 0;  // VIP gems needed to hold this level
};

}  // namespace finshot
