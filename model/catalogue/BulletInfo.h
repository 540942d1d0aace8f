#pragma once
// One row of the bullet catalogue.
#include <cstdint>
#include <string>

namespace finshot::model {

struct BulletInfo {
    std::string Type;        // "id", e.g. "bullet100": catalogue key
    std::int32_t Cost = 0;   // "cost": price of one shot
    float Speed = 0.0f;      // "speed": flight speed
};

}  // namespace finshot::model
